/*
 * Drives the form navigator frame by frame with fake screens and a fake transition, and checks the
 * order of what it asks of them. Screens, builders and the transition write lines into one
 * journal, which the tests take and compare as a single string. A switch lets the old screen
 * leave, waits for the transition to capture the picture, builds the new screen on a worker if it
 * isn't kept, then attaches and shows it on the main thread. Since a build takes real time, tests
 * wait for a state with FramesUntil rather than count frames, and share only locked or atomic data
 * with the worker.
 */
#include "core/Log.h"
#include "engine/widgets/GameForm.h"
#include "engine/widgets/LoaderThread.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenTransition.h"
#include "game/state/GameProfile.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What happened, in order, from any thread.
class cJournal {
public:
    // Locked because builders call it from the loader's thread while the main thread may be taking
    // the lines.
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines.push_back(line);
    }
    // Everything since the last call, joined by ", ".
    std::string Take() { return TakeExcept(""); }
    // The same without the line given: a worker's line that may come before
    // or after the main thread looks, depending on how the threads run.
    std::string TakeExcept(const std::string& racing) {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string out;
        for (const std::string& line : m_lines) {
            // An empty argument means that nothing is left out, which is how Take uses it.
            if (!racing.empty() && line == racing)
                continue;
            out += (out.empty() ? "" : ", ") + line;
        }
        // Clears the left-out line as well. If the worker writes it only after this call, it stays
        // for the next Take.
        m_lines.clear();
        return out;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// A screen as the navigator drives it; it writes what is asked of it.
class cTestScreen : public cGameForm, public cNavigatorScreen {
public:
    // Made without a parent, since the constructor may run on a worker; the navigator hangs the
    // screen under the camera later, on the main thread.
    cTestScreen(const std::string& name, cJournal& journal) : cGameForm(name, nullptr), m_journal(journal) {}

    void OnScreenAttached() override {
        // Stored for the tests to check, because a wrong thread here would not show in the
        // journal.
        attachedOnMainThread = std::this_thread::get_id() == mainThread;
        // What the build must leave to the main thread.
        if (cGameProfile* profile = GetScriptProfile())
            profile->GetVariable("global.screen_" + GetName()) = "attached";
        m_journal.Add(GetName() + " attached");
    }
    void Show() override {
        // The base class changes the form's state first, so a line in the journal means that the
        // call has been carried out.
        cGameForm::Show();
        m_journal.Add(GetName() + " shown");
    }
    void Close() override {
        cGameForm::Close();
        m_journal.Add(GetName() + " closes");
    }
    void RefreshElements(bool) override { m_journal.Add(GetName() + " refresh"); }
    void SetThemeMusic(bool stop) override { m_journal.Add(GetName() + (stop ? " music off" : " music on")); }
    void SetBackHandler(cDelegateHandle handler) override { back = std::move(handler); }
    int GetLoadState() const override { return loadState; }
    void SetPaused(bool paused) override { m_journal.Add(GetName() + (paused ? " paused" : " unpaused")); }
    void Leave() override {
        // Any value but kLoadStateFinished keeps the navigator waiting. A test ends the shutdown
        // by setting loadState itself.
        loadState = 4;
        m_journal.Add(GetName() + " leaves");
    }
    bool IsPanelShown() const override { return panelShown; }
    void SetPanelVisible(bool visible, bool) override {
        // The line has no screen name, unlike the others, so the expected strings read just "panel
        // shown" or "panel hidden".
        m_journal.Add(std::string("panel ") + (visible ? "shown" : "hidden"));
    }

    // Static because builders compare against it before a screen exists. SetUp fills it before it
    // registers them, so a worker only reads it.
    static inline std::thread::id mainThread;
    bool attachedOnMainThread = false;
    cDelegateHandle back;
    int loadState = 0;
    bool panelShown = true;

private:
    cJournal& m_journal;
};

// A transition the test lets capture the screen when it wants.
class cHeldTransition : public cScreenTransition {
public:
    explicit cHeldTransition(cJournal& journal) : m_journal(journal) {}
    void BeginWithModel(cGameForm* form, const std::string&) override {
        // A request without a form, or while another transition runs, is dropped without a line in
        // the journal.
        if (!form || !m_idle)
            return;
        // With autoCapture the transition is idle and captured as soon as it begins, so it never
        // holds up a switch. Without it both flags go false and the navigator waits until the test
        // calls Capture.
        m_idle = autoCapture;
        m_captured = autoCapture;
        m_journal.Add("transition over " + form->GetName());
    }
    bool IsIdle() const override { return m_idle; }
    bool IsCaptured() const override { return m_captured; }
    // Every transition captures the screen as it begins.
    bool autoCapture = false;
    void Capture() {
        m_captured = true;
        m_idle = true;
    }

private:
    cJournal& m_journal;
    // Idle and captured from the start, as no transition has begun yet.
    bool m_idle = true;
    bool m_captured = true;
};

// Overrides nothing; the tests only need such a link to be installed while the guide opens over
// the game.
class cShownPanel : public cGamePanelLink {};

class FormNavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        cTestScreen::mainThread = std::this_thread::get_id();
        // The object manager comes first because the loading form is made under its camera.
        manager = GetObjectManager();
        loading = new cGameForm("loading", manager->GetCamera());
        SetLoadingForm(loading);
        SetScreenTransition(&transition);
        navigator = cFormNavigator::GetInstance();
        // The menu gets a clip of 1 s for its leaving buttons, which is the time the navigator has
        // to wait before a transition. Its builder writes no line, so a menu build never appears
        // in the journal.
        navigator->RegisterScreenBuilder(eScreen::MainMenu, [this](const std::string&) {
            auto* menu = new cTestScreen("menu", journal);
            GiveClips(menu, {{"disappear_buttons", 1.0f}});
            return menu;
        });
        // These screens share a builder that records the thread it runs on. That tells a loader's
        // build from one made directly on the main thread.
        for (eScreen screen : {eScreen::Game, eScreen::ExtraContent, eScreen::StrategyGuide})
            navigator->RegisterScreenBuilder(screen, [this](const std::string& name) {
                journal.Add(name + (std::this_thread::get_id() == cTestScreen::mainThread
                                        ? " built on main"
                                        : " built on worker"));
                return new cTestScreen(name, journal);
            });
    }
    void TearDown() override {
        // The navigator goes first, while the transition, the loading form and the object tree it
        // works with still exist; the tree goes last.
        delete cFormNavigator::Instance();
        SetScreenTransition(nullptr);
        SetLoadingForm(nullptr);
        delete cObjectManager::Instance();
    }

    // One frame of the game: the navigator, then the tree.
    void Frame(float dt = 0.0f) {
        // The navigator runs before the tree, so it sees the effect of a tree update only in the
        // following frame. Several tests add a frame of 0 s for that reason.
        navigator->Update();
        manager->Update(dt);
    }
    // Frames of a tenth of a second until the condition holds; a loader
    // needs real time to get there, which nothing measures.
    bool FramesUntil(const std::function<bool()>& done) {
        // Each try advances the game by 0.1 s, so clips and form states move on while the worker
        // builds.
        return WaitUntil(done, [this] { Frame(0.1f); });
    }
    cTestScreen* Screen(eScreen screen) {
        // Gives null both for a screen that doesn't exist yet and for a form of another class.
        return dynamic_cast<cTestScreen*>(navigator->GetScreenForm(screen));
    }
    bool IsWorking(eScreen screen) {
        cGameForm* form = navigator->GetScreenForm(screen);
        // The state alone isn't enough: a screen may already be working while the navigator is
        // still finishing the switch.
        return form && form->GetState() == gfsWorking && !navigator->IsSwitching();
    }
    // From the start of the game to the working main menu.
    void Preload() {
        // The first step makes the effect form, the second the menu, and the third reports that
        // nothing is left. A failed assertion here ends only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_FALSE(navigator->PreloadStep());
        ASSERT_FALSE(navigator->PreloadStep());
        ASSERT_TRUE(navigator->PreloadStep());
        Frame();
        navigator->GoToMainMenu();
        Frame();
        ASSERT_TRUE(IsWorking(eScreen::MainMenu));
        // Throws away the lines of the preparation, so a test compares only what it causes itself.
        journal.Take();
    }
    // Needs autoCapture when called from the menu; otherwise the transition would wait for a
    // Capture and the condition would never hold.
    void OpenGame() {
        navigator->StartGame("garden");
        ASSERT_TRUE(FramesUntil([&] { return IsWorking(eScreen::Game); }));
        journal.Take();
    }

    sTimedPlayerScope players;
    cFakeScriptWorld world;
    cJournal journal;
    cHeldTransition transition{journal};
    cObjectManager* manager = nullptr;
    cGameForm* loading = nullptr;
    cFormNavigator* navigator = nullptr;
};

