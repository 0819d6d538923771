/*
 * Checks an animator that moves an object along an arc in the xy plane around a centre. The end
 * points and duration are set first, then Start builds the list of timed matrix keys, and Advance
 * plays them onto the object. The tests mostly read the keys directly, turning each translation
 * back into an angle and a radius about the centre. They cover ordinary arcs, arcs with no angle
 * to turn, playback on an object, and input that is not a number.
 */
#include "engine/scene/RotationAnimator.h"

#include "engine/scene/GameObject.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kHalfTurnRadians = 3.14159265f;
// Expected angle between neighbouring keys, 5.625 degrees. It has to match the step the animator
// uses.
constexpr float kStep = kHalfTurnRadians / 32.0f;
// Away from the origin, so angles or radii wrongly measured from the origin give different
// results.
const cVector3 kCentre(5.0f, -3.0f, 0.0f);

float Radians(float degrees) {
    return degrees * kHalfTurnRadians / 180.0f;
}

cVector3 OnCircle(float degrees, float radius, float z) {
    return {kCentre.x + std::cos(Radians(degrees)) * radius, kCentre.y + std::sin(Radians(degrees)) * radius,
            z};
}

cVector3 KeyPoint(const cAnimationKey& key) {
    return key.matrix.GetTranslation();
}

float KeyAngle(const cAnimationKey& key) {
    cVector3 p = KeyPoint(key) - kCentre;
    // The result lies in -pi..pi and jumps where an arc crosses 180 degrees, so two of these
    // angles are compared through Turn, not by plain subtraction.
    return std::atan2(p.y, p.x);
}

float KeyRadius(const cAnimationKey& key) {
    cVector3 p = KeyPoint(key) - kCentre;
    return std::hypot(p.x, p.y);
}

// The turn from a to b, taken into -pi..pi.
float Turn(float a, float b) {
    // From 170 to -170 degrees the difference is -340; adding a full turn gives 20, the short way
    // through 180.
    float d = b - a;
    while (d > kHalfTurnRadians)
        d -= 2.0f * kHalfTurnRadians;
    while (d < -kHalfTurnRadians)
        d += 2.0f * kHalfTurnRadians;
    return d;
}

}  // namespace

// Each arc turns the short way in steps of pi/32, the radius changing
// evenly with the angle, from the start at time 0 to a last key exactly on
// the end point at the full duration.
TEST(RotationAnimator, ArcsTurnTheShortWayInEvenSteps) {
    struct Case {
        float fromDegrees, toDegrees;
        float fromRadius, toRadius;
        float turnDegrees;  // signed
    };
    const Case kCases[] = {
        {0, 90, 2, 2, 90},      {90, 0, 2, 4, -90},     {170, -170, 3, 3, 20},  // through 180
        {-170, 170, 3, 1, -20}, {10, -10, 2, 2, -20},   {-100, 100, 2, 2, -160},
        {135, -135, 1, 2, 90},  {-45, -135, 2, 2, -90},
    };
    const float duration = 2.0f;
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.fromDegrees << " to " << c.toDegrees);
        cRotationAnimator arc(kCentre);
        // The two end points get different heights, 7 and -1, to show that the end's z is ignored.
        arc.SetEndPoints(OnCircle(c.fromDegrees, c.fromRadius, 7.0f),
                         OnCircle(c.toDegrees, c.toRadius, -1.0f));
        arc.SetDuration(duration);
        arc.Start();
        ASSERT_GE(arc.m_keys.size(), 2u);
        EXPECT_TRUE(arc.IsPlaying());

        const cAnimationKey& first = arc.m_keys.front();
        const cAnimationKey& last = arc.m_keys.back();
        EXPECT_EQ(first.time, 0.0f);
        EXPECT_EQ(last.time, duration);
        cVector3 start = OnCircle(c.fromDegrees, c.fromRadius, 7.0f);
        cVector3 end = OnCircle(c.toDegrees, c.toRadius, 7.0f);  // z stays the start's
        EXPECT_NEAR((KeyPoint(first) - start).Length(), 0.0f, 1e-4f);
        EXPECT_NEAR((KeyPoint(last) - end).Length(), 0.0f, 1e-4f);

        float total = Radians(c.turnDegrees);
        float turned = 0.0f;
        for (size_t i = 1; i < arc.m_keys.size(); ++i) {
            const cAnimationKey& a = arc.m_keys[i - 1];
            const cAnimationKey& b = arc.m_keys[i];
            float step = Turn(KeyAngle(a), KeyAngle(b));
            turned += step;
            // Every step but the last is a full one with the sign of the turn; the last takes what
            // remains. A turn of 20 degrees makes three full steps and one of 3.125 degrees.
            if (i + 1 < arc.m_keys.size())
                EXPECT_NEAR(step, std::copysign(kStep, total), 1e-4f) << "key " << i;
            else
                EXPECT_LE(std::fabs(step), kStep + 1e-4f) << "last key";
            EXPECT_GE(b.time, a.time) << "key " << i;
            EXPECT_EQ(KeyPoint(b).z, 7.0f);
            // Radius and time follow the angle turned so far.
            float along = turned / total;
            // For the arc from 90 to 0 degrees with radius 2 to 4, a key at 45 degrees is half way
            // along, so its radius is 3 and its time 1 of the 2 seconds.
            EXPECT_NEAR(KeyRadius(b), c.fromRadius + along * (c.toRadius - c.fromRadius), 1e-3f)
                << "key " << i;
            EXPECT_NEAR(b.time, along * duration, 1e-3f) << "key " << i;
        }
        // The sum keeps its sign, so an arc going the long way round, -340 instead of 20, fails
        // even if its single steps are even.
        EXPECT_NEAR(turned, total, 1e-4f);
        // Keys count one per step of the turn, the last one on the end.
        EXPECT_NEAR(static_cast<float>(arc.m_keys.size()), std::ceil(std::fabs(total) / kStep - 1e-3f) + 1.0f,
                    1.0f);
    }
}

