#pragma once
// The game as a player starts it, for the plays that go through the main
// menu: the start-up without a switch (the logos, the loading screen, the
// intro movie over the main menu, whose clock follows its sound on a
// loopback device), the menu's buttons, the first player's name, the way
// back from the game through the in-game menu and the players' menu. Builds
// on cInventoryPlay, so a play can go on into the story.

#include "core/TextConvert.h"
#include "engine/app/Win32Application.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/menus/ProfileMenu.h"
#include "engine/scene/TextObject.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/widgets/GameMenuItem.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/MessageBoxYesNo.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/menus/CreditsForm.h"
#include "game/tutorial/HelpManager.h"
#include "game/menus/HighScoreForm.h"
#include "game/menus/InGameOptions.h"
#include "game/menus/MainMenuForm.h"
#include "game/menus/OptionsWindow.h"
#include "game/logic/FormNavigator.h"
#include "game/main/MenuStartup.h"
#include "game/movies/MovieForm.h"
#include "game/panel/GamePanel.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/game/main/LoopbackMovieSound.h"
#include "tests/game/main/WatchedPreloader.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

// Long enough for the menu's panel to slide in and a window to grow in.
inline constexpr float kMenuSettleTime = 1.5f;

class cMenuPlay : public cInventoryPlay {
protected:
    // The intro movie's clock follows its sound: the loopback device
    // renders it in step with the frames.
    void SetUp() override {
        cMainMenuForm::ResetFirstShow();
        // The services the game makes (the sound manager among them) come
        // after the graphics, so they go before the graphics at the end.
        m_sound.OpenDevice();
    }
    void TearDown() override {
        UninstallMenus();
        cLocationPlay::TearDown();
        cLoopbackMovieSound::Close();
        SetLoadingForm(nullptr);
    }
    void AfterFrame() override {
        m_sound.Follow(kPlayFrameTime);
        // The intro decodes its pictures as it is drawn; a screen switch
        // waits for the screen fade to capture a drawn frame.
        const bool switching = cFormNavigator::IsCreated() && cFormNavigator::GetInstance()->IsSwitching();
        const bool intro = Menu() && Menu()->IsIntroPlaying();
        m_introSeen = m_introSeen || intro;
        if (switching || intro)
            DrawFrame();
        cGameObject* camera = GetObjectManager()->GetCamera();
        for (const char* logo : {"korvell_logo", "tessarys_logo"})
            if (IsShown(camera ? camera->GetNode().FindDescendant(logo) : nullptr))
                m_logosSeen.insert(logo);
        if (m_preloader && m_preloader->IsVisible()) {
            m_barShown.insert(m_preloader->GetShownTime());
            m_barLength = m_preloader->GetAnimationLength();
        }
    }