TEST_F(FormNavigatorTest, PreloadMakesTheEffectFormThenTheMenuWithoutALoader) {
    EXPECT_FALSE(navigator->PreloadStep());
    cGameForm* effect = navigator->GetEffectForm();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetName(), "effect");
    EXPECT_TRUE(effect->m_keepWorking);
    // Each call does one piece of work, so the menu must not exist after the first.
    EXPECT_EQ(navigator->GetScreenForm(eScreen::MainMenu), nullptr);

    EXPECT_FALSE(navigator->PreloadStep());
    cTestScreen* menu = Screen(eScreen::MainMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(navigator->IsScreenLoading(eScreen::MainMenu));
    EXPECT_TRUE(navigator->PreloadStep());
    // Further calls after the end keep answering true and do no harm to what was made.
    EXPECT_TRUE(navigator->PreloadStep());
    EXPECT_EQ(navigator->GetPreloadStepCount(), 4);

    // The steps only make the forms. Attaching them to the camera is left to the navigator's next
    // update.
    Frame();
    EXPECT_EQ(effect->GetParent(), manager->GetCamera());
    EXPECT_EQ(menu->GetParent(), manager->GetCamera());
    EXPECT_TRUE(menu->attachedOnMainThread);
    EXPECT_EQ(journal.Take(), "menu attached");

    // The first visit needs no loader: the menu shows at once.
    navigator->GoToMainMenu();
    EXPECT_EQ(journal.Take(), "menu shown");
    EXPECT_FALSE(navigator->IsSwitching());
    // The loading form was never shown, which confirms that the menu didn't go through a loader.
    EXPECT_EQ(loading->GetState(), gfsNone);
}

