/*
 * Drives a rotary phone dial by pointer positions alone and checks the digits it collects. The
 * model text puts nine holes on a circle round a hub at the origin, and the tests compute pointer
 * points on that same circle, so a grab lands on a hole's centre. A digit is entered by a grab,
 * drags towards the stop, a release and a few updates, in that order. The angle function is also
 * tested by itself, without a form.
 */
#include "game/minigames/PhoneDialMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr const char* kPhoneName = "l4_1_phone_minigame";
// Shared by the model and the pointer points; if they differed, a grab would miss the hole's
// centre.
constexpr float kPhoneRadius = 130.0f;
constexpr float kDegree = 0.0174532925f;
// The stop points down and right; hole k rests 30 k degrees round from it.
constexpr float kStopDegrees = -60.0f;

// Turns polar coordinates into the "x y" text of a matrix's translation: -60 degrees at radius 170
// gives about 85 and -147.2.
std::string Place(float degrees, float radius) {
    return std::to_string(radius * std::cos(degrees * kDegree)) + " " +
           std::to_string(radius * std::sin(degrees * kDegree));
}

// The dial on bare objects; numberAttribute is spliced into the hub.
std::string PhoneModel(const std::string& numberAttribute) {
    std::string model = "<scene><object name=\"center\" " + numberAttribute +
                        " local=\"1 0 0  0 1 0  0 0 1  0 0 0\"><object name=\"disk\">";
    // Hole 1 lies at -30 degrees and hole 9 at 210, counted from the x axis. No hole is made for
    // the digit 0.
    for (int k = 1; k <= 9; ++k)
        model += "<object name=\"light_0" + std::to_string(k) + "\" local=\"1 0 0  0 1 0  0 0 1  " +
                 Place(kStopDegrees + 30.0f * static_cast<float>(k), kPhoneRadius) + " 0\"/>";
    model += "</object></object><object name=\"stop\" local=\"1 0 0  0 1 0  0 0 1  " +
             Place(kStopDegrees, 170.0f) + " 0\"/><object name=\"up\"/><object name=\"down\"/></scene>";
    return model;
}

class PhoneDialMinigameTest : public cMinigameFormTest<cPhoneDialMinigame> {
protected:
    void Open(const std::string& numberAttribute) { MakeForm(kPhoneName, PhoneModel(numberAttribute)); }
    // The angle counts from the x axis, not from the stop, so callers add kStopDegrees.
    static void PointAt(float degrees, float& x, float& y) {
        x = kPhoneRadius * std::cos(degrees * kDegree);
        y = kPhoneRadius * std::sin(degrees * kDegree);
    }
    // The player's finger in the hole of the digit, turned clockwise
    // towards the stop as far as toDegrees (from the stop), then let go.
    void Dial(char digit, float toDegrees = -5.0f) {
        // Takes '1' to '9' only. For '5' the hole index is 4 and its rest 150 degrees from the
        // stop; the drags go through 140, 130 and so on down to 0, then to -5, just past the stop.
        const int hole = digit - '1';
        const float rest = 30.0f * static_cast<float>(hole + 1);
        float x = 0.0f, y = 0.0f;
        PointAt(kStopDegrees + rest, x, y);
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(form->GrabHole(hole, x, y)) << digit;
        for (float at = rest - 10.0f; at > toDegrees; at -= 10.0f) {
            PointAt(kStopDegrees + at, x, y);
            form->DragTo(x, y);
        }
        PointAt(kStopDegrees + toDegrees, x, y);
        form->DragTo(x, y);
        form->Release();
        // The next digit is grabbed at its rest position again, so the dial must be ready for that
        // after these 0.15 seconds.
        for (int i = 0; i < 3; ++i)
            form->Update(0.05f);
    }
};

