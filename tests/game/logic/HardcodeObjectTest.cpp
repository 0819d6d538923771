// The puzzle base: registration with the location's logic, the working
// part's phases and click, and the state text kept in a location variable.

#include "game/logic/HardcodeObject.h"

#include "core/StringIdRegistry.h"
#include "game/logic/DelayManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/RoleSlot.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/logic/VaultLocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class cTestPuzzle : public cHardcodeObject {
public:
    using cHardcodeObject::cHardcodeObject;

    const char* GetTypeName() const override { return "hc_test"; }
    void SaveState(std::string& out) override { out = own; }
    void LoadState(const std::string& text) override { loaded.push_back(text); }
    void OnClosed() override { ++closed; }

    std::string own;
    std::vector<std::string> loaded;
    int closed = 0;
};

// The inventory answer the click handler asks for.
class cFakeInventory : public cInventoryRole {
public:
    cFakeInventory() { InstallRole<cInventoryRole>(this); }
    ~cFakeInventory() override { UninstallRole<cInventoryRole>(this); }
    cFakeInventory(const cFakeInventory&) = delete;
    cFakeInventory& operator=(const cFakeInventory&) = delete;

    bool HasSelectedItem() override { return itemSelected; }
    bool itemSelected = false;
};

// A puzzle outside any location with a working part whose "progress"
// clip lasts one second. The part is a child of the puzzle, so the puzzle's
// update runs the part's clip.
struct sLonePuzzle {
    sTimedPlayerScope players;
    std::unique_ptr<cGameObject> root = std::make_unique<cGameObject>("root", nullptr);
    cTestPuzzle* puzzle = new cTestPuzzle("puzzle", root.get());
    cGameObject* part = new cGameObject("skip", puzzle);

    sLonePuzzle() { GiveClips(part, {{"progress", 1.0f}}); }
    void Run(float dt) { puzzle->Update(dt); }
};

TEST(HardcodeObject, OutsideALocationVariablesAreScratch) {
    sLonePuzzle scene;
    EXPECT_EQ(scene.puzzle->GetLocation(), nullptr);
    EXPECT_TRUE(scene.puzzle->IsClickEnabled());

    std::string& variable = scene.puzzle->GetLocationVariable("door_open");
    EXPECT_TRUE(variable.empty());
    variable = "true";
    EXPECT_TRUE(scene.puzzle->GetLocationVariable("door_open").empty());

    // Nothing was saved anywhere, so the whole (empty) text is the puzzle's.
    scene.puzzle->SaveStateVariable();
    scene.puzzle->RestoreStateVariable();
    ASSERT_EQ(scene.puzzle->loaded.size(), 1u);
    EXPECT_EQ(scene.puzzle->loaded[0], "");
    EXPECT_EQ(scene.puzzle->GetPhase(), eWorkingPhase::Idle);
}

TEST(HardcodeObject, WorkingPartRunsItsProgressThenWaitsForTheClick) {
    cFakeInventory roles;
    sLonePuzzle scene;
    scene.puzzle->SetWorkingPart(scene.part);
    EXPECT_FALSE(scene.part->IsVisible());
    EXPECT_FALSE(scene.part->IsEnabled());

    scene.Run(0.0f);
    EXPECT_EQ(scene.puzzle->GetPhase(), eWorkingPhase::Progress);
    EXPECT_TRUE(scene.part->IsVisible());
    EXPECT_TRUE(TimedPlayerOf(scene.part)->playing);

    // Not clickable while the progress runs.
    scene.part->FireEvent("on_click");
    scene.Run(0.5f);
    EXPECT_EQ(scene.puzzle->GetPhase(), eWorkingPhase::Progress);
    EXPECT_FALSE(scene.part->IsEnabled());

    scene.Run(0.6f);
    EXPECT_EQ(scene.puzzle->GetPhase(), eWorkingPhase::Ended);
    EXPECT_TRUE(scene.part->IsEnabled());

    // An item on the cursor makes the click the item's.
    roles.itemSelected = true;
    scene.part->FireEvent("on_click");
    EXPECT_EQ(scene.puzzle->GetPhase(), eWorkingPhase::Ended);
    EXPECT_EQ(scene.puzzle->closed, 0);

    // Another sender is not the working part.
    roles.itemSelected = false;
    EXPECT_FALSE(scene.puzzle->OnWorkingPartClick(scene.puzzle));
    EXPECT_EQ(scene.puzzle->closed, 0);

    scene.part->FireEvent("on_click");
    EXPECT_EQ(scene.puzzle->GetPhase(), eWorkingPhase::Closed);
    EXPECT_EQ(scene.puzzle->closed, 1);
    EXPECT_FALSE(scene.part->IsVisible());
    scene.part->FireEvent("on_click");
    EXPECT_EQ(scene.puzzle->closed, 1);
}

