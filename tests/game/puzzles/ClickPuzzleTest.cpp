// What the click puzzles share, a row a puzzle: how each reads a damaged save
// back (bounded, refusals logged) and keeps what it did not take in the save,
// and how each built for a fixed number of parts meets a model with another
// count (logged, not hovered, no click taken, no hint).

#include "game/puzzles/ClickPuzzle.h"

#include "engine/scene/GameObject.h"
#include "tests/game/puzzles/ClickPuzzleBench.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class ClickPuzzleTables : public ClickPuzzleBenchTest {
protected:
    // A click puzzle as the tables drive it. `make` takes what its model is
    // given (the valves, rings or fish, the buttons of each castle row, the
    // receiver's sliders as 0 or 2); -1 the model it is built for.
    struct sKind {
        const char* variable;  // where its saved state is kept
        std::function<cClickPuzzle*(int)> make;
        std::function<std::string(cClickPuzzle*)> shown;  // what a load left, as text
        std::function<bool(cClickPuzzle*)> usable;
        // The clicks that solve the model it is built for; true when they
        // were taken (solved, or for the drawer a button enabled).
        std::function<bool(cClickPuzzle*)> solve;
        int row = 0;  // the bench row of its first part
    };
    template <class T>
    static T* As(cClickPuzzle* puzzle) {
        return static_cast<T*>(puzzle);
    }

    sKind Valves() {
        return {"__hc_l10_valves_state", [this](int n) { return MakeValves(n < 0 ? 3 : n); },
                [](cClickPuzzle* p) { return Levels(As<HcL10Valves>(p)); },
                [](cClickPuzzle* p) { return As<HcL10Valves>(p)->IsUsable(); },
                [this](cClickPuzzle* p) {
                    ClickParts(p, "111223", kBenchLampTime + 0.1f);
                    return Record().HasEvent("valve_done");
                }};
    }
    sKind Lock() {
        return {"__l2_octopus_lock_state", [this](int n) { return MakeLock(n < 0 ? 3 : n); },
                [](cClickPuzzle* p) { return Positions(As<HcL2OctopusLock>(p)); },
                [](cClickPuzzle* p) { return As<HcL2OctopusLock>(p)->IsUsable(); },
                [this](cClickPuzzle* p) {
                    ClickParts(p, "1223", kBenchRingTime + 0.1f);
                    return As<HcL2OctopusLock>(p)->IsSolved();
                }};
    }
    sKind Evidence() {
        return {"__hc_l3_evidence_state", [this](int n) { return MakeEvidence(n < 0 ? 3 : n); },
                [](cClickPuzzle* p) {
                    return Pressed(As<HcL3Evidence>(p)) + "/" +
                           std::to_string(As<HcL3Evidence>(p)->GetPresses());
                },
                nullptr, nullptr};
    }
    sKind Table() {
        return {"__hc_l4_4_table_state", [this](int n) { return MakeTable(n < 0 ? 3 : n); },
                [](cClickPuzzle* p) { return Positions(As<HcL4Table>(p)); },
                [](cClickPuzzle* p) { return As<HcL4Table>(p)->IsUsable(); },
                [this](cClickPuzzle* p) {
                    ClickParts(p, "122333", 0.15f);
                    return As<HcL4Table>(p)->IsDone();
                }};
    }
    sKind Panel() {
        return {"__hc_l5_buttons_state", [this](int) { return MakePanel(); },
                [](cClickPuzzle* p) { return Switched(As<HcL5Buttons>(p)); }, nullptr, nullptr};
    }
    sKind Easel() {
        return {"__hc_l7_3_easel_state", [this](int) { return MakeEasel(); },
                [](cClickPuzzle* p) { return Places(As<HcL7Easel>(p)); }, nullptr, nullptr};
    }
    sKind Receiver() {
        return {"__hc_l5_4_receiver_state", [this](int n) { return MakeReceiver(n != 0); },
                [](cClickPuzzle* p) { return Values(As<HcL5Receiver>(p)); },
                [](cClickPuzzle* p) { return As<HcL5Receiver>(p)->IsUsable(); },
                [this](cClickPuzzle* p) {
                    ClickParts(p, "11122", 0.2f);
                    return As<HcL5Receiver>(p)->IsDone();
                }};
    }
    sKind Drawer() {
        return {"__hc_l2_3_castle_state", [this](int n) { return MakeDrawer(n < 0 ? 3 : n); },
                [](cClickPuzzle* p) { return Shown(As<HcL2Castle>(p)); },
                [](cClickPuzzle* p) { return As<HcL2Castle>(p)->IsUsable(); },
                // Its clicks come through its buttons: none may be enabled.
                [](cClickPuzzle* p) { return EnabledClicks(As<HcL2Castle>(p)) > 0; }, 1};
    }

    sTimedPlayerScope m_players;
};

