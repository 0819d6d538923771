// The front door played as a player plays it: the game starts as it does
// without a switch (the logos, the loading screen with its bar, the intro
// movie over the main menu), a first player gives a name, "New game" leads into
// the hall, Escape pauses the game in the in-game menu, "Main menu" leads
// back, "Continue" returns to the hall as it was left, and "Quit" asks
// before the game ends; two players made from the menu keep their own
// stories. The game runs in this process on the offscreen GL
// driver with the packed demo content, as the other plays do.

#include "core/TextConvert.h"
#include "core/UrlOpener.h"
#include "engine/app/Win32Application.h"
#include "engine/image/TextureResource.h"
#include "engine/model/ModelInstance.h"
#include "engine/menus/MoreGames.h"
#include "engine/menus/MoreGamesWindow.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/menus/ProfileMenu.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/TextObject.h"
#include "engine/scene/Visual.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/widgets/GameMenuItem.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/MessageBoxYesNo.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/menus/AboutForm.h"
#include "game/menus/CreditsForm.h"
#include "game/diary/Diary.h"
#include "game/tutorial/HelpManager.h"
#include "game/menus/HighScoreForm.h"
#include "game/menus/InGameOptions.h"
#include "game/diary/LocationsMapForm.h"
#include "game/menus/MainMenuForm.h"
#include "game/menus/OptionsWindow.h"
#include "game/extras/ExtraContentForm.h"
#include "game/extras/PictureGallery.h"
#include "game/extras/SlideShowForm.h"
#include "game/extras/StrategyGuideForm.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameMainForm.h"
#include "game/main/MenuStartup.h"
#include "game/panel/GamePanel.h"
#include "tests/game/main/LoopbackMovieSound.h"
#include "tests/game/main/MenuPlay.h"
#include "tests/game/main/WatchedPreloader.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

class MainMenuPlayTest : public cMenuPlay {
protected:
    // The texture on the first stage of the object's first material.
    static std::string FirstStageTexture(cGameObject* object) {
        cVisual* visual = object ? object->GetVisual() : nullptr;
        cModelInstance* model = visual ? visual->GetModelInstance() : nullptr;
        return model && !model->GetMaterials().empty() ? model->GetMaterials().front().GetStageTextureName(0)
                                                       : std::string();
    }
    // The in-game menu's "Leave the game", up to its question working.
    void AskToLeaveTheGame(InGameOptions* pause) {
        Click(pause->GetNode().FindDescendant("exit_game"));
        ASSERT_TRUE(WaitUntil(
            [pause] {
                return pause->GetLeaveGameDialog() && pause->GetLeaveGameDialog()->GetState() == gfsWorking;
            },
            3.0f))
            << "leaving the game is not asked";
    }
};

// The plays that go from the menu into a gallery of the extras.
class MainMenuGalleryVisitTest : public MainMenuPlayTest {
protected:
    void AfterFrame() override {
        MainMenuPlayTest::AfterFrame();
        // A switch of locations waits for the screen fade to capture a
        // drawn frame.
        if (const GameMainForm* game = GetGameMainForm(); game && game->GetLoadState() != glsRunning)
            DrawFrame();
    }
    // The menu's start buttons and the extras as the player sees them.
    static std::string StartButtonsShown() {
        std::string shown;
        for (const char* name : {"start_zm", "start_vx", "continue", "extra_content"})
            if (IsShown(MenuButton(name)))
                shown += std::string(shown.empty() ? "" : " ") + name;
        if (!MenuButton("extra_content")->IsEnabled())
            shown += " (extras locked)";
        return shown;
    }
    // Clicks away the messages the menu brings (the chapter's news).
    void DismissMessages() {
        cMessageBoxOk* box = cStandardDialogs::GetOkBox();
        for (int i = 0; i < 4 && WaitUntil([box] { return box->GetState() == gfsWorking; }, kMenuSettleTime);
             ++i)
            Click(box->GetNode().FindDescendant("ok"));
    }
    cGameObject* InRoom(const std::string& path) const {
        return Object(GetGameMainForm()->GetLocationForm(), path);
    }
    // From the menu through the extras into the puzzle gallery's room of
    // the hovering door, whose compass is found (the room won); there the
    // in-game menu's "Leave the game" ends the game, which saves as it
    // ends, and the game starts again at the main menu.
    void WinAGalleryRoomAndLeaveTheGame() {
        Click(MenuButton("extra_content"));
        ASSERT_TRUE(WaitForScreen(eScreen::ExtraContent));
        Wait(kMenuSettleTime);
        cGameForm* extras = cFormNavigator::GetInstance()->GetScreenForm(eScreen::ExtraContent);
        Press(ShapeMiddle(extras->GetNode().FindDescendant("puzzle_gallery")));
        ASSERT_TRUE(WaitForLocation(cExtraContentForm::kPuzzleGallery));
        Wait(kMenuSettleTime);
        Press(ShapeMiddle(InRoom("door_hover_door")));
        ASSERT_TRUE(WaitForLocation("gallery_hc_door"));
        Wait(kMenuSettleTime);
        Press(PictureMiddle(InRoom("compass")));
        Wait(kMenuSettleTime);
        ASSERT_EQ(Variable("gallery_hc_door.goal_reached"), "true") << "the room is not won";

        PressKey(SDL_SCANCODE_ESCAPE);
        Wait(kMenuSettleTime);
        InGameOptions* pause = InGameMenu();
        ASSERT_NE(pause, nullptr);
        ASSERT_EQ(pause->GetState(), gfsWorking);
        ASSERT_NO_FATAL_FAILURE(AskToLeaveTheGame(pause));
        Click(pause->GetLeaveGameDialog()->GetNode().FindDescendant("yes"));
        ASSERT_TRUE(GetApplication()->IsQuitting());
        // As the game's main function ends it.
        m_game->FinishBeforeExitSave();
        m_game->Save();
        UninstallMenus();
        SetLoadingForm(nullptr);
        EndProcess();

        cMainMenuForm::ResetFirstShow();
        ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
        ASSERT_NE(GetCurrentGameProfile(), nullptr) << "the player was not kept";
        ASSERT_NO_FATAL_FAILURE(DismissMessages());
    }
};

