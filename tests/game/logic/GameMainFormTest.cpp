// The game screen: its first location, the switch from one location to
// another through the load states (with a save each time the old location
// has gone), leaving the game screen, and when the game logic is blocked.
// Locations are small scenes and scripts written by the test, played in the
// fake script world's profile; the object tree runs frame by frame.

#include "engine/app/TestSwitches.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/FormCache.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/TutorialRole.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/PhraseBubble.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/ScreenTransition.h"
#include "game/script/ScriptCache.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The load states the screen went through, each noted once as it changes.
class cStateTrail {
public:
    void Note(int state) {
        if (states.empty() || states.back() != state)
            states.push_back(state);
    }
    std::vector<int> states;
};

// Records each save with the screen's load state and the profile's current
// location at that moment.
class cRecordingSaveHook : public cProfileSaveHook {
public:
    cRecordingSaveHook(cStateTrail& trail, cGameProfile& profile) : m_trail(trail), m_profile(profile) {
        SetProfileSaveHook(this);
    }
    ~cRecordingSaveHook() override { SetProfileSaveHook(nullptr); }
    cRecordingSaveHook(const cRecordingSaveHook&) = delete;
    cRecordingSaveHook& operator=(const cRecordingSaveHook&) = delete;

    bool SaveCurrentProfile() override {
        if (GameMainForm* game = GetGameMainForm())
            m_trail.Note(game->GetLoadState());
        savedLocations.push_back(m_profile.GetCurrentLocation());
        return true;
    }

    std::vector<std::string> savedLocations;

private:
    cStateTrail& m_trail;
    cGameProfile& m_profile;
};

// A transition that takes a number of frames to capture the screen.
class cSlowTransition : public cScreenTransition {
public:
    cSlowTransition() { SetScreenTransition(this); }
    ~cSlowTransition() override { SetScreenTransition(nullptr); }
    cSlowTransition(const cSlowTransition&) = delete;
    cSlowTransition& operator=(const cSlowTransition&) = delete;

    void BeginWithModel(cGameForm* /*form*/, const std::string& model) override {
        models.push_back(model);
        m_framesLeft = captureFrames;
    }
    bool IsIdle() const override { return m_framesLeft == 0; }
    bool IsCaptured() const override { return m_framesLeft == 0; }
    // From the frame after the one that asked for the picture, when it holds
    // one at all.
    bool HasPicture() const override { return holdsPicture && m_framesLeft < captureFrames; }
    // One frame of the transition.
    void Step() {
        if (m_framesLeft > 0)
            --m_framesLeft;
    }

    int captureFrames = 3;
    bool holdsPicture = false;
    std::vector<std::string> models;

private:
    int m_framesLeft = 0;
};

// A panel with its inventory and cursor, whose answers the test sets.
class cFakePanel : public cGamePanelLink, public cInventoryRole, public cCursorRole {
public:
    cFakePanel() {
        InstallRole<cGamePanelLink>(this);
        InstallRole<cInventoryRole>(this);
        InstallRole<cCursorRole>(this);
    }
    ~cFakePanel() override {
        UninstallRole<cGamePanelLink>(this);
        UninstallRole<cInventoryRole>(this);
        UninstallRole<cCursorRole>(this);
    }
    cFakePanel(const cFakePanel&) = delete;
    cFakePanel& operator=(const cFakePanel&) = delete;

    bool IsAnyItemFlying() const override { return itemFlying; }
    bool IsMenuOpen() override { return menuOpen; }
    bool IsSystemCursorShown() const override { return systemCursorOn; }
    bool IsClickPenaltyActive() const override { return penalty; }
    void SetEnabled(bool enabled) override { this->enabled = enabled; }
    void Appear(bool atOnce) override { moves.push_back(atOnce ? "appear at once" : "appear"); }
    void Disappear(bool atOnce) override { moves.push_back(atOnce ? "disappear at once" : "disappear"); }
    void AddHotObject(cGameObject* object) override { hot.push_back(object); }
    void RemoveHotObject(cGameObject* object) override { std::erase(hot, object); }
    void SetToolTip(const std::u16string& caption) override { tooltip = caption; }