TEST_F(ClickPuzzleTables, DamagedSavesAreBoundedAndLogged) {
    const struct {
        sKind kind;
        const char* saved;
        const char* shown;
        int warnings;  // log lines about the saved state
    } kCases[] = {
        // Out of range and not a number: kept as they were; fields past the parts dropped.
        {Valves(), "i\t5,x,1,2,2,2,2,", "101", 3},
        {Valves(), "i\t*,", "102", 0},
        {Valves(), "i\t,,,,0", "002", 0},
        {Valves(), "i\t-1,2", "122", 1},
        {Drawer(), "i\t2", "2121", 0},  // fewer fields than rows: the others stay
        {Drawer(), "i\t9,x,0,0,0,0,0,", "0100", 3},
        {Drawer(), "i\t-1,,2", "0221", 1},
        // A count past the buttons is refused, extra fields dropped.
        {Evidence(), "i\t9,1,1,1,1,1,1,", "111/0", 2},
        {Evidence(), "i\t1,0,0,1", "001/1", 0},
        {Evidence(), "i\tx", "000/0", 1},
        {Evidence(), "i\t*", "000/0", 0},
        {Table(), "i\t9,0,2,3,3,3,", "442", 3},
        {Table(), "i\t1,x,", "144", 1},
        {Table(), "i\t-2,1", "414", 1},
        {Panel(), "i\t1,1,1,1,1,1,1,1,", "1111", 1},
        {Easel(), "i\t6299999", "62", 1},  // longer than the clips
        {Easel(), "i\t9x", "00", 2},       // two places that are none
        {Easel(), "i\t5", "50", 0},
        // Past the range (the dial named too); extra fields dropped.
        {Receiver(), "i\t90,5,450,25,1,2,3,", "15/5 450/25 ", 3},
        {Receiver(), "i\t30,7,450,-25,", "15/5 450/-25 ", 2},  // a step that is no step of the dial
        {Receiver(), "i\t30", "15/5 400/25 ", 0},              // a value without its step
        {Receiver(), "i\tx,y,450,25", "15/5 450/25 ", 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.kind.variable) + " " + c.saved);
        Record().m_variables[c.kind.variable] = c.saved;
        cLogCapture log;
        cClickPuzzle* puzzle = c.kind.make(-1);
        EXPECT_EQ(c.kind.shown(puzzle), c.shown);
        EXPECT_EQ(log.CountLines(": saved"), c.warnings);
        delete puzzle;
        Record().m_variables.clear();
    }
}

// A save the puzzle cannot take whole (a model with fewer parts, as a later
// build may have, fields past its parts, values it refuses, a puzzle
// switched off) is left as it was when the location is left: what the
// puzzle does not know is the player's. A click that moves the puzzle
// saves the puzzle's own text.
TEST_F(ClickPuzzleTables, ASaveThePuzzleCannotTakeWholeStaysUntilThePuzzleMoves) {
    const struct {
        sKind kind;
        int parts;  // -1: the model it is built for
        const char* saved;
    } kCases[] = {
        {Valves(), 2, "i\t1,0,2,"},   {Valves(), -1, "i\t5,x,1,2,2,2,2,"},   {Table(), 2, "i\t*,1,2,3,"},
        {Drawer(), 2, "i\t2,1,0,1,"}, {Evidence(), -1, "i\t9,1,1,1,1,1,1,"}, {Easel(), -1, "i\t6299999"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.kind.variable) + " " + c.saved);
        Record().m_variables[c.kind.variable] = c.saved;
        cClickPuzzle* puzzle = c.kind.make(c.parts);
        puzzle->OnLeave();
        puzzle->SaveStateVariable();
        EXPECT_EQ(Record().m_variables[c.kind.variable], c.saved);
        delete puzzle;
        Record().m_variables.clear();
    }

    // Switched off, the fish table saves no state of its own.
    Record().m_variables["__hc_l4_4_table_state"] = "i\t1,2,3,";
    HcL4Table* table = MakeTable(3, "false");
    table->SaveStateVariable();
    EXPECT_EQ(Record().m_variables["__hc_l4_4_table_state"], "i\t1,2,3,");
    delete table;
    Record().m_variables.clear();

    // Played, the valves save their own state: the extra field goes.
    Record().m_variables["__hc_l10_valves_state"] = "i\t1,0,2,1,";
    HcL10Valves* valves = MakeValves();
    ClickParts(valves, "1", kBenchLampTime + 0.1f);
    valves->SaveStateVariable();
    EXPECT_EQ(Record().m_variables["__hc_l10_valves_state"], "i\t" + WriteSavedFields(false, {2, 0, 2}));
    delete valves;
    Record().m_variables.clear();
}

TEST_F(ClickPuzzleTables, AModelWithAnotherCountOfPartsDoesNotReact) {
    const struct {
        sKind kind;
        int parts;
        const char* logged;
        int lines;
    } kCases[] = {
        {Valves(), 2, "valves found, the puzzle is built for 3", 1},
        {Valves(), 4, "valves found, the puzzle is built for 3", 1},
        {Lock(), 2, "rings found, the lock is built for 3", 1},
        {Lock(), 4, "rings found, the lock is built for 3", 1},
        {Table(), 2, "fish found, the table is built for 3", 1},
        {Table(), 4, "fish found, the table is built for 3", 1},
        {Receiver(), 0, "it does not react", HcL5Receiver::kDialCount},
        {Drawer(), 2, "buttons, it needs 3", HcL2Castle::kRowCount},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.kind.variable) + " " + std::to_string(c.parts));
        cLogCapture log;
        cClickPuzzle* puzzle = c.kind.make(c.parts);
        EXPECT_EQ(log.CountLines(c.logged), c.lines);
        EXPECT_FALSE(c.kind.usable(puzzle));
        Frame(puzzle, ButtonX(1), 100 * c.kind.row + 20, false);
        EXPECT_EQ(m_cursor, "cursor");
        EXPECT_FALSE(c.kind.solve(puzzle));
        EXPECT_EQ(puzzle->GetHintTarget(), nullptr);
        delete puzzle;
        Record().m_variables.clear();
    }
}

}  // namespace