TEST_F(MainMenuPlayTest, FromTheMenuIntoTheHallAndBackThenOnAndOut) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Anna"));
    EXPECT_TRUE(GetProfileManager()->GetCurrentProfileName() == u"Anna");
    ASSERT_NE(Menu()->GetWelcomeText(), nullptr);
    auto* welcome = dynamic_cast<cTextObject*>(Menu()->GetWelcomeText());
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->GetTextVisual().GetText() == u"Welcome, Anna!");
    for (const char* name :
         {"start_zm", "options_vx", "extra_content", "strategy", "credits", "high_score", "quit_vx"})
        EXPECT_TRUE(IsShown(MenuButton(name))) << name;
    EXPECT_FALSE(IsShown(MenuButton("continue"))) << "a new player has nowhere to go on from";
    EXPECT_FALSE(MenuButton("extra_content")->IsEnabled()) << "the extras open after the story";
    // The intro played over the first menu and faded away after it.
    EXPECT_TRUE(m_introSeen);
    ASSERT_NE(Menu()->GetIntroMovie(), nullptr);
    EXPECT_FALSE(IsShown(Menu()->GetIntroMovie())) << "the intro movie stayed over the menu";

    // A new story begins in the hall; the player takes the key there.
    ASSERT_NO_FATAL_FAILURE(TakeTheKeyInANewStory());

    // Escape pauses the game in the in-game menu.
    PressKey(SDL_SCANCODE_ESCAPE);
    Wait(kMenuSettleTime);
    InGameOptions* pause = InGameMenu();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->GetState(), gfsWorking);
    EXPECT_TRUE(GetGameMainForm()->IsPaused());
    for (const char* name : {"close", "options", "strategy_guide", "to_main_menu", "exit_game"})
        EXPECT_TRUE(IsShown(pause->GetNode().FindDescendant(name))) << name;
    // The strategy guide opens over the paused game and its "close" leads
    // back into the game; Escape brings the menu up again.
    Click(pause->GetNode().FindDescendant("strategy_guide"));
    cFormNavigator* navigator = cFormNavigator::GetInstance();
    ASSERT_TRUE(WaitForScreen(eScreen::StrategyGuide)) << "the guide does not open over the game";
    EXPECT_TRUE(navigator->IsStrategyGuideOpen());
    EXPECT_TRUE(GetGameMainForm()->IsPaused());
    Click(navigator->GetScreenForm(eScreen::StrategyGuide)->GetNode().FindDescendant("close"));
    ASSERT_TRUE(WaitUntil([navigator] { return !navigator->IsStrategyGuideOpen(); }, 3.0f))
        << "the guide's close does not lead back to the game";
    EXPECT_FALSE(GetGameMainForm()->IsPaused()) << "the game stays paused after the guide";
    PressKey(SDL_SCANCODE_ESCAPE);
    pause = InGameMenu();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(WaitUntil([pause] { return pause->GetState() == gfsWorking; }, 5.0f))
        << "the in-game menu does not come back after the guide";
    Wait(kMenuSettleTime);
    // "Options" and "Exit game" take the woods away and open their window;
    // once it closes the woods come back, and "no" to leaving leaves nothing.
    const auto woodsBack = [pause] { return pause->GetWoodsPhase() == InGameOptions::kWoodsShown; };
    Click(pause->GetNode().FindDescendant("options"));
    ASSERT_TRUE(WaitUntil(
        [pause] { return pause->GetOptionsWindow() && pause->GetOptionsWindow()->GetState() == gfsWorking; },
        3.0f))
        << "the in-game options window does not open";
    Click(pause->GetOptionsWindow()->GetNode().FindDescendant("close"));
    ASSERT_TRUE(WaitUntil(woodsBack, 3.0f)) << "the woods do not come back after the options";
    ASSERT_NO_FATAL_FAILURE(AskToLeaveTheGame(pause));
    Click(pause->GetLeaveGameDialog()->GetNode().FindDescendant("no"));
    ASSERT_TRUE(WaitUntil(woodsBack, 3.0f)) << "the woods do not come back after \"no\"";
    EXPECT_FALSE(GetApplication()->IsQuitting());
    EXPECT_EQ(pause->GetState(), gfsWorking);
    // Escape again goes back to the game, which runs again.
    PressKey(SDL_SCANCODE_ESCAPE);
    Wait(kMenuSettleTime);
    EXPECT_FALSE(pause->IsOpen());
    EXPECT_FALSE(GetGameMainForm()->IsPaused());

    // The panel's menu button opens it too (the panel rises under the
    // pointer first); "Main menu" leads back.
    cGamePanel* panel = GetGamePanel();
    Frame(ShapeMiddle(panel->GetNode().FindDescendant("mouse_over")), false);
    Wait(kMenuSettleTime);
    Press(ShapeMiddle(panel->GetNode().FindDescendant("menu")));
    Wait(kMenuSettleTime);
    ASSERT_NE(InGameMenu(), nullptr);
    ASSERT_EQ(InGameMenu()->GetState(), gfsWorking);
    Click(InGameMenu()->GetNode().FindDescendant("to_main_menu"));
    ASSERT_TRUE(WaitForMenu());
    EXPECT_TRUE(IsShown(MenuButton("continue")));

    // "Continue" goes on in the hall, holding the key.
    Click(MenuButton("continue"));
    ASSERT_TRUE(WaitForLocation("hall"));
    ASSERT_NO_FATAL_FAILURE(SkipTutorials());
    Wait(kMenuSettleTime);
    EXPECT_EQ(Variable("hall.key_place"), "inventory");
    EXPECT_EQ(Profile().GetInventoryCount("key"), 1);

    // Back at the menu, "Quit" asks; "no" changes nothing, "yes" quits.
    PressKey(SDL_SCANCODE_ESCAPE);
    Wait(kMenuSettleTime);
    ASSERT_NE(InGameMenu(), nullptr);
    ASSERT_EQ(InGameMenu()->GetState(), gfsWorking);
    Click(InGameMenu()->GetNode().FindDescendant("to_main_menu"));
    ASSERT_TRUE(WaitForMenu());
    cMessageBoxYesNo* question = cStandardDialogs::GetYesNoBox();
    ASSERT_NE(question, nullptr);
    // A new story over the player's progress asks first; "no" keeps it.
    Click(MenuButton("start_zm"));
    ASSERT_EQ(question->GetState(), gfsWorking) << "a new story replaced the progress unasked";
    Click(question->GetNode().FindDescendant("no"));
    EXPECT_EQ(Profile().GetInventoryCount("key"), 1);
    EXPECT_EQ(Menu()->GetState(), gfsWorking);

    // The options window keeps the player's choice of expert play.
    Click(MenuButton("options_vx"));
    cOptionsWindow* options = Menu()->GetOptionsWindow();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetState(), gfsWorking);
    Click(options->GetExpertButton());
    EXPECT_TRUE(GetCurrentGameProfile()->m_expertMode);
    Click(options->GetNode().FindDescendant("close"));
    EXPECT_FALSE(options->IsOpen());

    // The high scores show over the menu and their OK takes them away; the
    // credits roll until a click.
    Click(MenuButton("high_score"));
    auto* scores = dynamic_cast<cGameForm*>(Menu()->GetNode().FindDescendant(cHighScoreForm::kFormName));
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->GetState(), gfsWorking) << "the high scores do not show";
    Click(scores->GetNode().FindDescendant("ok"));
    EXPECT_FALSE(scores->IsOpen());
    Click(MenuButton("credits"));
    auto* credits = dynamic_cast<cGameForm*>(
        GetObjectManager()->GetCamera()->GetNode().FindDescendant(cCreditsForm::kFormName));
    ASSERT_NE(credits, nullptr) << "the credits do not roll";
    EXPECT_TRUE(credits->IsOpen());
    Press(sPixel{512, 384});
    Wait(kMenuSettleTime);
    EXPECT_TRUE(WaitUntil([] { return Menu()->GetState() == gfsWorking && Menu()->IsVisible(); }, 3.0f))
        << "the menu does not come back after the credits";

    Click(MenuButton("quit_vx"));
    ASSERT_EQ(question->GetState(), gfsWorking) << "quitting is not asked";
    Click(question->GetNode().FindDescendant("no"));
    EXPECT_FALSE(GetApplication()->IsQuitting());
    Click(MenuButton("quit_vx"));
    Click(question->GetNode().FindDescendant("yes"));
    EXPECT_TRUE(GetApplication()->IsQuitting());
}

