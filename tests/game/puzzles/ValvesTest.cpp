// The valves on the bench: click sequences that reach the targets and ones
// that do not, clicks held back while a lamp turns, the hint, the state text
// through a save, a rebuilt puzzle and a load (damaged saves and a model
// with the wrong number of valves: ClickPuzzleTest's tables).

#include "game/puzzles/Valves.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/ClickPuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kLampTime = kBenchLampTime;

class ValvesTest : public ClickPuzzleBenchTest {
protected:
    // Each digit a click on that valve, then the lamp's time.
    void Turn(HcL10Valves* valves, const std::string& clicks) {
        ClickParts(valves, clicks, kLampTime + 0.1f);
    }
    std::string SavedText() { return Record().PeekVariable("__hc_l10_valves_state"); }

    sTimedPlayerScope m_players;
};

TEST_F(ValvesTest, TheTargetsOpenTheValvesAndNothingElseDoes) {
    const struct {
        const char* clicks;
        const char* levels;
        bool solved;
    } kCases[] = {
        {"111223", "021", true},   {"322111", "021", true},   {"333111223", "021", true},
        {"11223", "121", false},   {"1111223", "121", false}, {"", "102", false},
        {"3311122", "020", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clicks);
        HcL10Valves* valves = MakeValves();
        Turn(valves, c.clicks);
        EXPECT_EQ(Levels(valves), c.levels);
        EXPECT_EQ(valves->GetTurnPhase() == HcL10Valves::phSolved, c.solved);
        EXPECT_EQ(Record().HasEvent("valve_done"), c.solved);
        delete valves;
        Record().RemoveEvent("valve_done");
        Record().m_variables.clear();
    }
}

TEST_F(ValvesTest, ClicksWaitForTheLampAndStopOnceSolved) {
    HcL10Valves* valves = MakeValves();
    ClickPart(valves, 1);
    ClickPart(valves, 1);  // the lamp still turns: ignored
    EXPECT_EQ(valves->GetTurnPhase(), HcL10Valves::phTurning);
    Frame(valves, ButtonX(2), 20, false);
    EXPECT_EQ(m_cursor, "cursor") << "not hovered while a lamp turns";
    Wait(valves, kLampTime + 0.1f);
    EXPECT_EQ(Levels(valves), "202");
    Frame(valves, ButtonX(2), 20, false);
    EXPECT_EQ(m_cursor, "finger");

    Turn(valves, "11223");
    EXPECT_EQ(valves->GetTurnPhase(), HcL10Valves::phSolved);
    Turn(valves, "1");
    EXPECT_EQ(Levels(valves), "021");
    EXPECT_EQ(valves->GetHintTarget(), nullptr);
    EXPECT_FALSE(valves->ShowHint());
}

TEST_F(ValvesTest, TheHintPointsAtTheFirstValveOffItsTarget) {
    HcL10Valves* valves = MakeValves();
    EXPECT_EQ(valves->GetHintTarget(), valves->GetValves()[0].area);
    Turn(valves, "111");
    EXPECT_EQ(valves->GetHintTarget(), valves->GetValves()[1].area);
    Turn(valves, "22");
    EXPECT_EQ(valves->GetHintTarget(), valves->GetValves()[2].area);
}

TEST_F(ValvesTest, SaveRebuildAndLoadKeepTheLevels) {
    HcL10Valves* valves = MakeValves();
    valves->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t1,0,2,");
    Turn(valves, "22");
    valves->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t1,2,2,");
    delete valves;

    valves = MakeValves();
    EXPECT_EQ(Levels(valves), "122");
    Turn(valves, "1113");
    EXPECT_EQ(valves->GetTurnPhase(), HcL10Valves::phSolved);
    valves->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t*,0,2,1,");
    delete valves;
    Record().RemoveEvent("valve_done");

    valves = MakeValves();
    EXPECT_EQ(valves->GetTurnPhase(), HcL10Valves::phSolved);
    EXPECT_EQ(Levels(valves), "021");
    Wait(valves, 0.2f);
    EXPECT_FALSE(Record().HasEvent("valve_done")) << "a loaded solution raises nothing again";
}

}  // namespace