TEST_F(FormNavigatorTest, LeavingTheMenuWaitsForItsButtonsThenTheTransitionThenLoadsTheGame) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    cTestScreen* menu = Screen(eScreen::MainMenu);
    navigator->StartGame("garden");
    EXPECT_EQ(world.profile.GetCurrentLocation(), "garden");
    EXPECT_TRUE(navigator->IsSwitching());
    EXPECT_EQ(navigator->GetCurrentScreen(), eScreen::Game);
    // A second start during the switch changes the location in the profile but begins no new
    // switch.
    navigator->StartGame("hall");
    EXPECT_EQ(world.profile.GetCurrentLocation(), "hall") << "the profile takes it";
    // The button clip lasts 1 s: after 0.5 s it still runs, and 0.5 + 0.6 = 1.1 s ends it. The
    // frame of 0 s after each step lets the navigator look at the result.
    Frame(0.5f);
    Frame(0.0f);
    EXPECT_EQ(journal.Take(), "") << "the buttons are still leaving";
    Frame(0.6f);
    Frame();
    EXPECT_EQ(journal.Take(), "transition over menu");
    Frame();
    Frame();
    EXPECT_EQ(journal.Take(), "") << "the old picture is not captured yet";
    EXPECT_FALSE(navigator->IsScreenLoading(eScreen::Game));

    // The build waits for the test, so the frames see it loading however
    // fast the worker would be.
    std::atomic<bool> release{false};
    // Replacing the builder now is early enough, because loading starts only once the transition
    // has captured the picture.
    navigator->RegisterScreenBuilder(eScreen::Game, [&](const std::string& name) {
        journal.Add(name + (std::this_thread::get_id() == cTestScreen::mainThread ? " built on main"
                                                                                  : " built on worker"));
        // Holds the worker inside the build. The flag is atomic since the main thread sets it
        // while the worker polls it.
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return new cTestScreen(name, journal);
    });
    transition.Capture();
    Frame();
    EXPECT_TRUE(navigator->IsScreenLoading(eScreen::Game));
    EXPECT_TRUE(loading->IsOpen()) << "the loading form shows while the screen builds";
    release = true;
    ASSERT_TRUE(FramesUntil([&] { return IsWorking(eScreen::Game); }));
    // The old screen closes before the build starts, and the new one is attached before it is
    // shown. No second transition appears in between.
    EXPECT_EQ(journal.Take(),
              "menu closes, game_main_form built on worker, game_main_form attached, game_main_form shown");
    EXPECT_EQ(Screen(eScreen::Game)->GetParent(), manager->GetCamera());
    EXPECT_EQ(navigator->GetScreenForm(eScreen::MainMenu), menu) << "the menu is kept";
}