// The options window from the main menu, opened three times: each opening
// is reported, and its link buttons keep one handler of the game's each,
// so one click on "about" closes the window and opens one about window.
TEST_F(MainMenuPlayTest, EachOpeningOfTheOptionsIsReportedAndAboutOpensOneWindow) {
    struct sSink : cReportSink {
        void LogEvent(const std::string& name, const cReportEntries& entries, bool) override {
            for (const auto& [key, value] : entries)
                sent.push_back(name + ": " + key + " = " + value);
        }
        std::vector<std::string> sent;
    };
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Ines"));
    ASSERT_TRUE(ReportingAPI::IsCreated());
    sSink sink;
    SetReportSink(&sink);
    cOptionsWindow* options = nullptr;
    for (int opening = 0; opening < 3; ++opening) {
        Click(MenuButton("options_vx"));
        options = Menu()->GetOptionsWindow();
        ASSERT_NE(options, nullptr);
        ASSERT_EQ(options->GetState(), gfsWorking) << opening;
        if (opening < 2)
            Click(options->GetNode().FindDescendant("close"));
    }
    SetReportSink(nullptr);
    EXPECT_EQ(std::count(sink.sent.begin(), sink.sent.end(), "Main menu: Button = Options"), 3)
        << "the openings were not all reported";

    const auto aboutWindows = [] {
        int count = 0;
        for (cGameObject* child : GetObjectManager()->GetCamera()->GetNode().GetChildren())
            count += dynamic_cast<cAboutForm*>(child) ? 1 : 0;
        return count;
    };
    cGameObject* about = options->GetNode().FindDescendant("about");
    ASSERT_NE(about, nullptr) << "the options window has no about button";
    Click(about);
    EXPECT_FALSE(options->IsOpen()) << "about leaves the options window open";
    ASSERT_EQ(aboutWindows(), 1) << "one click opened another number of about windows";
    auto* window = dynamic_cast<cAboutForm*>(
        GetObjectManager()->GetCamera()->GetNode().FindChild(cAboutForm::kFormName));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetState(), gfsWorking);
    Click(window->GetNode().FindDescendant("ok"));
    EXPECT_TRUE(WaitUntil([&] { return aboutWindows() == 0; }, kMenuSettleTime))
        << "OK leaves the about window";
    EXPECT_EQ(Menu()->GetState(), gfsWorking);
}