TEST(RotationAnimator, SameAngleGivesTheStartAndTheEndKeyOnly) {
    struct Case {
        const char* what;
        cVector3 start, end;
    };
    const Case kCases[] = {
        {"same point", OnCircle(30, 2, 0), OnCircle(30, 2, 0)},
        {"same angle, further out", OnCircle(30, 2, 0), OnCircle(30, 5, 0)},
        {"start at the centre", kCentre, OnCircle(30, 2, 0)},  // no direction: angle 0
        {"both at the centre", kCentre, kCentre},
        // Nearly parallel directions whose cosine rounds past 1.
        {"rounded cosine", kCentre + cVector3(3.0f, 1e-7f, 0), kCentre + cVector3(3000.0f, 0, 0)},
    };
    for (const auto& c : kCases) {
        cRotationAnimator arc(kCentre);
        arc.SetEndPoints(c.start, c.end);
        arc.SetDuration(1.5f);
        arc.Start();
        // Checked before anything else because an arc cosine of a value above 1 is NaN, which
        // would spread into the matrices.
        for (const cAnimationKey& key : arc.m_keys)
            for (float v : key.matrix.m)
                ASSERT_TRUE(std::isfinite(v)) << c.what;
        // Exactly two keys are demanded only where the angles are equal. A start at the centre
        // counts as angle 0, so reaching 30 degrees may need keys in between.
        if (c.start == c.end || std::string(c.what) == "same angle, further out") {
            ASSERT_EQ(arc.m_keys.size(), 2u) << c.what;
        }
        ASSERT_GE(arc.m_keys.size(), 2u) << c.what;
        EXPECT_EQ(arc.m_keys.front().time, 0.0f) << c.what;
        // The end key keeps the full duration even without a turn, so a purely outward move from
        // radius 2 to 5 still takes 1.5 seconds.
        EXPECT_EQ(arc.m_keys.back().time, 1.5f) << c.what;
        EXPECT_NEAR((KeyPoint(arc.m_keys.front()) - c.start).Length(), 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR((KeyPoint(arc.m_keys.back()) - c.end).Length(), 0.0f, 1e-3f) << c.what;
    }
}

TEST(RotationAnimator, StartPosesTheObjectAndAdvancingReachesTheEnd) {
    cGameObject object("piece", nullptr);
    cRotationAnimator arc(kCentre);
    // Attached before Start, because Start itself places the object on the first key, before any
    // Advance.
    arc.SetObject(&object);
    arc.SetEndPoints(OnCircle(0, 2, 1), OnCircle(90, 2, 1));
    arc.SetDuration(1.0f);
    arc.Start();
    EXPECT_EQ(arc.m_object, &object);
    EXPECT_NEAR((object.GetTransform().GetLocalMatrix().GetTranslation() - OnCircle(0, 2, 1)).Length(), 0.0f,
                1e-5f);

    // Ten frames of 0.1 cover the one second; the limit of 30 makes an animator that never stops
    // fail the check below instead of looping forever.
    for (int frame = 0; frame < 30 && arc.IsPlaying(); ++frame)
        arc.Advance(0.1f);
    EXPECT_FALSE(arc.IsPlaying());
    EXPECT_NEAR((object.GetTransform().GetLocalMatrix().GetTranslation() - OnCircle(90, 2, 1)).Length(), 0.0f,
                1e-5f);

    // Starting again replaces the keys instead of adding to them.
    size_t count = arc.m_keys.size();
    arc.Start();
    EXPECT_EQ(arc.m_keys.size(), count);
    EXPECT_TRUE(arc.IsPlaying());
}

TEST(RotationAnimator, PointsThatAreNotNumbersAreRefused) {
    // Must exist before Start so that the error logged there is counted.
    cLogCapture log;
    // Only the centre is NaN while both end points are finite, so the centre has to be checked
    // too. Start then leaves no keys, does not play and logs a single error.
    cRotationAnimator arc(cVector3(std::nanf(""), 0, 0));
    arc.SetEndPoints(cVector3(1, 0, 0), cVector3(0, 1, 0));
    arc.SetDuration(1.0f);
    arc.Start();
    EXPECT_TRUE(arc.m_keys.empty());
    EXPECT_FALSE(arc.IsPlaying());
    EXPECT_EQ(log.ErrorCount(), 1);
}