TEST_F(FormNavigatorTest, LeavingTheGameWaitsForItsShutdownThenDeletesItAndReshowsTheMenu) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    cTestScreen* menu = Screen(eScreen::MainMenu);
    // The captures are not the subject here, so transitions are let through at once.
    transition.autoCapture = true;
    ASSERT_NO_FATAL_FAILURE(OpenGame());
    cTestScreen* game = Screen(eScreen::Game);

    navigator->GoToMainMenu();
    // A paused game is released first and then asked to leave, since its shutdown has to run on.
    EXPECT_EQ(journal.Take(), "game_main_form unpaused, game_main_form leaves");
    // Leave set a load state that isn't the finished one, so no number of frames may delete the
    // game yet.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Screen(eScreen::Game), game) << "still shutting down";
    EXPECT_TRUE(navigator->IsSwitching());

    // Plays the end of the shutdown. The game form is deleted in the frames that follow, so the
    // pointer must not be used after them.
    game->loadState = cNavigatorScreen::kLoadStateFinished;
    Frame();
    Frame();
    EXPECT_EQ(navigator->GetScreenForm(eScreen::Game), nullptr) << "deleted";
    EXPECT_FALSE(navigator->IsSwitching());
    EXPECT_EQ(Screen(eScreen::MainMenu), menu);
    // No "attached" line either: the menu stayed in the tree and only has to be shown again.
    EXPECT_EQ(journal.Take(), "menu shown") << "no loader for the kept menu";
}

TEST_F(FormNavigatorTest, ALoaderBuildsWhileTheMainThreadKeepsDrawingAndHandsOverOnTheMainThread) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    // The builder runs on the worker and the test on the main thread, so all three flags are
    // atomic.
    std::atomic<bool> building{false};
    std::atomic<bool> release{false};
    std::atomic<bool> builtOnWorker{false};
    navigator->RegisterScreenBuilder(eScreen::ExtraContent, [&](const std::string& name) {
        builtOnWorker = std::this_thread::get_id() != cTestScreen::mainThread;
        building = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return new cTestScreen(name, journal);
    });
    transition.autoCapture = true;
    navigator->OpenExtraContent();
    // Waiting for "building" as well makes sure the worker is inside the builder, not just about
    // to start it.
    ASSERT_TRUE(FramesUntil([&] { return navigator->IsScreenLoading(eScreen::ExtraContent) && building; }));

    // The screen is still being built: the frames go on regardless.
    using Clock = std::chrono::steady_clock;
    // If a frame waited for the worker, this loop would hang, because release is set only after
    // it. The times are logged and not checked, as they depend on the machine.
    for (int frame = 0; frame < 10; ++frame) {
        const auto start = Clock::now();
        Frame(1.0f / 60);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        LOG_INFO("frame %d during the build: %.3f ms", frame, ms);
        EXPECT_EQ(navigator->GetScreenForm(eScreen::ExtraContent), nullptr);
    }
    // Screens write this variable in OnScreenAttached, so it must stay empty until the main thread
    // has taken over the form.
    EXPECT_EQ(world.Peek("global.screen_extra_content"), "") << "nothing written by the worker";

    // Without this the builder would loop forever and the loader could not end.
    release = true;
    ASSERT_TRUE(FramesUntil([&] { return IsWorking(eScreen::ExtraContent); }));
    cTestScreen* extra = Screen(eScreen::ExtraContent);
    EXPECT_TRUE(builtOnWorker);
    EXPECT_TRUE(extra->attachedOnMainThread);
    EXPECT_EQ(world.Peek("global.screen_extra_content"), "attached");
    EXPECT_EQ(extra->GetParent(), manager->GetCamera());
    // The loading form closes in its own time, possibly some frames after the new screen is
    // working.
    ASSERT_TRUE(FramesUntil([&] { return loading->GetState() == gfsClosed; })) << "the loader ended";
}