// Two players from the main menu, each with a story of their own: the
// players' menu makes the second, "ok" plays as the checked one, and
// "Continue" goes on where the chosen player left.
TEST_F(MainMenuPlayTest, TwoPlayersKeepTheirOwnStoriesAndTheMenuSwitchesBetweenThem) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Anna"));
    // Anna takes the key in the hall.
    ASSERT_NO_FATAL_FAILURE(TakeTheKeyInANewStory());
    ASSERT_NO_FATAL_FAILURE(BackToMenu());

    // A second player is made in the players' menu; Anna stays current
    // until "ok".
    cProfileMenu* players = OpenPlayers();
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(PlayerRows(players), "[Anna]");
    Click(players->GetCreateButton());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Ben"));
    EXPECT_EQ(PlayerRows(players), "Anna [Ben]");
    EXPECT_EQ(CurrentPlayer(), "Anna");
    EXPECT_EQ(players->GetState(), gfsWorking);
    Click(players->GetWindow()->GetNode().FindChild("ok"));
    EXPECT_FALSE(players->IsOpen());
    EXPECT_EQ(CurrentPlayer(), "Ben");
    EXPECT_EQ(WelcomeLine(), "Welcome, Ben!");
    EXPECT_FALSE(IsShown(MenuButton("continue"))) << "a new player has nowhere to go on from";

    // Ben's story starts afresh: the key still lies under the rug.
    ASSERT_NO_FATAL_FAILURE(PlayInHall("start_zm", false));
    ASSERT_NO_FATAL_FAILURE(BackToMenu());

    // Anna, chosen again, goes on holding her key; then Ben without it.
    const struct {
        size_t row;
        const char* name;
        bool key;
    } turns[] = {{0, "Anna", true}, {1, "Ben", false}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.name);
        players = OpenPlayers();
        ASSERT_NE(players, nullptr);
        EXPECT_EQ(PlayerRows(players), turn.row == 0 ? "Anna [Ben]" : "[Anna] Ben");
        ASSERT_NO_FATAL_FAILURE(ChoosePlayer(players, turn.row));
        EXPECT_EQ(CurrentPlayer(), turn.name);
        EXPECT_EQ(WelcomeLine(), std::string("Welcome, ") + turn.name + "!");
        ASSERT_TRUE(IsShown(MenuButton("continue")));
        ASSERT_NO_FATAL_FAILURE(PlayInHall("continue", turn.key));
        ASSERT_NO_FATAL_FAILURE(BackToMenu());
    }
}