    std::u16string tooltip;
    bool itemFlying = false;
    bool menuOpen = false;
    bool systemCursorOn = true;
    bool penalty = false;
    bool enabled = true;
    std::vector<std::string> moves;
    std::vector<cGameObject*> hot;
};

// Mini-games are plain forms here.
class cPlainMinigames : public cFormCacheFactory {
public:
    cPlainMinigames() { SetFormCacheFactory(this); }
    ~cPlainMinigames() override { SetFormCacheFactory(nullptr); }
    cPlainMinigames(const cPlainMinigames&) = delete;
    cPlainMinigames& operator=(const cPlainMinigames&) = delete;

    cGameForm* CreatePopupForm(const std::string&, cGameObject*) override { return nullptr; }
    cGameForm* CreateEffectForm(const std::string&, cGameObject*) override { return nullptr; }
    cGameForm* CreateMinigameForm(const std::string& name, cGameObject* parent) override {
        return new cGameForm(name, parent);
    }
    void ReleaseEffectResources(cGameForm&) override {}
};

// Scenes, each with a script that starts at "startup":
//   lobby   a hall with a "door" to the yard and a "bench"
//   yard    the garden outside with a "gate" back and a "tree"
//   toyvault  the vault of toys, with its own panel rule
//   the chapter's first location, a "porch"
class GameMainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("lobby.rscene", R"(<scene><object name="door"/><object name="bench"/></scene>)");
        m_folder.WriteFile("yard.rscene", R"(<scene><object name="gate"/><object name="tree"/></scene>)");
        m_folder.WriteFile("toyvault.rscene", R"(<scene><object name="shelf"/></scene>)");
        m_folder.WriteFile(std::string(kDefaultStartLocation) + ".rscene",
                           R"(<scene><object name="porch"/></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        AddScripts();
        // The tree exists before any screen is built, as in the game.
        GetObjectManager();
    }

    void TearDown() override {
        delete cObjectManager::Instance();
        cScriptCache::Get()->Clear();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    static void AddScripts() {
        for (const char* name : {"lobby", "yard", "toyvault", kDefaultStartLocation}) {
            const std::string text = R"(<script><state name="startup"/></script>)";
            cXmlDocument document;
            ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), name));
            cScriptCache::Get()->AddScript(name, document);
        }
    }

    // The game screen as the navigator makes it: built detached, attached
    // at the next frame, then shown.
    GameMainForm* StartGame(const std::string& location) {
        if (!location.empty())
            world.profile.SetCurrentLocation(location);
        auto* game = new GameMainForm(GameMainForm::kObjectName, nullptr);
        Attach(game);
        return game;
    }

    void Attach(GameMainForm* game) {
        GetObjectManager()->QueueAttach(game, GetObjectManager()->GetRoot(), cDelegateHandle());
        Frame();
        game->OnScreenAttached();
        game->Show();
    }

    // One frame of the tree; the transition steps first, as it draws over
    // the frame before.
    void Frame() {
        transition.Step();
        GetObjectManager()->Update(kFrame);
        if (GameMainForm* game = GetGameMainForm())
            trail.Note(game->GetLoadState());
    }

    // Frames until the screen reaches the state (at most count).
    bool RunUntil(GameMainForm& game, int state, int count = 50) {
        for (int i = 0; i < count && game.GetLoadState() != state; ++i)
            Frame();
        return game.GetLoadState() == state;
    }

    // Frames until the pending switch is done and the screen runs again.
    bool FinishSwitch(GameMainForm& game, int count = 50) {
        for (int i = 0;
             i < count && (!game.GetPendingLocation().empty() || game.GetLoadState() != glsRunning); ++i)
            Frame();
        return game.GetPendingLocation().empty() && game.GetLoadState() == glsRunning;
    }

    // Asks for the yard and notes, frame by frame from the switch's first
    // frame, whether the lobby is shown, while it is the screen's location.
    std::vector<bool> LobbyShownWhileLeaving(GameMainForm& game) {
        // By name: the yard's form may take the lobby's memory.
        auto lobby = [&game] {
            cLocationForm* form = game.GetLocationForm();
            return form && form->GetName() == "lobby" ? form : nullptr;
        };
        std::vector<bool> shown;
        GetRole<cScreenFlowRole>().SwitchLocation("yard", "", false);
        for (int i = 0; i < 20 && lobby(); ++i) {
            Frame();
            if (cLocationForm* form = lobby())
                shown.push_back(form->IsVisible());
        }
        return shown;
    }

    int SwitchTimeLines() const {
        int lines = 0;
        for (const std::string& line : log.Lines())
            if (line.find("Switch time : ") != std::string::npos)
                ++lines;
        return lines;
    }

    static constexpr float kFrame = 0.05f;

    cLogCapture log;
    cFakeScriptWorld world;
    cStateTrail trail;
    cRecordingSaveHook saves{trail, world.profile};
    cSlowTransition transition;
    cFakePanel panel;