TEST_F(PhoneDialMinigameTest, TheNumberDialledHoleByHoleWins) {
    // Made before the form, so that errors logged while it is built count too.
    cLogCapture log;
    Open("number=\"524163\"");
    ASSERT_EQ(form->GetHoleCount(), 9);
    ASSERT_TRUE(form->IsNumberDiallable());
    EXPECT_NEAR(form->GetRestAngle(0), 30.0f * kDegree, 1e-3f);
    // The last hole has the longest way to the stop: 9 times 30 degrees.
    EXPECT_NEAR(form->GetMaxAngle(), 270.0f * kDegree, 1e-3f);
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    const std::string number = "524163";
    for (size_t i = 0; i < number.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(Dial(number[i]));
        // The last digit completes the number and wins, so the entry is compared only before that.
        if (i + 1 < number.size()) {
            EXPECT_EQ(form->GetDialed(), number.substr(0, i + 1));
        }
    }
    EXPECT_TRUE(form->IsWon());
    EXPECT_EQ(form->GetDialState(), eDialPhase::Won);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(PhoneDialMinigameTest, ShortTurnsDialNothingAndAWrongNumberClearsTheEntry) {
    Open("number=\"524163\"");
    // Hole 5 goes from 150 to 45 degrees, a turn of 105. That leaves holes 3 and 4 at -15 and 15
    // degrees, one on each side of the stop.
    ASSERT_NO_FATAL_FAILURE(Dial('5', 45.0f));
    EXPECT_EQ(form->GetDialed(), "") << "let go with no hole at the stop";
    for (char digit : std::string("52416")) {
        ASSERT_NO_FATAL_FAILURE(Dial(digit));
    }
    EXPECT_EQ(form->GetDialed(), "52416");
    // The sixth digit makes the entry as long as the number, 524169 against 524163; the five
    // before it were kept.
    ASSERT_NO_FATAL_FAILURE(Dial('9'));
    EXPECT_EQ(form->GetDialed(), "") << "a wrong number clears the entry";
    EXPECT_FALSE(form->IsWon());
    ASSERT_NO_FATAL_FAILURE(Dial('5'));
    form->PressReset();
    EXPECT_EQ(form->GetDialed(), "");
}

TEST_F(PhoneDialMinigameTest, ADragBackwardsOrOnTheHubDoesNotTurnTheDial) {
    Open("number=\"524163\"");
    float x = 0.0f, y = 0.0f;
    PointAt(kStopDegrees + 90.0f, x, y);
    ASSERT_TRUE(form->GrabHole(2, x, y));
    // Hole index 2 rests at 90 degrees, so 100 is a pull away from the stop.
    PointAt(kStopDegrees + 100.0f, x, y);
    form->DragTo(x, y);
    EXPECT_FLOAT_EQ(form->GetDialAngle(), 0.0f) << "behind the hole's rest";
    PointAt(kStopDegrees + 60.0f, x, y);
    form->DragTo(x, y);
    EXPECT_NEAR(form->GetDialAngle(), 30.0f * kDegree, 1e-3f);
    // The pointer where the grabbed hole's point falls on the hub:
    // skipped, the dial stays.
    float hx = 0.0f, hy = 0.0f;
    form->GetHolePoint(2, hx, hy);
    PointAt(kStopDegrees + 90.0f, x, y);
    form->DragTo(x - hx, y - hy);
    EXPECT_NEAR(form->GetDialAngle(), 30.0f * kDegree, 1e-3f);
}

TEST(PhoneDialAngleTest, AnglesRunCounterClockwiseFromTheStopAndStayDefined) {
    const struct {
        // Angles cover a full turn, so straight down is three quarters of it, 4.712, and not
        // -1.571.
        float x, y;
        float expected;
    } kCases[] = {
        {1.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 1.5707963f},
        {-1.0f, 0.0f, 3.1415927f},
        {0.0f, -1.0f, 4.712389f},
        // Nearly parallel with a large length: the cosine may round past 1.
        {1e7f, 1e-3f, 0.0f},
    };
    for (const auto& c : kCases) {
        const std::optional<float> angle = cPhoneDialMinigame::AngleFrom(1.0f, 0.0f, c.x, c.y);
        ASSERT_TRUE(angle.has_value()) << c.x << "," << c.y;
        EXPECT_FALSE(std::isnan(*angle));
        EXPECT_NEAR(*angle, c.expected, 1e-4f) << c.x << "," << c.y;
    }
    // A zero-length vector has no direction, whether it is the point or the reference, so the
    // result is empty.
    EXPECT_FALSE(cPhoneDialMinigame::AngleFrom(1.0f, 0.0f, 0.0f, 0.0f).has_value());
    EXPECT_FALSE(cPhoneDialMinigame::AngleFrom(0.0f, 0.0f, 1.0f, 0.0f).has_value());
}

TEST_F(PhoneDialMinigameTest, ANumberWithADigitTheDialLacksIsReportedAndCannotBeDialled) {
    cLogCapture log;
    // With no number attribute the form falls back on its default number. A skip must still end in
    // a win, though dialling cannot.
    Open("");
    EXPECT_EQ(form->GetNumber(), cPhoneDialMinigame::kDefaultNumber);
    EXPECT_FALSE(form->IsNumberDiallable()) << "there is no hole for 0";
    EXPECT_EQ(log.CountLines("cannot be dialled"), 1);
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
}

}  // namespace