// The chapter words in the console: nothing happens outside developer mode;
// in it the word asks first, and only "yes" marks the chapters finished and
// opens the bonus chapter afresh (no "Continue" into the story left behind),
// whose message the player then gets once, with the extras' unlock played
// once.
TEST_F(MainMenuPlayTest, TheChapterWordsAskFirstAndActOnlyForDevelopers) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Ben"));
    cGameProfile* player = GetCurrentGameProfile();
    ASSERT_NE(player, nullptr);
    // Ben has been in the hall: there is somewhere to go on from.
    player->SetCurrentLocation("hall");
    Menu()->UpdateMenuElements(false);
    Wait(kMenuSettleTime);
    ASSERT_TRUE(IsShown(MenuButton("continue")));
    bool developer = false;
    cMainMenuForm::SetDeveloperModeQuery([&developer] { return developer; });
    cEditBox* console = Menu()->GetConsole();
    ASSERT_NE(console, nullptr);
    console->GetProperties().SetByName("text", "plumtart");
    cMessageBoxYesNo* question = cStandardDialogs::GetYesNoBox();

    Menu()->OnConsoleEnter(console);
    Wait(kMenuSettleTime);
    EXPECT_FALSE(question->IsVisible()) << "a player's typing asked to change the profile";
    EXPECT_NE(player->PeekVariable("global.game_finished"), "true");

    developer = true;
    Menu()->OnConsoleEnter(console);
    Wait(kMenuSettleTime);
    ASSERT_EQ(question->GetState(), gfsWorking) << "the word changed the profile without asking";
    EXPECT_NE(player->PeekVariable("global.game_finished"), "true") << "changed before the answer";
    Click(question->GetNode().FindDescendant("no"));
    EXPECT_NE(player->PeekVariable("global.game_finished"), "true") << "\"no\" changed the profile";

    Menu()->OnConsoleEnter(console);
    Wait(kMenuSettleTime);
    Click(question->GetNode().FindDescendant("yes"));
    EXPECT_EQ(player->PeekVariable("global.game_finished"), "true");
    EXPECT_EQ(player->PeekVariable("global.vx_mode"), "true");
    EXPECT_EQ(player->PeekVariable("global.extra_content_unlocked_anim_played"), "true");
    EXPECT_TRUE(MenuButton("extra_content")->IsEnabled());
    EXPECT_TRUE(IsShown(MenuButton("start_vx")));
    EXPECT_FALSE(IsShown(MenuButton("start_zm")));
    EXPECT_FALSE(IsShown(MenuButton("continue"))) << "\"Continue\" leads where the bonus chapter starts";

    // The cheat's own note, then the bonus chapter's message, once.
    cMessageBoxOk* note = cStandardDialogs::GetOkBox();
    ASSERT_NE(note, nullptr);
    for (int message = 0; message < 2; ++message) {
        ASSERT_TRUE(WaitUntil([note] { return note->GetState() == gfsWorking; }, kMenuSettleTime)) << message;
        Click(note->GetNode().FindDescendant("ok"));
    }
    EXPECT_EQ(player->PeekVariable("global.zm_end_message_shown"), "1");
    Wait(kMenuSettleTime);
    EXPECT_FALSE(note->IsVisible()) << "the chapter message came again";

    // The bonus chapter walks the same grounds with a diary map of its own.
    Click(MenuButton("start_vx"));
    ASSERT_TRUE(WaitForLocation("hall"));
    const auto* diary = dynamic_cast<cDiary*>(GetGameMainForm()->GetDiary());
    ASSERT_NE(diary, nullptr);
    ASSERT_NE(diary->GetMap(), nullptr);
    EXPECT_EQ(diary->GetMap()->GetName(), cLocationsMapForm::kVxModelName);
    std::set<std::string> places;
    for (const auto& place : diary->GetMap()->GetLocations()) {
        places.insert(place.m_name);
        EXPECT_EQ(place.m_textId, "vx/map/map_" + place.m_name);
        EXPECT_FALSE(GetTextManager()->GetText(place.m_textId).empty()) << place.m_textId;
    }
    EXPECT_EQ(places, (std::set<std::string>{"hall", "study", "garden", "lighthouse", "lighthouse_top"}));
}