private:
    cTempFolder m_folder;
};

TEST_F(GameMainFormTest, TheFirstLocationIsStartedAndShownWhenTheScreenIsShown) {
    GameMainForm* game = StartGame("lobby");
    EXPECT_EQ(GetGameMainForm(), game);
    EXPECT_EQ(&GetRole<cScreenFlowRole>(), game);
    cLocationForm* lobby = game->GetLocationForm();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetName(), "lobby");
    EXPECT_TRUE(lobby->IsInitialised());
    EXPECT_EQ(game->GetActiveLocationForm(), lobby);
    EXPECT_EQ(game->GetLoadState(), glsRunning);
    EXPECT_EQ(world.Peek("global.location"), "lobby");
    EXPECT_EQ(SwitchTimeLines(), 1);
    // Showing the first location is no switch: nothing is saved.
    EXPECT_TRUE(saves.savedLocations.empty());
    Frame();
    EXPECT_EQ(lobby->GetParent(), GetObjectManager()->GetRoot()) << "the location entered the tree";
    EXPECT_NE(game->GetMusicManager(), nullptr);
}

TEST_F(GameMainFormTest, ASwitchRunsThroughTheLoadStatesAndSavesOnceTheOldLocationHasGone) {
    GameMainForm* game = StartGame("lobby");
    trail.states.clear();
    trail.Note(game->GetLoadState());

    GetRole<cScreenFlowRole>().SetTooltip(u"Down the stair");
    GetRole<cScreenFlowRole>().SwitchLocation("yard", "page_turn", false);
    EXPECT_EQ(game->GetPendingLocation(), "yard");
    EXPECT_FALSE(panel.enabled) << "the panel takes no clicks during the switch";
    EXPECT_EQ(panel.tooltip, u"")
        << "the caption of the place left stays behind with it (a movie may follow)";
    EXPECT_EQ(world.Peek("global.location"), "yard");
    ASSERT_TRUE(FinishSwitch(*game));
    ASSERT_NE(game->GetLocationForm(), nullptr);
    EXPECT_EQ(game->GetLocationForm()->GetName(), "yard");

    // running, transition begun (held while the transition captures), the
    // old location closing, gone (the save), the new one shown, running.
    const std::vector<int> expected = {glsRunning, glsTransitionBegun, glsShowing, glsLocationGone,
                                       glsRunning};
    EXPECT_EQ(trail.states, expected);
    EXPECT_EQ(transition.models, std::vector<std::string>{"page_turn"});
    EXPECT_EQ(saves.savedLocations, std::vector<std::string>{"yard"})
        << "the save records the location the game resumes at";
    EXPECT_EQ(world.profile.GetCurrentLocation(), "yard");
    EXPECT_EQ(SwitchTimeLines(), 2);
    EXPECT_TRUE(panel.enabled);
    EXPECT_EQ(world.Peek("global.logic_freezed"), "true");
    EXPECT_TRUE(game->GetLocationForm()->IsInitialised());
}

