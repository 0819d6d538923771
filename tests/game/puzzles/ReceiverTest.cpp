// The receiver on the bench: click sequences that tune both dials and ones
// that do not (a dial turns back at either end of its range), clicks held
// back while a slider moves, the switch variable, the hint, the state text
// through a save, a rebuilt receiver and a load (damaged saves and a
// receiver missing a slider: ClickPuzzleTest's tables).

#include "game/puzzles/Receiver.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/ClickPuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kSliderLength = kBenchSliderLength;

class ReceiverTest : public ClickPuzzleBenchTest {
protected:
    // Each digit is a click on that dial's part, 1 for the top and 2 for the bottom. The pause of
    // 0.2 s lets the slider come to rest, as a click during its move would be ignored.
    void Turn(HcL5Receiver* receiver, const std::string& clicks) { ClickParts(receiver, clicks, 0.2f); }
    std::string SavedText() { return Record().PeekVariable("__hc_l5_4_receiver_state"); }

    sTimedPlayerScope m_players;
};

TEST_F(ReceiverTest, ThirtyAndFourHundredFiftyTuneIt) {
    // Values reads "value/step" for each dial. The top one starts at 15 and moves by 5, the bottom
    // one at 400 by 25, so three and two clicks give 30 and 450 in whichever order they come.
    // Nineteen clicks on the top dial climb to 70 in eleven and come down to 30 in eight: the step
    // is then -5, yet the dial counts as tuned. Five clicks on the bottom dial reach 500 and turn
    // back to 475.
    const struct {
        std::string clicks;
        const char* values;
        bool tuned;
    } kCases[] = {
        {"11122", "30/5 450/25 ", true},
        {"21211", "30/5 450/25 ", true},
        {"1112", "30/5 425/25 ", false},
        {std::string(12, '1'), "65/-5 400/25 ", false},  // up to 70, then back down
        {std::string(19, '1') + "22", "30/-5 450/25 ", true},
        {"22222", "15/5 475/-25 ", false},
        {"", "15/5 400/25 ", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clicks);
        HcL5Receiver* receiver = MakeReceiver();
        Turn(receiver, c.clicks);
        Wait(receiver, 0.1f);
        EXPECT_EQ(Values(receiver), c.values);
        EXPECT_EQ(receiver->IsDone(), c.tuned);
        EXPECT_EQ(Record().PeekVariable("receiver_done"), c.tuned ? "true" : "");
        delete receiver;
        // The clicks leave a saved state in the record, and the next case's receiver would load it
        // and not start from 15 and 400.
        Record().m_variables.clear();
    }
}

TEST_F(ReceiverTest, ClicksWaitWhileASliderMovesAndItStopsOnTheValue) {
    HcL5Receiver* receiver = MakeReceiver();
    // ClickPart runs just two frames, 1/16 s in all, so the slider is still on its way when the
    // second click comes.
    ClickPart(receiver, 1);
    EXPECT_EQ(receiver->GetMovingDial(), 0);
    ClickPart(receiver, 2);  // ignored: the top slider moves
    EXPECT_EQ(receiver->GetDials()[1].value, 400);
    Wait(receiver, 0.2f);
    EXPECT_EQ(receiver->GetMovingDial(), -1);
    cGameObject* slider = receiver->GetDials()[0].slider;
    // The player's time as a share of the slider's length must match the dial's value as a share
    // of its range, so the picture and the number agree at rest.
    EXPECT_NEAR(TimedPlayerOf(slider)->time / kSliderLength,
                HcL5Receiver::GetFraction(receiver->GetDials()[0]), 1e-4f);
    EXPECT_FALSE(TimedPlayerOf(slider)->playing);
}

TEST_F(ReceiverTest, AtTheTopTheDialTurnsBackWithTurnRightAndSliderLeft) {
    HcL5Receiver* receiver = MakeReceiver();
    // Eleven steps of 5 take the dial from 15 to 70, the top of its range.
    Turn(receiver, std::string(11, '1'));
    EXPECT_EQ(receiver->GetDials()[0].value, 70);
    // A bare click without the pause, so that the animation it started is still the current one
    // when checked.
    ClickPart(receiver, 1);
    EXPECT_EQ(TimedPlayerOf(receiver->GetDials()[0].slider)->current, "slider_left");
    EXPECT_EQ(receiver->GetDials()[0].value, 65);
}

TEST_F(ReceiverTest, SwitchedOffItTakesNoClickAndSavesNothing) {
    HcL5Receiver* receiver = MakeReceiver(true, "1");
    Frame(receiver, ButtonX(1), 20, false);
    // Frame resets the cursor to this name before asking the puzzle, so finding it unchanged means
    // the receiver asked for no cursor of its own.
    EXPECT_EQ(m_cursor, "cursor");
    Turn(receiver, "11122");
    EXPECT_EQ(Values(receiver), "15/5 400/25 ");
    EXPECT_EQ(receiver->GetHintTarget(), nullptr);
    receiver->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t");
}

TEST_F(ReceiverTest, TheHintPointsAtTheTopSelectorThenTheBottomOne) {
    HcL5Receiver* receiver = MakeReceiver();
    EXPECT_EQ(receiver->GetHintTarget(), receiver->GetDials()[0].selector);
    // Three clicks bring the top dial to its goal of 30, which moves the hint on to the bottom
    // one.
    Turn(receiver, "111");
    EXPECT_EQ(receiver->GetHintTarget(), receiver->GetDials()[1].selector);
}

TEST_F(ReceiverTest, SaveRebuildAndLoadKeepTheDials) {
    HcL5Receiver* receiver = MakeReceiver();
    Turn(receiver, "12");
    // The step is stored beside each value, so a dial on its way down keeps its direction after a
    // load. The clicks alone store the text; no save is called here.
    EXPECT_EQ(SavedText(), "i\t20,5,425,25,");
    delete receiver;

    receiver = MakeReceiver();
    EXPECT_EQ(Values(receiver), "20/5 425/25 ");
    // Continues from the loaded values: 20 goes to 30 in two clicks and 425 to 450 in one. The
    // asterisk in the text below marks the solved state.
    Turn(receiver, "112");
    Wait(receiver, 0.1f);
    EXPECT_TRUE(receiver->IsDone());
    EXPECT_EQ(SavedText(), "i\t*,30,5,450,25,");
    delete receiver;

    receiver = MakeReceiver();
    EXPECT_TRUE(receiver->IsDone());
    Frame(receiver, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "cursor");
}

}  // namespace