// A player who has finished the bonus chapter too has no story left: the
// only start button says so before the start sequence takes the menu away,
// and after the message's OK the menu is whole and takes clicks.
TEST_F(MainMenuPlayTest, AFinishedPlayersStartIsRefusedAndTheMenuStaysUsable) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Cleo"));
    cGameProfile* player = GetCurrentGameProfile();
    ASSERT_NE(player, nullptr);
    for (const char* name : {"global.game_finished", "global.vx_finished", "global.vx_mode",
                             "global.extra_content_unlocked_anim_played"})
        player->GetVariable(name) = "true";
    for (const char* name : {"global.zm_end_message_shown", "global.vx_end_message_shown"})
        player->GetVariable(name) = "1";
    Menu()->UpdateMenuElements(false);
    Menu()->UpdateExtraContent(1);
    Wait(kMenuSettleTime);
    ASSERT_TRUE(IsShown(MenuButton("start_vx")));

    Click(MenuButton("start_vx"));
    cMessageBoxOk* note = cStandardDialogs::GetOkBox();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(WaitUntil([note] { return note->GetState() == gfsWorking; }, kMenuSettleTime))
        << "the start was not refused";
    auto* text = dynamic_cast<cTextObject*>(note->GetNode().FindDescendant("text_window"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(WideToUtf8String(text->GetTextVisual().GetText()),
              WideToUtf8String(GetTextManager()->GetText("extracontent_finishgame_text")));
    EXPECT_FALSE(Menu()->IsStartPending()) << "the start sequence ran before the refusal";
    Click(note->GetNode().FindDescendant("ok"));
    Wait(kMenuSettleTime);

    EXPECT_EQ(cFormNavigator::GetInstance()->GetCurrentScreen(), eScreen::MainMenu);
    EXPECT_EQ(Menu()->GetState(), gfsWorking);
    EXPECT_TRUE(Menu()->IsEnabled()) << "the menu takes no input";
    EXPECT_TRUE(IsShown(MenuButton("start_vx")));
    // The menu's buttons answer: the options open over it.
    Click(MenuButton("options_vx"));
    cOptionsWindow* options = Menu()->GetOptionsWindow();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetState(), gfsWorking) << "a click on the menu reached nothing";
}

// A gallery of the extras is no place in the story: a player who leaves
// the game from a won gallery room finds, at the next start, the main menu
// as it was before the visit. Right after the chapter's end that is the
// bonus chapter's button without "Continue"; once the bonus chapter is
// under way "Continue" goes on where the player was in it.
TEST_F(MainMenuGalleryVisitTest, AGalleryRoomLeftThroughLeaveTheGameLeavesTheMenuAsBeforeTheVisit) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Dora"));
    // The chapter's end as the lamp room leaves it: the chapter finished
    // and the bonus chapter open, the player still in the lamp room; the
    // menu then decides its buttons as when the end's table leads back.
    cGameProfile* player = GetCurrentGameProfile();
    ASSERT_NE(player, nullptr);
    player->m_chapterFinished = true;
    player->GetVariable("global.game_finished") = "true";
    player->GetVariable("global.vx_mode") = "true";
    player->SetCurrentLocation("lighthouse_top");
    Menu()->OnProfileChosen();
    ASSERT_NO_FATAL_FAILURE(DismissMessages());
    const std::string afterTheEnd = StartButtonsShown();
    ASSERT_EQ(afterTheEnd, "start_vx extra_content");

    ASSERT_NO_FATAL_FAILURE(WinAGalleryRoomAndLeaveTheGame());
    EXPECT_EQ(StartButtonsShown(), afterTheEnd) << "the gallery's room counts as a place in the story";

    // The bonus chapter begins in the hall; the player takes the key there
    // and goes back to the menu.
    Click(MenuButton("start_vx"));
    ASSERT_TRUE(WaitForLocation("hall"));
    ASSERT_NO_FATAL_FAILURE(SkipTutorials());
    Wait(kMenuSettleTime);
    EXPECT_EQ(Profile().GetInventoryCount("key"), 0) << "the bonus chapter did not begin afresh";
    Press(ShapeMiddle(Object("rug")));
    Wait(kMenuSettleTime);
    Press(ShapeMiddle(Object("key")));
    Wait(kMenuSettleTime);
    ASSERT_EQ(Variable("hall.key_place"), "inventory");
    ASSERT_NO_FATAL_FAILURE(BackToMenu());
    const std::string inTheBonusChapter = StartButtonsShown();
    ASSERT_EQ(inTheBonusChapter, "start_vx continue extra_content");

    ASSERT_NO_FATAL_FAILURE(WinAGalleryRoomAndLeaveTheGame());
    EXPECT_EQ(StartButtonsShown(), inTheBonusChapter);
    ASSERT_NO_FATAL_FAILURE(PlayInHall("continue", true));
}

}  // namespace