// Once the transition shows the old picture in front of the location being
// left, that location is no longer drawn; a transition without a picture
// (a cut) leaves it on screen until it goes. The new place is shown whole.
TEST_F(GameMainFormTest, TheLocationLeftIsHiddenBehindTheTransitionsPicture) {
    transition.holdsPicture = true;
    GameMainForm* game = StartGame("lobby");
    EXPECT_EQ(LobbyShownWhileLeaving(*game), (std::vector<bool>{true, false, false, false}))
        << "drawn in the frame that takes the picture only";
    ASSERT_TRUE(FinishSwitch(*game));
    ASSERT_NE(game->GetLocationForm(), nullptr);
    EXPECT_TRUE(game->GetLocationForm()->IsVisible());
}

TEST_F(GameMainFormTest, ACutLeavesTheLocationOnScreenUntilItGoes) {
    GameMainForm* game = StartGame("lobby");
    EXPECT_EQ(LobbyShownWhileLeaving(*game), (std::vector<bool>{true, true, true, true}));
    ASSERT_TRUE(FinishSwitch(*game));
    ASSERT_NE(game->GetLocationForm(), nullptr);
    EXPECT_TRUE(game->GetLocationForm()->IsVisible());
}

TEST_F(GameMainFormTest, SwitchingToTheYardAndBackKeepsEachLocationsRecord) {
    GameMainForm* game = StartGame("lobby");
    game->GetLocationForm()->GetRecord()->m_variables["visited"] = "1";

    const char* const kRoute[] = {"yard", "lobby", "yard"};
    for (const char* target : kRoute) {
        ASSERT_TRUE(game->RequestLocation(target, "")) << target;
        ASSERT_TRUE(FinishSwitch(*game)) << target;
        cLocationForm* location = game->GetLocationForm();
        ASSERT_NE(location, nullptr) << target;
        EXPECT_EQ(location->GetName(), target);
        EXPECT_TRUE(location->IsInitialised()) << target;
        EXPECT_FALSE(game->IsSwitchingLocation()) << target;
        // The old form has gone from the tree: one location at a time.
        int locations = 0;
        for (cGameObject* child : GetObjectManager()->GetRoot()->GetNode().GetChildren())
            if (dynamic_cast<cLocationForm*>(child))
                ++locations;
        Frame();
        EXPECT_LE(locations, 1) << target;
    }
    EXPECT_EQ(saves.savedLocations, (std::vector<std::string>{"yard", "lobby", "yard"}));
    EXPECT_EQ(SwitchTimeLines(), 4);
    const LocationFormProfile* lobby = world.profile.FindLocationProfile("lobby");
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->PeekVariable("visited"), "1") << "the lobby's record outlived its forms";
}

TEST_F(GameMainFormTest, ASwitchToAPlaceThatCannotBeBuiltIsRefusedBeforeAnythingChanges) {
    GameMainForm* game = StartGame("lobby");
    cLocationForm* lobby = game->GetLocationForm();
    // Not built yet, not a plain name, no name at all.
    const char* const kNames[] = {"lighthouse", "../yard", "yard.rscene", ""};
    for (const char* name : kNames) {
        EXPECT_FALSE(GetRole<cScreenFlowRole>().SwitchLocation(name, "", false)) << name;
        EXPECT_FALSE(game->RequestLocation(name, "")) << name;
        EXPECT_TRUE(log.Contains("location \"" + std::string(name) + "\" cannot be built")) << name;
        EXPECT_TRUE(game->GetPendingLocation().empty()) << name;
        EXPECT_TRUE(panel.enabled) << name;
        EXPECT_FALSE(game->IsLogicBlocked()) << name;
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(game->GetLoadState(), glsRunning) << name;
        EXPECT_EQ(game->GetLocationForm(), lobby) << name << ": the player stays";
        EXPECT_EQ(world.Peek("global.location"), "lobby") << name;
        EXPECT_EQ(world.profile.GetCurrentLocation(), "lobby") << name;
    }
    EXPECT_TRUE(saves.savedLocations.empty()) << "nothing changed, nothing is saved";
    ASSERT_TRUE(game->RequestLocation("yard", "")) << "a place that exists still opens";
    ASSERT_TRUE(FinishSwitch(*game));
    EXPECT_EQ(saves.savedLocations, std::vector<std::string>{"yard"});
}