    // The start-up of a game without a switch, as the game makes it: the
    // logos, the loading screen, the main menu working.
    // A settings hook runs as StartPlayers runs it.
    void StartAtMainMenu(const std::function<void(cConfig&)>& settings = {}) {
        ASSERT_NO_FATAL_FAILURE(StartWithoutSwitch(settings));
        ASSERT_TRUE(WaitForMenu());
        EXPECT_EQ(m_logosSeen.size(), 2u) << "the logos did not show";
        // The loading screen showed, and its bar was full before it went
        // (at once when the loading was done before it showed).
        ASSERT_FALSE(m_barShown.empty()) << "the loading screen did not show";
        EXPECT_FLOAT_EQ(*m_barShown.rbegin(), m_barLength) << "the loading bar did not fill";
    }
    // The same start-up up to the logos; the menu comes later.
    void StartWithoutSwitch(const std::function<void(cConfig&)>& settings = {}) {
        ASSERT_NO_FATAL_FAILURE(StartPlayers("main_menu_play_test", settings));
        m_sound.FollowClock();
        InstallMenus(*m_game);
        cStandardDialogs::Create();
        cGame::StartHandler handler;
        ASSERT_FALSE(m_game->RunCommandLine({}, handler));
        ASSERT_FALSE(handler) << "no switch asks for nothing but the normal start";
        StartWatchedPreloader(m_preloader);
    }
    static cMainMenuForm* Menu() {
        cFormNavigator* navigator = cFormNavigator::IsCreated() ? cFormNavigator::GetInstance() : nullptr;
        return navigator ? dynamic_cast<cMainMenuForm*>(navigator->GetScreenForm(eScreen::MainMenu))
                         : nullptr;
    }
    // Frames until the main menu is the screen and works; the loader builds
    // it on its own thread, so this waits in real time, as WaitForLocation.
    bool WaitForMenu() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame(m_at, false);
            cFormNavigator* navigator = cFormNavigator::GetInstance();
            if (!navigator->IsSwitching() && navigator->GetCurrentScreen() == eScreen::MainMenu && Menu() &&
                Menu()->GetState() == gfsWorking) {
                Wait(kMenuSettleTime);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        cFormNavigator* navigator = cFormNavigator::GetInstance();
        ADD_FAILURE() << "the main menu never came up: switching " << navigator->IsSwitching() << ", screen "
                      << static_cast<int>(navigator->GetCurrentScreen()) << ", state "
                      << (Menu() ? Menu()->GetState() : -1);
        return false;
    }
    // Frames in real time until the screen's form works and no switch is
    // under way: the navigator builds a screen on its loader thread.
    bool WaitForScreen(eScreen screen) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        cFormNavigator* navigator = cFormNavigator::GetInstance();
        while (std::chrono::steady_clock::now() < deadline) {
            Frame(m_at, false);
            cGameForm* form = navigator->GetScreenForm(screen);
            if (!navigator->IsSwitching() && form && form->GetState() == gfsWorking)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "screen " << static_cast<int>(screen) << " never came up";
        return false;
    }
    static cGameObject* MenuButton(const char* name) {
        cGameObject* button = Menu() ? Menu()->GetNode().FindDescendant(name) : nullptr;
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    using cInventoryPlay::Click;
    void Click(cGameObject* button) {
        Press(PictureMiddle(button));
        Wait(kMenuSettleTime);
    }
    void PressKey(int scancode) {
        GetInput()->OnKey(scancode, true);
        Frame(m_at, false);
        GetInput()->OnKey(scancode, false);
        Frame(m_at, false);
    }
    // The new story brought the first-visit tutorial; this play is about
    // the menus, so its hints go.
    void SkipTutorials() {
        ASSERT_TRUE(
            WaitUntil([] { return GetGamePanel() && GetGamePanel()->GetState() == gfsWorking; }, 5.0f))
            << "the panel never works";
        KeepTutorialsUnlessAsked();
        if (auto* help = dynamic_cast<cHelpManager*>(GetGameMainForm()->GetHelpManager()))
            help->HideHelp();
    }
    static InGameOptions* InGameMenu() {
        cGamePanel* panel = GetGamePanel();
        return panel ? dynamic_cast<InGameOptions*>(panel->GetInGameMenu()) : nullptr;
    }
    // The first player's name, typed into the dialog the menu asks with.
    void GiveFirstName(const char* name) {
        cEditBoxDialog* dialog = cStandardDialogs::GetEditBox();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitUntil([dialog] { return dialog->GetState() == gfsWorking; }, kMenuSettleTime))
            << "a first run does not ask for a name";
        cGameObject* field = dialog->GetNode().FindDescendant("edit_box");
        ASSERT_NE(field, nullptr);
        field->GetProperties().SetByName("text", name);
        Click(dialog->GetNode().FindDescendant("ok"));
    }

