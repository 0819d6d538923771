// Stars over active areas and the timed effects handed to them: stars take
// turns, each after the one before it has played and a pause; effects wait
// for their delay, play once and go; whatever is cleared or removed leaves
// the tree.

#include "game/logic/ActiveAreaStars.h"

#include "core/Box.h"
#include "core/Matrix.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr float kEffectLength = 1.0f;
constexpr float kHintLength = 0.5f;
constexpr float kFrame = 0.01f;

// Every keyframe player made in these tests knows the star's "effect" and
// the hint's "hint"; the star model's one child is bound to a player.
class ActiveAreaStarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("active_area_star.rscene",
                           R"(<scene><object name="sparkle" motion="fx.sparkle"/></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        root = GetObjectManager()->GetRoot();
    }
    void TearDown() override {
        stars.reset();
        delete cObjectManager::Instance();
        RemoveStarModel();
    }

    void RemoveStarModel() {
        if (m_mounted)
            GetResourceManager()->RemoveFile(m_folder.Path());
        m_mounted = false;
    }

    cActiveAreaStars& Stars() {
        if (!stars)
            stars = std::make_unique<cActiveAreaStars>();
        return *stars;
    }

    // One frame as a location runs it: the stars, then the tree, whose
    // update plays the clips on and destroys what was marked.
    void Frame(float dt = kFrame) {
        Stars().Update(dt);
        GetObjectManager()->Update(dt);
    }

    // The player of the star waiting or playing over the area; null when
    // the area has none.
    static cTimedClipPlayer* StarPlayerOf(cGameObject* area) {
        if (area->GetNode().GetChildCount() == 0)
            return nullptr;
        cGameObject* star = area->GetNode().GetChildren()[0];
        if (star->GetNode().GetChildCount() == 0)
            return nullptr;
        return TimedPlayerOf(star->GetNode().GetChildren()[0]);
    }

    sTimedPlayerScope players{[](cTimedClipPlayer& player) {
        player.lengths = {{cActiveAreaStars::kStarAnimation, kEffectLength},
                          {cActiveAreaStars::kHintAnimation, kHintLength}};
    }};
    cGameObject* root = nullptr;
    std::unique_ptr<cActiveAreaStars> stars;

private:
    cTempFolder m_folder;
    bool m_mounted = true;
};

TEST_F(ActiveAreaStarsTest, TheSameAreaTwiceQueuesOneStar) {
    cGameObject* door = new cGameObject("door", root);
    Stars().Add(door);
    Stars().Add(door);
    EXPECT_EQ(Stars().GetQueuedCount(), 1u);
    EXPECT_EQ(door->GetNode().GetChildCount(), 1u);
}

TEST_F(ActiveAreaStarsTest, AreasTakeTurnsEachAfterTheLastEffectAndAPause) {
    std::vector<cGameObject*> areas = {new cGameObject("door", root), new cGameObject("chest", root),
                                       new cGameObject("window", root)};
    for (cGameObject* area : areas)
        Stars().Add(area);

    std::vector<float> starts(areas.size(), -1.0f);
    float now = 0.0f;
    for (int frame = 0; frame < 1000; ++frame) {
        Frame();
        for (size_t i = 0; i < areas.size(); ++i) {
            cTimedClipPlayer* player = StarPlayerOf(areas[i]);
            if (starts[i] < 0.0f && player && player->playing) {
                starts[i] = now;
                // Never two at once: the one before is gone when the next begins.
                if (i > 0) {
                    EXPECT_EQ(areas[i - 1]->GetNode().GetChildCount(), 0u) << i;
                }
            }
        }
        now += kFrame;
    }

    const float shortest = kEffectLength + 0.5f - kFrame;
    const float longest = kEffectLength + 1.5f + 2.0f * kFrame;
    float previous = 0.0f;
    for (size_t i = 0; i < areas.size(); ++i) {
        ASSERT_GE(starts[i], 0.0f) << areas[i]->GetName() << " never started";
        EXPECT_GE(starts[i] - previous, shortest) << areas[i]->GetName();
        EXPECT_LE(starts[i] - previous, longest) << areas[i]->GetName();
        previous = starts[i];
        // Played once, then deleted.
        EXPECT_EQ(areas[i]->GetNode().GetChildCount(), 0u) << areas[i]->GetName();
    }
    EXPECT_EQ(Stars().GetQueuedCount(), 0u);
    EXPECT_EQ(Stars().GetRunningCount(), 0u);
}

TEST_F(ActiveAreaStarsTest, HintWithoutDelayStartsNextUpdateAndGoesOnceItEnded) {
    cGameObject* glow = new cGameObject("glow", root);
    cTimedClipPlayer* player = GiveClips(glow, {{cActiveAreaStars::kHintAnimation, kHintLength}});
    Stars().AddTimedEffect({glow, cActiveAreaStars::kHintKey, 0.0f, cActiveAreaStars::kHintAnimation});
    EXPECT_FALSE(player->playing);

    Stars().Update(kFrame);
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(player->current, cActiveAreaStars::kHintAnimation);

    bool ended = false;
    for (int frame = 0; frame < 100 && !ended; ++frame) {
        GetObjectManager()->Update(kFrame);
        ended = !player->playing;
        Stars().Update(kFrame);
        ASSERT_EQ(Stars().GetTimedEffects().empty(), ended) << "frame " << frame;
        EXPECT_EQ(glow->IsDeleteLater(), ended) << "frame " << frame;
    }
    EXPECT_TRUE(ended);
}