TEST(HardcodeObject, ClosingWithoutAPartStillEndsThePhases) {
    sLonePuzzle scene;
    scene.puzzle->CloseWorkingPart();
    EXPECT_EQ(scene.puzzle->GetPhase(), eWorkingPhase::Closed);
    EXPECT_TRUE(scene.part->IsVisible());  // never bound: left alone
}

TEST(HardcodeObject, ThePartOutlivingItsPuzzleNoLongerReachesIt) {
    sLonePuzzle scene;
    auto part = std::make_unique<cGameObject>("loose_skip", nullptr);
    scene.puzzle->SetWorkingPart(part.get());
    scene.Run(0.0f);
    scene.Run(0.0f);  // no clip to wait for: straight to the click
    ASSERT_EQ(scene.puzzle->GetPhase(), eWorkingPhase::Ended);
    const cDelegateHandle handler = part->GetEventHandler(StringId("on_click"));
    ASSERT_TRUE(handler);

    scene.root.reset();
    EXPECT_FALSE(handler->Invoke(part.get()));
}

// A puzzle in the vault with a working part whose "progress" lasts 1 s.
class PuzzleInVaultTest : public VaultLocationTest {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        puzzle = new cTestPuzzle("puzzle", room);
        part = new cGameObject("skip", puzzle);
        GiveClips(part, {{"progress", 1.0f}});
    }

    std::string& StateVariable() { return Record().m_variables["__hc_test_state"]; }

    sTimedPlayerScope players;
    cTestPuzzle* puzzle = nullptr;
    cGameObject* part = nullptr;
};

TEST_F(PuzzleInVaultTest, RegistersWithItsLocationUntilDeleted) {
    EXPECT_EQ(puzzle->GetLocation(), location);
    EXPECT_EQ(location->GetLogic().GetPuzzles().count(puzzle), 1u);
    auto* second = new cTestPuzzle("second", lamp);
    EXPECT_EQ(location->GetLogic().GetPuzzles().size(), 2u);

    delete puzzle;
    puzzle = nullptr;
    EXPECT_EQ(location->GetLogic().GetPuzzles().count(second), 1u);
    EXPECT_EQ(location->GetLogic().GetPuzzles().size(), 1u);
}

TEST_F(PuzzleInVaultTest, LocationVariablesLiveInTheRecord) {
    puzzle->GetLocationVariable("door_open") = "true";
    EXPECT_EQ(Record().PeekVariable("door_open"), "true");
    EXPECT_EQ(puzzle->GetStateVariableName(), "__hc_test_state");
}

TEST_F(PuzzleInVaultTest, StateTextRestoresPhaseProgressAndPuzzleText) {
    struct Case {
        const char* text;
        eWorkingPhase phase;  // from Ended before the restore
        bool partVisible;
        bool partEnabled;
        float progress;  // from 0.25 before the restore
        const char* loaded;
    };
    const Case kCases[] = {
        {"c\tpuzzle text", eWorkingPhase::Closed, false, true, 0.25f, "puzzle text"},
        {"p0.500000\t", eWorkingPhase::Progress, true, false, 0.5f, ""},
        {"p7\tx", eWorkingPhase::Progress, true, false, 1.0f, "x"},  // a damaged save
        {"p-2\t", eWorkingPhase::Progress, true, false, 0.0f, ""},   // the same below
        {"p\t", eWorkingPhase::Progress, true, false, 0.25f, ""},    // progress kept
        {"i\tv", eWorkingPhase::Idle, false, false, 0.25f, "v"},
        {"e\t1,2", eWorkingPhase::Ended, true, true, 0.25f, "1,2"},
        {"x\tabc", eWorkingPhase::Ended, true, true, 0.25f, "abc"},  // unknown word
        {"\tabc", eWorkingPhase::Ended, true, true, 0.25f, "abc"},   // no word
        {"no tab here", eWorkingPhase::Ended, true, true, 0.25f, "no tab here"},
        {"", eWorkingPhase::Ended, true, true, 0.25f, ""},
    };
    for (const Case& c : kCases) {
        // Ended, with the progress at a quarter.
        StateVariable() = "p0.25\t";
        puzzle->RestoreStateVariable();
        StateVariable() = "e\t";
        puzzle->RestoreStateVariable();
        puzzle->SetWorkingPart(part);
        puzzle->loaded.clear();

        StateVariable() = c.text;
        puzzle->RestoreStateVariable();
        EXPECT_EQ(puzzle->GetPhase(), c.phase) << c.text;
        EXPECT_FLOAT_EQ(puzzle->GetProgress(), c.progress) << c.text;
        EXPECT_EQ(part->IsVisible(), c.partVisible) << c.text;
        EXPECT_EQ(part->IsEnabled(), c.partEnabled) << c.text;
        ASSERT_EQ(puzzle->loaded.size(), 1u) << c.text;
        EXPECT_EQ(puzzle->loaded[0], c.loaded) << c.text;
    }
}