TEST_F(FormNavigatorTest, TheExtraContentScreenGoesBackToTheMenuAndIsDeleted) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    transition.autoCapture = true;
    navigator->OpenExtraContent();
    ASSERT_TRUE(FramesUntil([&] { return IsWorking(eScreen::ExtraContent); }));
    cTestScreen* extra = Screen(eScreen::ExtraContent);
    // The navigator gave the screen this handler; the test calls it the way the screen's own back
    // button would.
    ASSERT_TRUE(extra->back);
    journal.Take();

    extra->back->Invoke(extra);
    EXPECT_EQ(journal.Take(), "transition over extra_content");
    // Two frames are enough since the menu is kept and needs no worker. The extra form is gone
    // afterwards, so only the navigator is asked about it.
    Frame();
    Frame();
    EXPECT_EQ(navigator->GetScreenForm(eScreen::ExtraContent), nullptr);
    EXPECT_EQ(navigator->GetCurrentScreen(), eScreen::MainMenu);
    EXPECT_EQ(journal.Take(), "menu shown");

    // The menu's own buttons hide and show it over another form.
    cGameForm* menu = navigator->GetScreenForm(eScreen::MainMenu);
    navigator->SetMainMenuVisible(false);
    EXPECT_FALSE(menu->IsVisible());
    navigator->SetMainMenuVisible(true);
    EXPECT_TRUE(menu->IsVisible());
    // Hiding stops the music. Showing refreshes the elements before the music starts again.
    EXPECT_EQ(journal.Take(), "menu music off, menu refresh, menu music on");
}

TEST_F(FormNavigatorTest, TheGuideOverTheGameOnlyHidesThePanelAndAnySwitchClosesIt) {
    cShownPanel panel;
    cInstalledRole<cGamePanelLink> installed(&panel);
    transition.autoCapture = true;
    // Starts the game without a preload, so there is no menu and no button clip to wait for.
    ASSERT_NO_FATAL_FAILURE(OpenGame());
    cTestScreen* game = Screen(eScreen::Game);

    // Row: whether the panel was shown as the guide opened, then what
    // opening and a switch request did.
    struct sRow {
        bool panelShown;
        const char* opened;
        const char* closed;
    };
    // The panel is hidden in both rows but comes back only if it was shown when the guide opened.
    // The first row lacks "strategy_guide shown" because the guide still has to be built.
    const sRow kRows[] = {
        {true, "panel hidden", "strategy_guide closes, panel shown, game_main_form unpaused"},
        // The guide is kept between visits: it shows again at once.
        {false, "strategy_guide shown, panel hidden", "strategy_guide closes, game_main_form unpaused"},
    };
    for (const sRow& row : kRows) {
        game->panelShown = row.panelShown;
        navigator->OpenStrategyGuide(true);
        EXPECT_TRUE(navigator->IsStrategyGuideOpen());
        // In the first row the worker may or may not have written its line by now, so that line is
        // left out of the comparison.
        EXPECT_EQ(journal.TakeExcept("strategy_guide built on worker"), row.opened);
        ASSERT_TRUE(FramesUntil([&] { return IsWorking(eScreen::StrategyGuide); }));
        journal.Take();

        // The request is used up by closing the guide: no switch begins, and the game stays the
        // current screen.
        navigator->SwitchTo(eScreen::ExtraContent);
        EXPECT_EQ(journal.Take(), row.closed);
        EXPECT_FALSE(navigator->IsStrategyGuideOpen());
        EXPECT_FALSE(navigator->IsSwitching());
        EXPECT_EQ(navigator->GetCurrentScreen(), eScreen::Game);
    }
}