TEST_F(GameMainFormTest, ASavedPlaceThatCannotBeBuiltResumesAtTheNewestGoodOne) {
    struct Case {
        std::vector<std::string> walked;  // the last is the saved place
        const char* resumed;
    };
    const Case kCases[] = {
        {{"lobby", "yard", "lighthouse"}, "yard"},
        {{"yard", "lobby", "gone", "lighthouse"}, "lobby"},
        {{"lighthouse"}, kDefaultStartLocation},
        {{"yard"}, "yard"},
    };
    for (const Case& c : kCases) {
        world.profile.m_locationHistory.Clear();
        for (const std::string& place : c.walked)
            world.profile.SetCurrentLocation(place);
        GameMainForm* game = StartGame("");
        cLocationForm* location = game->GetLocationForm();
        ASSERT_NE(location, nullptr) << c.resumed;
        EXPECT_EQ(location->GetName(), c.resumed);
        EXPECT_TRUE(location->IsInitialised()) << c.resumed;
        EXPECT_EQ(game->GetLoadState(), glsRunning) << c.resumed;
        EXPECT_EQ(world.profile.GetCurrentLocation(), c.resumed)
            << "the profile no longer names the lost place";
        delete location;
        delete game;
        Frame();
    }
}

TEST_F(GameMainFormTest, ASwitchWaitsForAFlyingItemAndRefusesFurtherRequests) {
    GameMainForm* game = StartGame("lobby");
    panel.itemFlying = true;
    ASSERT_TRUE(game->RequestLocation("yard", ""));
    EXPECT_FALSE(game->RequestLocation("lobby", "")) << "a switch is pending";
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(game->GetLoadState(), glsRunning);
    EXPECT_EQ(game->GetLocationForm()->GetName(), "lobby");

    panel.itemFlying = false;
    Frame();
    EXPECT_EQ(game->GetLoadState(), glsTransitionBegun);
    EXPECT_FALSE(game->RequestLocation("lobby", "")) << "the screen is busy";
    ASSERT_TRUE(FinishSwitch(*game));
    EXPECT_EQ(game->GetLocationForm()->GetName(), "yard");
    EXPECT_TRUE(game->RequestLocation("lobby", ""));
}

TEST_F(GameMainFormTest, AToyVaultSwitchCarriesTheMusicAndKeepsTheResumeLocation) {
    GameMainForm* game = StartGame("lobby");
    world.profile.GetVariable("lobby.music") = "lobby_theme";
    game->SwitchLocation("toyvault", "");
    EXPECT_EQ(world.Peek("toyvault.music"), "lobby_theme");
    EXPECT_EQ(world.Peek("global.location"), "lobby");
}

TEST_F(GameMainFormTest, EnteringTheToyVaultHidesThePanelOnTheFirstVisitOnly) {
    struct Case {
        const char* first;
        const char* move;
        bool shown;
    };
    // Before the switch the panel is remembered hidden while the profile
    // wants it shown, so the vault's own rule decides what moves.
    const Case kCases[] = {
        {"1", "disappear", false},
        {"0", "appear at once", true},
    };
    GameMainForm* game = StartGame("lobby");
    for (const Case& c : kCases) {
        game->SetPanelVisible(false, true);
        world.profile.SetSysPanel(true);
        world.profile.GetVariable("toyvault.first") = c.first;
        panel.moves.clear();
        ASSERT_TRUE(game->RequestLocation("toyvault", "")) << c.first;
        ASSERT_TRUE(FinishSwitch(*game)) << c.first;
        EXPECT_EQ(panel.moves, std::vector<std::string>{c.move}) << c.first;
        EXPECT_EQ(game->IsPanelShown(), c.shown) << c.first;
        EXPECT_EQ(world.profile.HasSysPanel(), c.shown) << c.first;
        ASSERT_TRUE(game->RequestLocation("lobby", ""));
        ASSERT_TRUE(FinishSwitch(*game));
    }
    EXPECT_EQ(world.Peek("global.location"), "lobby");
}

