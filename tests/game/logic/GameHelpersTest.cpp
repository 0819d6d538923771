// The shared helpers: random range, rounding, the animation query, a
// picture's centre and placing an object queued under a parent.

#include "game/logic/GameHelpers.h"

#include "core/Random.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/scene/FormTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(GameHelpers, RandomInRangeStaysInItsRange) {
    struct Case {
        unsigned a, b, expected;
    };
    // An empty or reversed range gives its first end.
    const Case kFixed[] = {{5, 5, 5}, {7, 3, 7}, {0, 1, 0}};
    for (const Case& c : kFixed)
        EXPECT_EQ(RandomInRange(c.a, c.b), c.expected) << c.a << " " << c.b;

    // A fixed seed makes the draws repeatable, so the check that all four values turn up does not
    // vary between runs.
    SeedRandom(7);
    bool seen[4] = {};
    for (int i = 0; i < 400; ++i) {
        const unsigned value = RandomInRange(10, 14);
        // These two stop the test at once, because a value outside 10 to 13 would index past the
        // array below.
        ASSERT_GE(value, 10u);
        ASSERT_LT(value, 14u);
        seen[value - 10] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
}

TEST(GameHelpers, RoundToNearestTakesHalvesAwayFromZero) {
    struct Case {
        float x, expected;
    };
    // The halves tell this rule from rounding to even, which would turn 2.5 into 2 and -2.5 into
    // -2. The sign of the zero expected for -0.4 is not checked, as the comparison treats both
    // zeros as equal.
    const Case kCases[] = {{2.5f, 3.0f},   {-2.5f, -3.0f}, {2.4f, 2.0f}, {-2.4f, -2.0f},
                           {-0.4f, -0.0f}, {0.0f, 0.0f},   {7.0f, 7.0f}, {-7.5f, -8.0f}};
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(RoundToNearest(c.x), c.expected) << c.x;
}

TEST(GameHelpers, AnimationPlaysOnTheObjectOrAVisibleDescendant) {
    sTimedPlayerScope players;
    cCycleVisual visual;  // outlives the object that shows it
    visual.cycles = {{"glow", 1.0f}};
    auto root = std::make_unique<cGameObject>("root", nullptr);
    cGameObject* shown = new cGameObject("shown", root.get());
    cGameObject* hidden = new cGameObject("hidden", root.get());
    // Hides the object from a search that starts at the root; its own clip is still played below.
    hidden->GetProperties().SetVisible(false);
    GiveClips(root.get(), {{"idle", 1.0f}});
    GiveClips(shown, {{"open", 1.0f}});
    GiveClips(hidden, {{"close", 1.0f}});
    root->GetKeyframeAnimator().Play("idle");
    shown->GetKeyframeAnimator().Play("open");
    hidden->GetKeyframeAnimator().Play("close");

    EXPECT_TRUE(IsAnimationPlaying(root.get(), "idle"));
    EXPECT_TRUE(IsAnimationPlaying(root.get(), "open"));
    EXPECT_FALSE(IsAnimationPlaying(root.get(), "close"));  // only under a hidden child
    // Visibility matters only on the way down: the object asked about directly answers even though
    // it is hidden.
    EXPECT_TRUE(IsAnimationPlaying(hidden, "close"));
    EXPECT_FALSE(IsAnimationPlaying(root.get(), "missing"));
    EXPECT_FALSE(IsAnimationPlaying(nullptr, "idle"));

    // The model side counts as well.
    class cVisualObject : public cGameObject {
    public:
        cVisualObject(cGameObject* parent, cCycleVisual& v) : cGameObject("glowing", parent) {
            SetVisual(&v);
        }
        // The visual is only lent to the object, so it is detached before the base destructor
        // runs.
        ~cVisualObject() override { SetVisual(nullptr); }
    };
    auto* glowing = new cVisualObject(root.get(), visual);
    glowing->GetVisualAnimator().Play("glow");
    EXPECT_TRUE(IsAnimationPlaying(root.get(), "glow"));
    // Stopping the visual itself is enough to change the answer.
    visual.Stop();
    EXPECT_FALSE(IsAnimationPlaying(root.get(), "glow"));
}

}  // namespace

TEST(GameHelpers, APicturesCentreIsTheMiddleOfItsBoundsInTheWorld) {
    auto root = std::make_unique<cGameObject>("root", nullptr);
    cMatrix place;
    place.SetTranslation(10.0f, 20.0f, 30.0f);
    root->GetTransform().SetLocalMatrix(place);
    // The world matrices must be brought up to date after a local one is set, since the centre is
    // expected in world coordinates.
    UpdateWorldAll(root.get());
    // No bounds: the object's place.
    EXPECT_EQ(GetPictureCentre(root.get()), cVector3(10.0f, 20.0f, 30.0f));
    // A picture laid out away from its origin (a corner of the scene).
    root->GetTransform().SetLocalBounds(cBox(cVector3(100.0f, -60.0f, 0.0f), cVector3(140.0f, -20.0f, 0.0f)));
    // The bounds have their middle at (120, -40, 0); the object's place (10, 20, 30) is added to
    // it.
    EXPECT_EQ(GetPictureCentre(root.get()), cVector3(130.0f, -20.0f, 30.0f));
}

TEST(GameHelpers, AnObjectQueuedUnderAPlacedParentLandsWhereItWasPut) {
    auto parent = std::make_unique<cGameObject>("location", nullptr);
    cMatrix place;
    // The scale differs by axis, so a conversion that handled only the translation would miss the
    // target.
    place.SetScaleTranslation(cVector3(4.0f, -2.0f, 0.5f), cVector3(2.0f, 2.0f, 0.1f));
    parent->GetTransform().SetLocalMatrix(place);
    UpdateWorldAll(parent.get());
    auto* mark = new cGameObject("mark", nullptr);
    cMatrix world;
    world.SetTranslation(100.0f, 50.0f, 14.4f);
    // The local matrix is worked out for a parent that "mark" does not have yet. Here x becomes
    // (100 - 4) / 2 = 48, y (50 + 2) / 2 = 26 and z (14.4 - 0.5) / 0.1 = 139.
    SetWorldMatrixUnder(*mark, *parent, world);
    // Attached as the object manager attaches: the local matrix stays.
    mark->GetNode().SetParent(parent.get(), false);
    UpdateWorldAll(parent.get());
    const cVector3 at = mark->GetTransform().GetWorldMatrix().GetTranslation();
    // Compared with a tolerance because dividing by the scale and multiplying back is not exact in
    // floats.
    EXPECT_NEAR(at.x, 100.0f, 1e-3f);
    EXPECT_NEAR(at.y, 50.0f, 1e-3f);
    EXPECT_NEAR(at.z, 14.4f, 1e-3f);
}