namespace {

// The strategy guide from the main menu: its home page, three pages turned
// with "next" (each showing its number, its text and, where the guide has
// one, its picture), a page's own pictures enlarged in their slide show,
// and "close" back to the menu.
TEST_F(MainMenuPlayTest, TheStrategyGuideOpensFromTheMenuTurnsThreePagesAndCloses) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Ines"));
    cFormNavigator* navigator = cFormNavigator::GetInstance();
    Click(MenuButton("strategy"));
    ASSERT_TRUE(WaitForScreen(eScreen::StrategyGuide)) << "the guide never came up";
    auto* guide = dynamic_cast<cStrategyGuideForm*>(navigator->GetScreenForm(eScreen::StrategyGuide));
    ASSERT_NE(guide, nullptr);
    Wait(kMenuSettleTime);
    EXPECT_EQ(guide->GetCurrentPage(), 1);
    EXPECT_TRUE(IsShown(guide->GetHomePage()));
    EXPECT_GT(guide->GetPageCount(), 4);
    // Every page has its walkthrough and its pictures in the demo's data.
    for (int page = 2; page <= guide->GetPageCount(); ++page) {
        EXPECT_FALSE(
            GetTextManager()->GetText("vx/strategy_guide/strategy_text_" + std::to_string(page)).empty())
            << "page " << page << " has no text";
        std::vector<std::string> pictures;
        for (const std::string& entry : guide->GetPageEntries(page))
            pictures.push_back(guide->GetPicturePrefix() + entry);
        if (pictures.empty())
            pictures.push_back(guide->PictureNameFor(page));
        for (const std::string& picture : pictures)
            EXPECT_TRUE(cResourceRef<cTextureResource>(picture)) << "page " << page << ": no " << picture;
    }
    cGameObject* next = guide->GetNode().FindDescendant("next");
    ASSERT_NE(next, nullptr);
    for (int page = 2; page <= 4; ++page) {
        Click(next);
        EXPECT_EQ(guide->GetCurrentPage(), page);
        cGameForm* shown = guide->GetShownPage();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(IsShown(shown)) << page;
        auto* text = dynamic_cast<cTextObject*>(shown->GetNode().FindDescendant("text"));
        ASSERT_NE(text, nullptr) << page;
        EXPECT_FALSE(text->GetTextVisual().GetText().empty()) << "page " << page << " has no text";
        EXPECT_NE(shown->GetNode().FindDescendant("picture_1"), nullptr)
            << "page " << page << " has no picture";
        auto* number = dynamic_cast<cTextObject*>(guide->GetNode().FindDescendant("current_page_num"));
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->GetTextVisual().GetText() == Utf8ToWideString(std::to_string(page)));
    }

    // Page 4 shows its own pictures in a gallery: a click on one enlarges it
    // in the slide show over the book, "next" turns to the next picture and
    // "close" leads back to the page.
    ASSERT_FALSE(guide->GetPageEntries(4).empty());
    auto* gallery =
        dynamic_cast<cPictureGallery*>(guide->GetShownPage()->GetNode().FindDescendant("pictures"));
    ASSERT_NE(gallery, nullptr) << "the page's pictures are no gallery";
    ASSERT_NE(gallery->GetThumbnails(), nullptr);
    ASSERT_EQ(gallery->GetThumbnails()->GetNode().GetChildCount(), guide->GetPageEntries(4).size());
    cSlideShowForm* slides = gallery->GetSlideShow();
    cGameObject* second = gallery->GetThumbnails()->GetNode().GetChildren()[1];
    const std::string secondPicture = guide->GetPicturePrefix() + guide->GetPageEntries(4)[1];
    EXPECT_EQ(FirstStageTexture(second), secondPicture) << "the thumbnail shows no picture of the game";
    EXPECT_NE(slides->GetState(), gfsWorking);
    Click(second);
    ASSERT_EQ(slides->GetState(), gfsWorking) << "a click on the picture enlarged nothing";
    EXPECT_EQ(slides->GetCurrentPage(), 1);
    EXPECT_EQ(FirstStageTexture(slides->GetPage(1)), secondPicture);
    EXPECT_EQ(GetObjectManager()->GetModalTop(), slides);
    Click(slides->GetControls()->GetNode().FindDescendant("next"));
    EXPECT_EQ(slides->GetCurrentPage(), 2);
    Click(slides->GetControls()->GetNode().FindDescendant("close"));
    EXPECT_NE(slides->GetState(), gfsWorking) << "close does not close the slide show";
    EXPECT_EQ(guide->GetCurrentPage(), 4);
    EXPECT_EQ(guide->GetState(), gfsWorking);
    Click(next);
    EXPECT_EQ(guide->GetCurrentPage(), 5) << "the book does not turn after the slide show";
    Click(guide->GetNode().FindDescendant("close"));
    ASSERT_TRUE(WaitForMenu()) << "the guide does not lead back to the menu";
}

