// The clock hands on the bench: the hours a point of the face points at,
// drags that set 12 and 10 (the hands snap and "clock_done" is raised once)
// and ones that do not, a drag that goes on off the hand, the skip button,
// and the hands through a save, a rebuilt clock and a load, damaged texts
// included.

#include "game/puzzles/ClockHands.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/PuzzleBench.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// The face's centre in the room.
constexpr int kFaceX = 300;
constexpr int kFaceY = 300;
constexpr float kFaceRadius = 100.0f;

// The point of the face the hours point at, on the pointer's screen.
void PointOfHours(float hours, int& x, int& y) {
    const float angle = hours / 12.0f * 2.0f * std::numbers::pi_v<float>;
    x = kFaceX + static_cast<int>(std::lround(kFaceRadius * std::sin(angle)));
    y = kFaceY + static_cast<int>(std::lround(kFaceRadius * std::cos(angle)));
}

class ClockHandsTest : public PuzzleBenchTest {
protected:
    // The hands' grips: the first a square above the centre, the second one
    // to its right (their hit shapes stay where they are).
    HcL4Clock* MakeClock() {
        auto* clock = new HcL4Clock("clock", room);
        auto* center = new cGameObject("center", room);
        cMatrix at;
        at.m[12] = static_cast<float>(kFaceX);
        at.m[13] = static_cast<float>(kFaceY);
        center->GetTransform().SetLocalMatrix(at);
        GiveClips(AddHitSquare(room, "arrow_1", kFaceX - 20.0f, kFaceY + 40.0f), {{"spin", 1.0f}});
        GiveClips(AddHitSquare(room, "arrow_2", kFaceX + 40.0f, kFaceY - 20.0f), {{"spin", 1.0f}});
        new cGameObject("hint_1", room);
        new cGameObject("hint_2", room);
        location->UpdateWorld(true, true);
        clock->OnEnter();
        return clock;
    }
    // A drag from the hand's grip round the face to the hours, let go there.
    void DragHand(HcL4Clock* clock, int hand, float hours) {
        const int gripX = hand == 1 ? kFaceX : kFaceX + 60;
        const int gripY = hand == 1 ? kFaceY + 60 : kFaceY;
        Frame(clock, gripX, gripY, true);
        int x = 0, y = 0;
        PointOfHours(hours, x, y);
        Frame(clock, (gripX + x) / 2, (gripY + y) / 2, true);
        Frame(clock, x, y, true);
        Frame(clock, x, y, false);
    }
    void Remove(const char* name) { delete room->GetNode().FindChild(name); }
    std::string SavedText() { return Record().PeekVariable("__hc_l4_5_clock_state"); }

    sTimedPlayerScope m_players;
};

TEST(ClockHoursTest, APointOfTheFaceGivesItsHours) {
    const struct {
        float x, y, hours;
    } kCases[] = {
        {0, 1, 0}, {1, 0, 3}, {0, -1, 6}, {-1, 0, 9}, {-1, 1, 10.5f}, {1, 1, 1.5f}, {-0.866f, 0.5f, 10},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.hours);
        EXPECT_NEAR(HcL4Clock::HoursAt(c.x, c.y), c.hours, 0.01f);
    }
}

TEST_F(ClockHandsTest, DraggingTheHandsToTwelveAndTenSolvesIt) {
    const struct {
        float first, second;
        bool solved;
    } kCases[] = {
        {12.0f, 10.0f, true},  {11.8f, 10.2f, true},  {0.2f, 9.8f, true},
        {11.5f, 10.0f, false}, {12.0f, 10.5f, false}, {10.0f, 12.0f, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        HcL4Clock* clock = MakeClock();
        EXPECT_FLOAT_EQ(clock->GetHands()[0].value, 9.0f);
        EXPECT_FLOAT_EQ(clock->GetHands()[1].value, 4.0f);
        DragHand(clock, 2, c.second);
        DragHand(clock, 1, c.first);
        EXPECT_EQ(clock->IsDone(), c.solved);
        EXPECT_EQ(Record().HasEvent("clock_done"), c.solved);
        if (c.solved) {
            EXPECT_FLOAT_EQ(clock->GetHands()[0].value, 0.0f) << "snapped";
            EXPECT_FLOAT_EQ(clock->GetHands()[1].value, 10.0f);
            EXPECT_EQ(SavedText(), "c\t0.000000 10.000000");
        }
        delete clock;
        for (const char* name : {"center", "arrow_1", "arrow_2", "hint_1", "hint_2"})
            Remove(name);
        Record().RemoveEvent("clock_done");
        Record().m_variables.clear();
    }
}

TEST_F(ClockHandsTest, TheDragGoesOnOffTheHandUntilTheButtonIsReleased) {
    HcL4Clock* clock = MakeClock();
    Frame(clock, kFaceX, kFaceY + 60, true);
    EXPECT_EQ(clock->GetDragged(), 0);
    Frame(clock, kFaceX + 100, kFaceY, true);  // far off the grip
    EXPECT_EQ(m_cursor, "hand");
    EXPECT_NEAR(clock->GetHands()[0].value, 3.0f, 0.01f);
    Frame(clock, kFaceX + 100, kFaceY, false);
    EXPECT_EQ(clock->GetDragged(), -1);
    Frame(clock, kFaceX, kFaceY - 100, false);
    EXPECT_NEAR(clock->GetHands()[0].value, 3.0f, 0.01f) << "let go, the hand stays";
}

TEST_F(ClockHandsTest, TheFilledSkipButtonSetsTheTime) {
    HcL4Clock* clock = MakeClock();
    clock->OnClosed();
    EXPECT_TRUE(clock->IsDone());
    EXPECT_TRUE(Record().HasEvent("clock_done"));
    EXPECT_FLOAT_EQ(clock->GetHands()[1].value, 10.0f);
    EXPECT_FALSE(clock->ShowHint());
}

TEST_F(ClockHandsTest, TheHandsSurviveASaveAndLoad) {
    HcL4Clock* clock = MakeClock();
    DragHand(clock, 1, 3.0f);
    EXPECT_EQ(SavedText(), "");  // a drag alone does not write
    clock->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t3.000000 4.000000");
    delete clock;

    clock = MakeClock();
    EXPECT_FLOAT_EQ(clock->GetHands()[0].value, 3.0f);
    EXPECT_FALSE(clock->IsDone());
    delete clock;

    Record().m_variables["__hc_l4_5_clock_state"] = "i\t12.000000 10.000000";
    clock = MakeClock();
    EXPECT_TRUE(clock->IsDone());
    EXPECT_FALSE(Record().HasEvent("clock_done")) << "a loaded solution raises nothing again";
    EXPECT_FALSE(clock->IsMouseOver());
}

TEST_F(ClockHandsTest, ADamagedSaveStartsTheHandsAtNineAndFour) {
    for (const char* text : {"i\tnan 3", "i\t-4 10", "i\t7 99", "i\tnonsense"}) {
        SCOPED_TRACE(text);
        cLogCapture log;
        Record().m_variables["__hc_l4_5_clock_state"] = text;
        HcL4Clock* clock = MakeClock();
        EXPECT_FLOAT_EQ(clock->GetHands()[0].value, 9.0f);
        EXPECT_FLOAT_EQ(clock->GetHands()[1].value, 4.0f);
        delete clock;
        for (const char* name : {"center", "arrow_1", "arrow_2", "hint_1", "hint_2"})
            Remove(name);
    }
}

}  // namespace