TEST_F(ActiveAreaStarsTest, RemovingAKeyTakesOnlyItsEffects) {
    cGameObject* hintA = new cGameObject("hint_a", root);
    cGameObject* hintB = new cGameObject("hint_b", root);
    cGameObject* other = new cGameObject("other", root);
    Stars().AddTimedEffect({hintA, cActiveAreaStars::kHintKey, 5.0f, "hint"});
    Stars().AddTimedEffect({other, 2, 5.0f, "hint"});
    Stars().AddTimedEffect({hintB, cActiveAreaStars::kHintKey, 5.0f, "hint"});

    Stars().Remove(cActiveAreaStars::kHintKey);
    ASSERT_EQ(Stars().GetTimedEffects().size(), 1u);
    EXPECT_EQ(Stars().GetTimedEffects()[0].m_object, other);
    EXPECT_TRUE(hintA->IsDeleteLater());
    EXPECT_TRUE(hintB->IsDeleteLater());
    EXPECT_FALSE(other->IsDeleteLater());

    Stars().RemoveAll();
    EXPECT_TRUE(Stars().GetTimedEffects().empty());
    EXPECT_TRUE(other->IsDeleteLater());
}

TEST_F(ActiveAreaStarsTest, ClearingDeletesWaitingAndPlayingStarsButKeepsEffects) {
    cGameObject* door = new cGameObject("door", root);
    cGameObject* chest = new cGameObject("chest", root);
    cGameObject* glow = new cGameObject("glow", root);
    Stars().Add(door);
    Stars().Add(chest);
    Stars().AddTimedEffect({glow, cActiveAreaStars::kHintKey, 60.0f, "hint"});
    while (Stars().GetRunningCount() == 0 && Stars().GetClock() < 5.0f)
        Frame();
    ASSERT_EQ(Stars().GetRunningCount(), 1u);
    ASSERT_EQ(Stars().GetQueuedCount(), 1u);
    cTimedClipPlayer* playing = StarPlayerOf(door);
    ASSERT_NE(playing, nullptr);

    Stars().Clear();
    EXPECT_FALSE(playing->playing);
    EXPECT_EQ(Stars().GetRunningCount(), 0u);
    EXPECT_EQ(Stars().GetQueuedCount(), 0u);
    GetObjectManager()->Update(kFrame);
    EXPECT_EQ(door->GetNode().GetChildCount(), 0u);
    EXPECT_EQ(chest->GetNode().GetChildCount(), 0u);  // the waiting star too
    EXPECT_EQ(Stars().GetTimedEffects().size(), 1u);
}

TEST_F(ActiveAreaStarsTest, AnAreaDeletedUnderAWaitingStarTakesItOffTheQueue) {
    cGameObject* door = new cGameObject("door", root);
    cGameObject* chest = new cGameObject("chest", root);
    Stars().Add(door);
    Stars().Add(chest);
    delete door;
    EXPECT_EQ(Stars().GetQueuedCount(), 1u);
    // The chest's star was queued behind the door's: it starts after two
    // plays, two pauses and two random waits of up to a second each, then
    // plays: at most 3 * 1 + 2 * 0.5 + 2 = 6 seconds, whatever was drawn.
    for (int frame = 0; frame < 700; ++frame)
        Frame();
    EXPECT_EQ(chest->GetNode().GetChildCount(), 0u);  // its star played and went
}

TEST_F(ActiveAreaStarsTest, AStarRimsTheMiddleOfItsAreasPictureJustInFrontOfIt) {
    struct sCase {
        const char* name;
        cBox bounds;
        cVector3 at;  // the star's place in the area's own coordinates
    };
    // A scene's pictures lie where the player sees them, often far from
    // their object's origin; without a picture the star takes the origin.
    const sCase kCases[] = {
        {"door", cBox(cVector3(100.0f, -50.0f, 0.0f), cVector3(300.0f, 70.0f, 4.0f)),
         cVector3(200.0f, 10.0f, -2.0f)},
        {"cat", cBox(), cVector3(0.0f, 0.0f, 0.0f)},
    };
    for (const sCase& c : kCases) {
        cGameObject* area = new cGameObject(c.name, root);
        area->GetTransform().SetLocalBounds(c.bounds);
        Stars().Add(area);
        ASSERT_EQ(area->GetNode().GetChildCount(), 1u) << c.name;
        const cMatrix& local = area->GetNode().GetChildren()[0]->GetTransform().GetLocalMatrix();
        const cVector3 at = local.GetTranslation();
        EXPECT_FLOAT_EQ(at.x, c.at.x) << c.name;
        EXPECT_FLOAT_EQ(at.y, c.at.y) << c.name;
        EXPECT_FLOAT_EQ(at.z, c.at.z) << c.name;
        EXPECT_FLOAT_EQ(local.m[0], 1.1f) << c.name;
        EXPECT_FLOAT_EQ(local.m[5], 1.1f) << c.name;
        EXPECT_FLOAT_EQ(local.m[10], 1.0f) << c.name;
    }
}

TEST_F(ActiveAreaStarsTest, WithoutTheStarModelOnlyEffectsRun) {
    RemoveStarModel();
    cGameObject* door = new cGameObject("door", root);
    cGameObject* glow = new cGameObject("glow", root);
    cTimedClipPlayer* player = GiveClips(glow, {{cActiveAreaStars::kHintAnimation, kHintLength}});
    Stars().Add(door);
    Stars().AddTimedEffect({glow, cActiveAreaStars::kHintKey, 0.0f, cActiveAreaStars::kHintAnimation});
    Frame();
    EXPECT_EQ(Stars().GetQueuedCount(), 0u);
    EXPECT_EQ(door->GetNode().GetChildCount(), 0u);
    EXPECT_TRUE(player->playing);
}

}  // namespace