TEST_F(GameMainFormTest, ShowingThePanelPutsTheKeptActiveAreasBackAtTheCursor) {
    GameMainForm* game = StartGame("lobby");
    cLocationForm* lobby = game->GetLocationForm();
    ASSERT_NE(lobby, nullptr);
    cGameObject* door = lobby->FindSceneObject("door");
    ASSERT_TRUE(lobby->AddActiveArea("door"));
    ASSERT_EQ(world.profile.m_activeAreas.size(), 1u);
    // The panel coming up lets go of what moved with the cursor (the panel's
    // own business); what the profile keeps is marked again.
    panel.hot.clear();
    game->SetPanelVisible(false, true);
    EXPECT_TRUE(panel.hot.empty());
    game->SetPanelVisible(true, true);
    EXPECT_EQ(panel.hot, std::vector<cGameObject*>{door});
    EXPECT_EQ(world.profile.m_activeAreas.size(), 1u);
}

TEST_F(GameMainFormTest, HidingThePanelClosesAnOpenDiaryOnce) {
    struct cOpenDiary : cOverlay {
        bool IsOverlayOpen() const override { return open; }
        void CloseOverlay() override {
            open = false;
            ++closes;
        }
        bool open = false;
        int closes = 0;
    } diary;
    RegisterOverlay(eOverlay::Diary, &diary);
    GameMainForm* game = StartGame("lobby");
    game->SetPanelVisible(true, true);
    diary.open = true;
    game->SetPanelVisible(false, false);
    EXPECT_FALSE(diary.open) << "the diary lies on the panel's book";
    EXPECT_EQ(diary.closes, 1);
    diary.open = true;
    game->SetPanelVisible(false, false);
    EXPECT_TRUE(diary.open) << "a panel already hidden closes nothing";
    UnregisterOverlay(eOverlay::Diary, &diary);
}