// The more-games window from the main menu: the promotion beside the
// packs (tvr.xml and its picture) shows the button; a click on a card opens
// that card's link once through the URL opener (a fake here, so nothing
// starts), a click where two areas overlap opens both, and "close" leads
// back to the menu.
TEST_F(MainMenuPlayTest, TheMoreGamesWindowOpensTheLinksUnderAClickAndCloses) {
    std::vector<std::string> opened;
    SetUrlOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    ASSERT_NO_FATAL_FAILURE(GiveFirstName("Ines"));
    KorvellMoreGames* promo = GetMoreGames();
    promo->ReadDescription(GAME_BIN_DIR);
    promo->InstallPromo();
    ASSERT_TRUE(promo->IsLoaded()) << "the demo's promotion beside the packs was not read";
    Menu()->UpdateMenuElements(true);
    ASSERT_TRUE(IsShown(MenuButton("more_games")));
    Click(MenuButton("more_games"));
    cMoreGamesWindow* window = promo->GetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([window] { return window->GetState() == gfsWorking; }, kMenuSettleTime));
    EXPECT_EQ(window->GetImageWidth(), 480);
    EXPECT_EQ(window->GetImageHeight(), 300);
    ASSERT_EQ(window->GetLinkAreas().size(), 3u);
    // The middle of the second card, in the map's space.
    const cMoreGamesLinkArea& card = window->GetLinkAreas()[1];
    Press(ToScreen(window->GetMap(),
                   cVector3((card.minX + card.maxX) / 2.0f, (card.minY + card.maxY) / 2.0f, 0.0f)));
    Wait(kMenuSettleTime);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/games/harbour-lights"})
        << card.minX << " " << card.minY << " " << card.maxX << " " << card.maxY;
    // Where two areas overlap, one click opens both links, in their order.
    opened.clear();
    window->BuildLinkAreas({{20, 20, 200, 150, "https://example.org/games/first"},
                            {100, 60, 200, 150, "https://example.org/games/second"}});
    ASSERT_EQ(window->GetLinkAreas().size(), 2u);
    const cMoreGamesLinkArea& first = window->GetLinkAreas()[0];
    const cMoreGamesLinkArea& second = window->GetLinkAreas()[1];
    // The middle of the overlap.
    const float x = (std::max(first.minX, second.minX) + std::min(first.maxX, second.maxX)) / 2.0f;
    const float y = (std::max(first.minY, second.minY) + std::min(first.maxY, second.maxY)) / 2.0f;
    Press(ToScreen(window->GetMap(), cVector3(x, y, 0.0f)));
    Wait(kMenuSettleTime);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/games/first",
                                                "https://example.org/games/second"}));
    opened.clear();
    Click(window->GetCloseButton());
    EXPECT_NE(window->GetState(), gfsWorking) << "close does not close the window";
    EXPECT_TRUE(opened.empty()) << "the close click opened a link";
    EXPECT_EQ(Menu()->GetState(), gfsWorking);
    SetUrlOpener(nullptr);
}

}  // namespace