TEST_F(FormNavigatorTest, AGuideThatCannotBeBuiltIsNotShownAndTakesNoInput) {
    cShownPanel panel;
    cInstalledRole<cGamePanelLink> installed(&panel);
    transition.autoCapture = true;
    ASSERT_NO_FATAL_FAILURE(OpenGame());
    struct sRow {
        const char* what;
        ScreenBuilder builder;
        // What the game screen was asked, from the open until it is over.
        const char* asked;
    };
    // Without a builder the guide fails before the game is touched, so nothing is asked of it.
    // With a builder that returns null the failure shows only after the build, and the panel and
    // the pause must be put back.
    const sRow kRows[] = {
        {"no builder", nullptr, ""},
        {"a builder that builds nothing", [](const std::string&) -> cGameForm* { return nullptr; },
         "panel hidden, panel shown, game_main_form unpaused"},
    };
    for (const sRow& row : kRows) {
        // A new capture for each row, so that an error from the first can't satisfy the check of
        // the second.
        cLogCapture log;
        navigator->RegisterScreenBuilder(eScreen::StrategyGuide, row.builder);
        navigator->OpenStrategyGuide(true);
        // Covers both kinds of failure: the first is over at once, the second after the worker has
        // returned its null.
        ASSERT_TRUE(FramesUntil([&] { return !navigator->IsStrategyGuideOpen(); })) << row.what;
        EXPECT_FALSE(IsOverlayOpen(eOverlay::StrategyGuide)) << row.what;
        EXPECT_EQ(navigator->GetScreenForm(eScreen::StrategyGuide), nullptr) << row.what;
        EXPECT_EQ(journal.Take(), row.asked) << row.what;
        EXPECT_GE(log.ErrorCount(), 1) << row.what;
        EXPECT_TRUE(IsWorking(eScreen::Game)) << row.what;
    }
}

TEST_F(FormNavigatorTest, RequestsDuringASwitchAndForTheCurrentScreenAreIgnored) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    // The menu is already the current screen, so this must not start a switch.
    navigator->GoToMainMenu();
    EXPECT_FALSE(navigator->IsSwitching());
    navigator->StartGame("garden");
    // The switch to the game is under way. The request is dropped, not queued, and the target
    // stays the game.
    navigator->OpenExtraContent();
    EXPECT_EQ(navigator->GetCurrentScreen(), eScreen::Game);
}

TEST_F(FormNavigatorTest, LogicIsFrozenOnlyDuringASwitchUnlessTheProfileSaysFalse) {
    struct sRow {
        bool switching;
        const char* value;
        bool frozen;
    };
    // During a switch only the value "false" lifts the freeze; an empty value counts as frozen.
    // Outside a switch even "true" freezes nothing.
    const sRow kRows[] = {
        {false, "true", false},
        {true, "true", true},
        {true, "", true},
        {true, "false", false},
    };
    ASSERT_NO_FATAL_FAILURE(Preload());
    navigator->StartGame("garden");
    ASSERT_TRUE(navigator->IsSwitching());
    // The table is walked twice, once for the rows during the switch and once for those after it,
    // so one switch serves all of them.
    for (const sRow& row : kRows) {
        if (!row.switching)
            continue;
        world.profile.GetVariable("global.logic_freezed") = row.value;
        EXPECT_EQ(IsLogicFrozen(), row.frozen) << row.value;
    }
    // No frame has run since StartGame, so the transition hasn't begun; with autoCapture on it
    // will not hold up the switch.
    transition.autoCapture = true;
    transition.Capture();
    ASSERT_TRUE(FramesUntil([&] { return IsWorking(eScreen::Game); }));
    for (const sRow& row : kRows) {
        if (row.switching)
            continue;
        world.profile.GetVariable("global.logic_freezed") = row.value;
        EXPECT_EQ(IsLogicFrozen(), row.frozen) << row.value;
    }
}

}  // namespace