TEST_F(GameMainFormTest, LeavingTheGameClosesTheLocationSavesAndFinishes) {
    GameMainForm* game = StartGame("lobby");
    trail.states.clear();
    trail.Note(game->GetLoadState());
    game->Leave();
    ASSERT_TRUE(RunUntil(*game, glsFinished));
    // Shutting down lasts no frame without a cut-scene to wait for: the
    // frame that removes the location also finishes.
    const std::vector<int> expected = {glsRunning, glsTransitionBegun, glsShowing, glsFinished};
    EXPECT_EQ(trail.states, expected);
    EXPECT_EQ(saves.savedLocations, std::vector<std::string>{"lobby"});
    EXPECT_EQ(game->GetLocationForm(), nullptr);
    EXPECT_EQ(game->GetMusicManager(), nullptr);
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(GameMainFormTest, LeavingWithoutALocationShutsDownAtOnce) {
    // The profile names no location: the screen shows none.
    GameMainForm* game = StartGame("");
    EXPECT_EQ(game->GetLocationForm(), nullptr);
    EXPECT_GE(log.ErrorCount(), 1);
    game->Leave();
    EXPECT_EQ(game->GetLoadState(), glsShuttingDown);
    Frame();
    EXPECT_EQ(game->GetLoadState(), glsFinished);
    EXPECT_TRUE(saves.savedLocations.empty());
}

TEST_F(GameMainFormTest, AScreenWithoutALocationGoesStraightToTheRequestedOne) {
    GameMainForm* game = StartGame("");
    ASSERT_EQ(game->GetLocationForm(), nullptr);
    ASSERT_TRUE(game->RequestLocation("yard", ""));
    ASSERT_TRUE(FinishSwitch(*game, 5));
    ASSERT_NE(game->GetLocationForm(), nullptr);
    EXPECT_EQ(game->GetLocationForm()->GetName(), "yard");
    EXPECT_EQ(saves.savedLocations, std::vector<std::string>{"yard"});
}

TEST_F(GameMainFormTest, LogicIsBlockedByEachModalPartOfTheScreen) {
    cPlainMinigames minigames;
    GameMainForm* game = StartGame("lobby");
    Frame();
    ASSERT_FALSE(game->IsLogicBlocked());

    struct Case {
        const char* what;
        bool cFakePanel::*flag;
        bool value;
    };
    const Case kCases[] = {
        {"the in-game menu is open", &cFakePanel::menuOpen, true},
        {"the system cursor is off", &cFakePanel::systemCursorOn, false},
        {"the click penalty runs", &cFakePanel::penalty, true},
    };
    for (const Case& c : kCases) {
        const bool before = panel.*c.flag;
        panel.*c.flag = c.value;
        EXPECT_TRUE(game->IsLogicBlocked()) << c.what;
        panel.*c.flag = before;
        EXPECT_FALSE(game->IsLogicBlocked()) << c.what << ", undone";
    }
    panel.itemFlying = true;
    EXPECT_FALSE(game->IsLogicBlocked()) << "an item flying to the panel only holds a switch back";
    panel.itemFlying = false;

    auto* note = new cGameForm("note", game->GetLocationForm());
    game->GetFormsManager()->AddForm(note);
    note->Show();
    EXPECT_TRUE(game->IsLogicBlocked()) << "a pop-up form is open";
    EXPECT_TRUE(IsOverlayOpen(eOverlay::Forms));
    note->SelectState(gfsClosed);
    EXPECT_FALSE(game->IsLogicBlocked()) << "the pop-up form has closed";

    // A tutorial hint on screen holds the location's input back.
    struct cShownHint : cTutorialRole {
        bool IsHintShown() override { return true; }
    } hint;
    {
        cInstalledRole<cTutorialRole> installed(&hint);
        EXPECT_TRUE(game->IsLogicBlocked()) << "a tutorial hint is shown";
        EXPECT_FALSE(game->IsOverlayActive()) << "a tutorial hint leaves the scripts running";
    }
    EXPECT_FALSE(game->IsLogicBlocked()) << "the hint has gone";

    cGameForm* puzzle = game->GetFormCache()->GetMinigameForm("tiles");
    ASSERT_NE(puzzle, nullptr);
    puzzle->Show();
    EXPECT_TRUE(game->IsLogicBlocked()) << "a mini-game is open";
    EXPECT_TRUE(IsOverlayOpen(eOverlay::Minigame));
    puzzle->SelectState(gfsClosed);
    EXPECT_FALSE(game->IsLogicBlocked()) << "the mini-game has closed";

    game->SwitchLocation("yard", "");
    EXPECT_TRUE(game->IsLogicBlocked()) << "a switch is pending";
    ASSERT_TRUE(FinishSwitch(*game));
    EXPECT_FALSE(game->IsLogicBlocked()) << "the switch is done";
}

TEST_F(GameMainFormTest, BuiltOnALoaderThreadTheScreenWritesTheProfileOnlyOnTheMainThread) {
    world.profile.SetCurrentLocation("lobby");
    world.profile.GetVariable("global.location") = "elsewhere";
    GameMainForm* game = nullptr;
    std::thread loader([&game] { game = new GameMainForm(GameMainForm::kObjectName, nullptr); });
    loader.join();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GetGameMainForm(), nullptr) << "not published while the loader builds it";
    EXPECT_NE(&GetRole<cScreenFlowRole>(), game);
    EXPECT_EQ(world.Peek("global.location"), "elsewhere") << "the build writes nothing of the profile";
    ASSERT_NE(game->GetLocationForm(), nullptr);
    EXPECT_FALSE(game->GetLocationForm()->IsInitialised()) << "the location starts on the main thread";

    Attach(game);
    EXPECT_EQ(GetGameMainForm(), game);
    EXPECT_EQ(world.Peek("global.location"), "lobby");
    EXPECT_TRUE(game->GetLocationForm()->IsInitialised());
    EXPECT_EQ(game->GetLoadState(), glsRunning);
}