    // Escape once the movie's "Skip" has faded in (over its first two
    // seconds): the movie is skipped and goes at once, and no in-game menu
    // opens behind it.
    void SkipMovieWithEscape() {
        cMovieForm* movie = Movie();
        ASSERT_NE(movie, nullptr);
        ASSERT_TRUE(WaitUntil(
            [movie] { return movie->GetSkipButton()->GetTransform().GetWorldColor().a > 0.99f; }, 3.0f))
            << "the movie offers no Skip";
        ASSERT_FALSE(movie->IsFinished()) << "the movie ended by itself";
        PressKey(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(WaitUntil([movie] { return !movie->IsOpen(); }, 0.25f))
            << "Escape did not skip the movie";
        EXPECT_FALSE(InGameMenu() && InGameMenu()->IsOpen())
            << "Escape opened the in-game menu behind the movie";
        EXPECT_FALSE(GetGameMainForm()->IsPaused());
    }

    // From the game, through the in-game menu, back to the main menu.
    void BackToMenu() {
        PressKey(SDL_SCANCODE_ESCAPE);
        Wait(kMenuSettleTime);
        ASSERT_NE(InGameMenu(), nullptr);
        ASSERT_EQ(InGameMenu()->GetState(), gfsWorking);
        Click(InGameMenu()->GetNode().FindDescendant("to_main_menu"));
        ASSERT_TRUE(WaitForMenu());
    }
    // The players' menu, opened by the menu's "Change player" line.
    cProfileMenu* OpenPlayers() {
        Click(MenuButton("text_profile_select"));
        cProfileMenu* players = Menu()->GetProfileMenu();
        EXPECT_NE(players, nullptr) << "the main menu has no players' menu";
        if (players) {
            EXPECT_EQ(players->GetState(), gfsWorking) << "the players' menu does not open";
        }
        return players;
    }
    // The players' menu's rows as shown: "[name]" is the checked one.
    static std::string PlayerRows(cProfileMenu* players) {
        std::string shown;
        for (cGameObject* row : players->GetRows()) {
            auto* item = dynamic_cast<cGameMenuItem*>(row);
            if (!item || !item->IsEnabled())
                continue;
            const std::string name = WideToUtf8String(item->GetTextVisual().GetText());
            shown += (shown.empty() ? "" : " ") + (item->IsChecked() ? "[" + name + "]" : name);
        }
        return shown;
    }
    // Chooses the player of that row and plays as them.
    void ChoosePlayer(cProfileMenu* players, size_t row) {
        ASSERT_LT(row, players->GetRows().size());
        Click(players->GetRows()[row]);
        Click(players->GetWindow()->GetNode().FindChild("ok"));
        EXPECT_FALSE(players->IsOpen()) << "the players' menu stayed open after ok";
    }
    // "New game", and in the hall the key from under the rug.
    void TakeTheKeyInANewStory() {
        Click(MenuButton("start_zm"));
        ASSERT_TRUE(WaitForLocation("hall"));
        ASSERT_NO_FATAL_FAILURE(SkipTutorials());
        Wait(kMenuSettleTime);
        Press(ShapeMiddle(Object("rug")));
        Wait(kMenuSettleTime);
        Press(ShapeMiddle(Object("key")));
        Wait(kMenuSettleTime);
        ASSERT_EQ(Variable("hall.key_place"), "inventory");
    }
    // Starts the game with the menu's button and checks the hall's key: in
    // the player's hands or still under the rug.
    void PlayInHall(const char* button, bool keyHeld) {
        Click(MenuButton(button));
        ASSERT_TRUE(WaitForLocation("hall"));
        ASSERT_NO_FATAL_FAILURE(SkipTutorials());
        Wait(kMenuSettleTime);
        EXPECT_EQ(Variable("hall.key_place") == "inventory", keyHeld);
        EXPECT_EQ(Profile().GetInventoryCount("key"), keyHeld ? 1 : 0);
    }
    static std::string CurrentPlayer() {
        return WideToUtf8String(GetProfileManager()->GetCurrentProfileName());
    }
    static std::string WelcomeLine() {
        auto* welcome = dynamic_cast<cTextObject*>(Menu()->GetWelcomeText());
        return welcome ? WideToUtf8String(welcome->GetTextVisual().GetText()) : std::string();
    }

    cLoopbackMovieSound m_sound;
    cPreloader* m_preloader = nullptr;
    bool m_introSeen = false;
    std::set<std::string> m_logosSeen;
    std::set<float> m_barShown;
    float m_barLength = 0.0f;
};
