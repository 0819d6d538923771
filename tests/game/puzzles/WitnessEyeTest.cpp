// The witness eye on the bench: it turns towards the pointer in its
// parent's plane, each angle limited, keeping its place and dropping the
// scene's scale; its properties give the distance and the limits in
// degrees; it never consumes the input and keeps nothing across a save.

#include "game/puzzles/WitnessEye.h"

#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr float kEyeX = 200.0f;
constexpr float kEyeY = 100.0f;
constexpr float kEyeZ = 30.0f;

class WitnessEyeTest : public PuzzleBenchTest {
protected:
    // An eye at (200, 100, 30) under the room, scaled twice by the scene.
    cWitnessEye* MakeEye() {
        auto* eye = new cWitnessEye("eye", room);
        cMatrix local;
        local.SetScaleTranslation(cVector3(kEyeX, kEyeY, kEyeZ), cVector3(2.0f, 2.0f, 2.0f));
        eye->GetTransform().SetLocalMatrix(local);
        location->UpdateWorld(true, true);
        return eye;
    }
    // The turn a pitch, then a yaw, make, at the eye's place.
    static cMatrix Turn(float pitch, float yaw) {
        cMatrix turn;
        turn.SetRotationX(pitch);
        cMatrix aside;
        aside.SetRotationY(yaw);
        turn.Multiply(aside);
        turn.PutTranslation(cVector3(kEyeX, kEyeY, kEyeZ));
        return turn;
    }
    static void ExpectMatrix(const cMatrix& actual, const cMatrix& expected, const std::string& what) {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << what << " element " << i;
    }
};

TEST_F(WitnessEyeTest, ItTurnsTowardsThePointerWithinItsLimits) {
    const struct {
        const char* what;
        float distance;     // below 0: the default
        float maxPitchDeg;  // below 0: the default
        float dx;
        float dy;
        float pitch;
        float yaw;
    } kCases[] = {
        {"straight ahead", -1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"far right, held at the default", -1.0f, -1.0f, 900.0f, 0.0f, 0.0f, -0.2f},
        {"far left, held at the default", -1.0f, -1.0f, -900.0f, 0.0f, 0.0f, 0.2f},
        {"far up, held at the default", -1.0f, -1.0f, 0.0f, 900.0f, 0.2f, 0.0f},
        {"a little up and right", -1.0f, -1.0f, 90.0f, 45.0f,
         std::atan(45.0f / std::sqrt(90.0f * 90.0f + 810000.0f)),
         -std::asin(90.0f / std::sqrt(90.0f * 90.0f + 810000.0f))},
        {"30 degrees allowed", -1.0f, 30.0f, 0.0f, -400.0f, std::atan(-400.0f / 900.0f), 0.0f},
        {"30 degrees allowed, more asked", -1.0f, 30.0f, 0.0f, -2000.0f, -30.0f * 0.0174533f, 0.0f},
        {"a nearer pointer", 100.0f, -1.0f, 0.0f, 10.0f, std::atan(0.1f), 0.0f},
    };
    for (const auto& c : kCases) {
        cWitnessEye* eye = MakeEye();
        if (c.distance >= 0.0f)
            eye->GetProperties().SetByName("distance_to_mouse", std::to_string(c.distance));
        if (c.maxPitchDeg >= 0.0f)
            eye->GetProperties().SetByName("max_angle_x", std::to_string(c.maxPitchDeg));
        PointAt(eye, static_cast<int>(kEyeX + c.dx), static_cast<int>(kEyeY + c.dy));
        ExpectMatrix(eye->GetTransform().GetLocalMatrix(), Turn(c.pitch, c.yaw), c.what);
        delete eye;
    }
}

TEST_F(WitnessEyeTest, PropertiesGiveTheDistanceAndTheLimitsInDegrees) {
    const struct {
        const char* name;
        const char* value;
        float distance;
        float maxPitch;
        float maxYaw;
    } kCases[] = {
        {"distance_to_mouse", "450", 450.0f, 0.2f, 0.2f},
        {"max_angle_x", "30", 900.0f, 0.523599f, 0.2f},
        {"max_angle_y", "90", 900.0f, 0.2f, 1.570797f},
        {"max_angle_y", "junk", 900.0f, 0.2f, 0.0f},  // read as a number: 0
    };
    for (const auto& c : kCases) {
        cWitnessEye eye("eye", nullptr);
        eye.GetProperties().SetByName(c.name, c.value);
        EXPECT_FLOAT_EQ(eye.GetDistance(), c.distance) << c.name << "=" << c.value;
        EXPECT_NEAR(eye.GetMaxPitch(), c.maxPitch, 1e-5f) << c.name << "=" << c.value;
        EXPECT_NEAR(eye.GetMaxYaw(), c.maxYaw, 1e-5f) << c.name << "=" << c.value;
    }
    // With room to turn, 900 units aside at the default distance is a quarter turn's half.
    cWitnessEye eye("eye", nullptr);
    eye.GetProperties().SetByName("max_angle_y", "90");
    float pitch = 1.0f;
    float yaw = 0.0f;
    eye.AnglesTowards(0.0f, 0.0f, 900.0f, 0.0f, pitch, yaw);
    EXPECT_NEAR(yaw, -0.7853982f, 1e-5f);
    EXPECT_FLOAT_EQ(pitch, 0.0f);
}

TEST_F(WitnessEyeTest, TheEyeLooksAtThePointerSideAndKeepsItsPlace) {
    cWitnessEye* eye = MakeEye();
    // The eye faces the viewer (its -z): its forward leans to the pointer.
    PointAt(eye, 260, 60);
    const cMatrix& local = eye->GetTransform().GetLocalMatrix();
    const cVector3 forward = local.GetRow(2);
    EXPECT_GT(-forward.x, 0.0f) << "the eye does not turn to a pointer on its right";
    EXPECT_LT(-forward.y, 0.0f) << "the eye does not look down at a pointer below it";
    EXPECT_EQ(local.GetTranslation(), cVector3(kEyeX, kEyeY, kEyeZ));
    EXPECT_NEAR(local.GetRow(0).Length(), 1.0f, 1e-5f) << "the scene's scale is dropped";
}

TEST_F(WitnessEyeTest, NothingIsSavedAndARebuiltEyeStartsFromTheScene) {
    cWitnessEye* eye = MakeEye();
    PointAt(eye, 900, 700);
    location->GetLogic().LeavePuzzles(*location);
    EXPECT_EQ(Record().PeekVariable("__hc_witness_eye_state"), "");
    EXPECT_EQ(location->GetLogic().GetPuzzles().size(), 0u) << "the eye is no puzzle";
    delete eye;

    eye = MakeEye();
    location->GetLogic().EnterPuzzles(*location);
    EXPECT_FLOAT_EQ(eye->GetTransform().GetLocalMatrix().m[0], 2.0f) << "the scene's matrix stands";
    PointAt(eye, 200, 100);
    ExpectMatrix(eye->GetTransform().GetLocalMatrix(), Turn(0.0f, 0.0f), "straight ahead");
}

TEST_F(WitnessEyeTest, WithoutAParentTheEyeStaysPut) {
    auto eye = std::make_unique<cWitnessEye>("eye", nullptr);
    EXPECT_FALSE(eye->HandleInput());
    EXPECT_EQ(eye->GetTransform().GetLocalMatrix(), cMatrix::Identity());
}

}  // namespace
