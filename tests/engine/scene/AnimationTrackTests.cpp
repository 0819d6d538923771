#include "engine/scene/AnimationTrack.h"

#include "engine/scene/GameObject.h"
#include "tests/core/GeometryExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

cMatrix RotationZ(float angle, float scale = 1.0f) {
    cMatrix m;
    m.SetRotationZ(angle);
    for (int i = 0; i < 12; ++i)
        m.m[i] *= (i % 4 == 3) ? 1.0f : scale;
    return m;
}

// Counts end notifications and records where the object stood at each.
class EndCounter : public cAnimationTrackListener {
public:
    explicit EndCounter(cGameObject* watched) : m_watched(watched) {}
    void OnAnimationTrackEnd(cAnimationTrack* track) override {
        ++ends;
        lastTrack = track;
        if (m_watched)
            xAtEnd = m_watched->GetTransform().GetLocalMatrix().m[12];
    }
    int ends = 0;
    float xAtEnd = -1.0f;
    cAnimationTrack* lastTrack = nullptr;

private:
    cGameObject* m_watched;
};

}  // namespace

TEST(PackColor, PacksFirstArgumentIntoTheTopByte) {
    struct Case {
        float a, b, c, d;
        uint32_t packed;
    };
    const Case kCases[] = {
        {1, 0, 0, 0, 0xFF000000u},
        {0, 1, 0, 0, 0x00FF0000u},
        {0, 0, 0, 1, 0x000000FFu},
        {0.5f, 1, 0.25f, 0, 0x7FFF3F00u},        // truncated, not rounded
        {2, -1, std::nanf(""), 1, 0xFF0000FFu},  // out of range stays in its own byte
    };
    for (const auto& c : kCases)
        EXPECT_EQ(PackColor(c.a, c.b, c.c, c.d), c.packed) << c.a << " " << c.b << " " << c.c << " " << c.d;

    cAnimationKey key(0.0f, cMatrix(), cColor(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(key.GetPackedColor(), 0x7FFF0000u);  // alpha, red, green, blue
    EXPECT_EQ(cAnimationKey(0.0f, cMatrix()).GetPackedColor(), 0xFFFFFFFFu);
}

TEST(AnimationTrack, PlaysToTheLastKeyStopsAndTellsItsListenerOnce) {
    cGameObject object("o", nullptr);
    EndCounter listener(&object);
    cAnimationTrack track;
    track.m_keys = {cAnimationKey(0.0f, Translation(0, 0, 0)), cAnimationKey(1.0f, Translation(10, 0, 0))};
    track.m_object = &object;
    track.m_listener = &listener;
    track.m_playing = true;

    // Each update poses at the current time, then moves the time on. Before
    // each step the object is moved to x = -1, so a step that leaves it
    // alone shows as -1.
    struct Step {
        float dt;
        float x;
        bool playing;
        int ends;
    };
    const Step kSteps[] = {
        {0.25f, 0.0f, true, 0},   // at 0
        {0.5f, 2.5f, true, 0},    // at 0.25
        {0.5f, 7.5f, true, 0},    // at 0.75
        {0.5f, 10.0f, false, 1},  // at 1.25: past the end, on the last key
        {0.5f, -1.0f, false, 1},  // stopped: nothing changes
    };
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        const Step& s = kSteps[i];
        object.GetTransform().SetLocalMatrix(Translation(-1, 0, 0));
        track.Update(s.dt);
        EXPECT_FLOAT_EQ(object.GetTransform().GetLocalMatrix().m[12], s.x) << "step " << i;
        EXPECT_EQ(track.IsPlaying(), s.playing) << "step " << i;
        EXPECT_EQ(listener.ends, s.ends) << "step " << i;
    }
    EXPECT_EQ(track.GetMatrix(), Translation(10, 0, 0));
    EXPECT_EQ(listener.lastTrack, &track);
    EXPECT_FLOAT_EQ(listener.xAtEnd, 10.0f);  // told after the final pose was written
}

TEST(AnimationTrack, TimeBeforeTheFirstKeyShowsTheFirstKey) {
    cAnimationTrack track;
    track.m_keys = {cAnimationKey(0.0f, Translation(3, 0, 0)), cAnimationKey(1.0f, Translation(5, 0, 0))};
    track.m_time = -0.5f;
    track.m_playing = true;
    track.Update(0.0f);
    EXPECT_EQ(track.GetMatrix(), Translation(3, 0, 0));
    EXPECT_TRUE(track.IsPlaying());
}

TEST(AnimationTrack, EmptyPlayingTrackStopsWithoutTouchingItsObject) {
    cGameObject object("o", nullptr);
    object.GetTransform().SetLocalMatrix(Translation(4, 0, 0));
    object.GetTransform().SetColor(0.5f, 0.5f, 0.5f, 0.5f);
    EndCounter listener(nullptr);
    cAnimationTrack track;
    track.m_object = &object;
    track.m_listener = &listener;
    track.m_colourMode = 1;
    track.m_playing = true;
    track.Update(0.1f);
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(object.GetTransform().GetLocalMatrix(), Translation(4, 0, 0));
    EXPECT_EQ(object.GetTransform().GetLocalColor(), cColor(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(AnimationTrack, StopKeepsKeysAndClearRemovesThem) {
    cAnimationTrack track;
    track.m_keys = {cAnimationKey(0.0f, cMatrix()), cAnimationKey(1.0f, cMatrix())};
    track.m_time = 0.5f;
    track.m_playing = true;
    track.Stop();
    EXPECT_EQ(track.m_time, 0.0f);
    EXPECT_FALSE(track.m_playing);
    EXPECT_EQ(track.m_keys.size(), 2u);
    track.m_time = 0.5f;
    track.m_playing = true;
    track.Clear();
    EXPECT_EQ(track.m_time, 0.0f);
    EXPECT_FALSE(track.m_playing);
    EXPECT_TRUE(track.m_keys.empty());
}

// Blends at the halfway time between two keys, as a table: rows get the
// blended scale, ordinary rotations blend to the rotation between them, and
// keys half a turn apart (whose element-wise blend has rows of no length)
// give a finite rotation of the blended scale.
TEST(AnimationTrack, InterpolatesScaleAndRotationBetweenKeys) {
    struct Case {
        const char* what;
        cMatrix from, to;
        cMatrix expected;  // compared element by element
        bool exact;        // false: only rotation-ness and scale are checked
        float scale;
    };
    const Case kCases[] = {
        {"same rotation, scale 1 to 3", RotationZ(kPi / 6), RotationZ(kPi / 6, 3.0f),
         RotationZ(kPi / 6, 2.0f), true, 2.0f},
        {"quarter turn", RotationZ(0.0f), RotationZ(kPi / 2), RotationZ(kPi / 4), true, 1.0f},
        {"half turn", RotationZ(0.0f), RotationZ(kPi), cMatrix(), false, 1.0f},
        {"half turn, scale 2 to 4", RotationZ(0.0f, 2.0f), RotationZ(kPi, 4.0f), cMatrix(), false, 3.0f},
    };
    for (const auto& c : kCases) {
        cAnimationTrack track;
        cMatrix to = c.to;
        to.PutTranslation(cVector3(8, 0, 0));
        track.m_keys = {cAnimationKey(0.0f, c.from), cAnimationKey(2.0f, to)};
        track.m_time = 1.0f;
        track.m_playing = true;
        track.Update(0.0f);
        const cMatrix& m = track.GetMatrix();
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(std::isfinite(m.m[i])) << c.what << " element " << i;
        EXPECT_NEAR(m.m[12], 4.0f, 1e-5f) << c.what;  // translation blends plainly
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(m.GetRow(row).Length(), c.scale, 1e-5f) << c.what << " row " << row;
        if (c.exact) {
            for (int i = 0; i < 12; ++i)
                EXPECT_NEAR(m.m[i], c.expected.m[i], 1e-5f) << c.what << " element " << i;
        } else {
            // A turn about z: rows 0 and 1 stay in the x-y plane, square to
            // each other, and the z row keeps its direction.
            EXPECT_NEAR(m.m[2], 0.0f, 1e-5f) << c.what;
            EXPECT_NEAR(m.m[6], 0.0f, 1e-5f) << c.what;
            EXPECT_NEAR(m.GetRow(0).Dot(m.GetRow(1)), 0.0f, 1e-4f) << c.what;
            EXPECT_NEAR(m.m[10], c.scale, 1e-5f) << c.what;
            EXPECT_GT(m.GetRow(0).Cross(m.GetRow(1)).z, 0.0f) << c.what;  // not mirrored
        }
    }
}

TEST(AnimationTrack, ColourBlendsChannelByChannel) {
    cAnimationTrack track;
    track.m_keys = {cAnimationKey(0.0f, cMatrix(), cColor(1, 0, 0.5f, 0)),
                    cAnimationKey(1.0f, cMatrix(), cColor(0, 1, 0.5f, 1))};
    track.m_time = 0.25f;
    track.m_playing = true;
    track.Update(0.0f);
    EXPECT_FLOAT_EQ(track.GetColour().r, 0.75f);
    EXPECT_FLOAT_EQ(track.GetColour().g, 0.25f);
    EXPECT_FLOAT_EQ(track.GetColour().b, 0.5f);
    EXPECT_FLOAT_EQ(track.GetColour().a, 0.25f);
}

TEST(AnimationTrack, ModesChooseWhatTheObjectReceives) {
    struct Case {
        const char* what;
        int transformMode, colourMode;
        bool worldSpace;
        float localX, worldX;  // after the update and a world refresh
        cColor local;
    };
    // Parent at x = 100 with world colour (0.5, 1, 1, 0.8); the key is at
    // x = 10 with colour (1, 0.5, 1, 0.5).
    const Case kCases[] = {
        {"local matrix, no colour", 1, 0, false, 10, 110, cColor(1, 1, 1, 1)},
        {"world matrix", 1, 0, true, -90, 10, cColor(1, 1, 1, 1)},
        {"no matrix", 0, 0, false, 0, 100, cColor(1, 1, 1, 1)},
        {"colour set", 0, 1, false, 0, 100, cColor(1, 0.5f, 1, 0.5f)},
        {"colour tints the parent's", 0, 2, false, 0, 100, cColor(0.5f, 0.5f, 1, 0.4f)},
    };
    for (const auto& c : kCases) {
        cGameObject parent("parent", nullptr);
        parent.GetTransform().SetLocalMatrix(Translation(100, 0, 0));
        parent.GetTransform().SetColor(0.5f, 1, 1, 0.8f);
        auto* child = new cGameObject("child", &parent);
        parent.UpdateWorld(true, true);

        cAnimationTrack track;
        track.m_keys = {cAnimationKey(0.0f, Translation(10, 0, 0), cColor(1, 0.5f, 1, 0.5f))};
        track.m_object = child;
        track.m_transformMode = c.transformMode;
        track.m_colourMode = c.colourMode;
        track.m_worldSpace = c.worldSpace;
        // Played twice: a tint must not compound over updates.
        for (int i = 0; i < 2; ++i) {
            track.m_time = 0.0f;
            track.m_playing = true;
            track.Update(0.0f);
            parent.UpdateWorld(false, false);
        }
        EXPECT_NEAR(child->GetTransform().GetLocalMatrix().m[12], c.localX, 1e-4f) << c.what;
        EXPECT_NEAR(child->GetTransform().GetWorldMatrix().m[12], c.worldX, 1e-4f) << c.what;
        const cColor& got = child->GetTransform().GetLocalColor();
        EXPECT_FLOAT_EQ(got.r, c.local.r) << c.what;
        EXPECT_FLOAT_EQ(got.g, c.local.g) << c.what;
        EXPECT_FLOAT_EQ(got.b, c.local.b) << c.what;
        EXPECT_FLOAT_EQ(got.a, c.local.a) << c.what;
    }
}

TEST(AnimationTrack, AColourFadeHoldsThroughItsDelayThenRunsStraightAndLeavesThePose) {
    cGameObject object("object", nullptr);
    object.GetTransform().SetLocalMatrix(RotationZ(0.5f, 2.0f));
    const cMatrix pose = object.GetTransform().GetLocalMatrix();
    cAnimationTrack track;
    // Held at 1 for a second, then to 0 over two.
    StartColourFade(track, &object, cColor(1, 1, 1, 1), cColor(1, 1, 1, 0), 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().GetLocalColor().a, 1.0f) << "not shown at once";
    // Each update shows the time reached before it, then moves on half a
    // second: the alpha shown at 0, 0.5, ... 3 s.
    const float kShown[] = {1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (size_t i = 0; i < std::size(kShown); ++i) {
        EXPECT_TRUE(track.IsPlaying()) << i;
        track.Update(0.5f);
        EXPECT_FLOAT_EQ(object.GetTransform().GetLocalColor().a, kShown[i]) << i * 0.5f << " s";
    }
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_TRUE(MatrixNear(object.GetTransform().GetLocalMatrix(), pose, 1e-6f));
}