// A phrase bubble that only says whether it was asked to show.
class cFakeBubble : public cGameObject, public cPhraseBubble {
public:
    explicit cFakeBubble(cGameObject* parent) : cGameObject("fake_bubble", parent) {}
    void ShowBubble(const std::string& /*speaker*/, const std::string& /*textId*/) override { shown = true; }
    bool IsBubbleShown() const override { return shown; }
    cGameObject* GetBubbleObject() override { return this; }
    bool shown = false;
};

// The companions the installed factories build are the tree's: one the tree
// deletes first is forgotten (a bubble request is then refused, not sent to
// a dead object), and the shut-down deletes the rest.
TEST_F(GameMainFormTest, TheFactoriesCompanionsAreForgottenWhenTheTreeDeletesThemAndGoAtShutDown) {
    struct sInstalledFactories {
        sInstalledFactories() {
            SetTutorialFactory([](cGameObject* parent) { return new cGameObject("fake_help", parent); });
            SetPhraseBubbleFactory(
                [](cGameObject* parent) -> cPhraseBubble* { return new cFakeBubble(parent); });
        }
        ~sInstalledFactories() {
            SetTutorialFactory(nullptr);
            SetPhraseBubbleFactory(nullptr);
        }
    } installed;
    struct sCase {
        const char* what;
        bool treeDeletesFirst;
    };
    const sCase kCases[] = {{"deleted by the tree", true}, {"deleted by the shut-down", false}};
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.what);
        GameMainForm* game = StartGame("lobby");
        ASSERT_NE(game->GetHelpManager(), nullptr);
        ASSERT_NE(game->GetPhraseBubble(), nullptr);
        cGameObject* root = GetObjectManager()->GetRoot();
        ASSERT_NE(root->GetNode().FindChild("fake_help"), nullptr);
        ASSERT_NE(root->GetNode().FindChild("fake_bubble"), nullptr);
        EXPECT_TRUE(game->ShowPhraseBubble("cat", "cat_drawer"));
        EXPECT_TRUE(game->IsPhraseBubbleShown());
        if (c.treeDeletesFirst) {
            delete game->GetHelpManager();
            delete game->GetPhraseBubble()->GetBubbleObject();
            EXPECT_EQ(game->GetHelpManager(), nullptr);
            EXPECT_EQ(game->GetPhraseBubble(), nullptr);
            EXPECT_FALSE(game->IsPhraseBubbleShown());
            EXPECT_FALSE(game->ShowPhraseBubble("cat", "cat_drawer"));
        }
        game->Leave();
        ASSERT_TRUE(RunUntil(*game, glsFinished));
        Frame();
        EXPECT_EQ(game->GetHelpManager(), nullptr);
        EXPECT_EQ(game->GetPhraseBubble(), nullptr);
        EXPECT_EQ(root->GetNode().FindChild("fake_help"), nullptr);
        EXPECT_EQ(root->GetNode().FindChild("fake_bubble"), nullptr);
        delete game;
    }
}

TEST_F(GameMainFormTest, TheScreenIsGoneFromItsRolesWhenDeleted) {
    GameMainForm* game = StartGame("lobby");
    delete game;
    EXPECT_EQ(GetGameMainForm(), nullptr);
    EXPECT_FALSE(GetRole<cScreenFlowRole>().IsSwitchingLocation());
    EXPECT_EQ(GetRole<cScreenFlowRole>().GetTopLocation(), nullptr);
    // The location it held goes with the tree's next frame.
    Frame();
}

}  // namespace