TEST_F(PuzzleInVaultTest, HalfwayProgressRunsOnToTheClick) {
    StateVariable() = "p0.500000\t";
    puzzle->RestoreStateVariable();
    puzzle->SetWorkingPart(part);
    EXPECT_NEAR(TimedPlayerOf(part)->time, 0.5f, 1e-5f);
    EXPECT_TRUE(TimedPlayerOf(part)->playing);

    puzzle->Update(0.3f);
    EXPECT_EQ(puzzle->GetPhase(), eWorkingPhase::Progress);
    puzzle->Update(0.3f);
    EXPECT_EQ(puzzle->GetPhase(), eWorkingPhase::Ended);
    EXPECT_TRUE(part->IsEnabled());
}

TEST_F(PuzzleInVaultTest, SavedTextIsThePhaseWordATabAndThePuzzleText) {
    puzzle->own = "v";
    puzzle->SaveStateVariable();
    EXPECT_EQ(StateVariable(), "i\tv");

    puzzle->SetWorkingPart(part);
    puzzle->Update(0.0f);
    puzzle->Update(0.5f);
    puzzle->own.clear();
    puzzle->SaveStateVariable();
    EXPECT_EQ(StateVariable(), "p0.500000\t");

    puzzle->Update(0.6f);
    puzzle->SaveStateVariable();
    EXPECT_EQ(StateVariable(), "e\t");
    puzzle->CloseWorkingPart();
    puzzle->SaveStateVariable();
    EXPECT_EQ(StateVariable(), "c\t");
}

// A saved text that says more than the puzzle takes of it (here the puzzle
// keeps "known" of "known,more") stays as it was while the puzzle stands
// where the text left it; the first change saved replaces it, and from then
// on every save writes the puzzle's own text.
TEST_F(PuzzleInVaultTest, ASavedTextThePuzzleDoesNotTakeWholeStaysUntilThePuzzleMoves) {
    struct sStep {
        const char* own;  // how the puzzle stands
        bool close;       // the working part is closed first
        const char* saved;
    };
    const sStep kSteps[] = {
        {"known", false, "e\tknown,more"}, {"known", false, "e\tknown,more"}, {"moved", false, "e\tmoved"},
        {"known", false, "e\tknown"},      {"known", true, "c\tknown"},
    };
    StateVariable() = "e\tknown,more";
    puzzle->own = "known";
    puzzle->RestoreStateVariable();
    for (const sStep& step : kSteps) {
        puzzle->own = step.own;
        if (step.close)
            puzzle->CloseWorkingPart();
        puzzle->SaveStateVariable();
        EXPECT_EQ(StateVariable(), step.saved) << step.own;
    }

    // A text the puzzle writes back the same is taken whole: nothing to keep.
    StateVariable() = "i\tknown";
    puzzle->RestoreStateVariable();
    puzzle->own = "moved";
    puzzle->SaveStateVariable();
    EXPECT_EQ(StateVariable(), "i\tmoved");
}

TEST_F(PuzzleInVaultTest, ClickingThePartAwayFadesItThroughTheLocation) {
    cFakeInventory roles;
    StateVariable() = "e\t";
    puzzle->RestoreStateVariable();
    puzzle->SetWorkingPart(part);

    roles.itemSelected = true;
    part->FireEvent("on_click");
    EXPECT_EQ(puzzle->GetPhase(), eWorkingPhase::Ended);
    EXPECT_FALSE(location->GetDelayManager().IsFading(part));

    roles.itemSelected = false;
    part->FireEvent("on_click");
    EXPECT_EQ(puzzle->GetPhase(), eWorkingPhase::Closed);
    EXPECT_EQ(puzzle->closed, 1);
    EXPECT_TRUE(location->GetDelayManager().IsFadingOut(part));
    location->GetDelayManager().Update(0.02f);
    EXPECT_FALSE(part->IsVisible());
    EXPECT_EQ(LastCommands(2), "room.puzzle.skip 6:false, room.puzzle.skip 4:0.000000");
}

}  // namespace
