#pragma once
// The form navigator switches between the game's four big screens: the main
// menu, the game screen ("game_main_form"), the extra content screen
// ("extra_content") and the strategy guide ("strategy_guide"). Each lives
// in a child-form slot under the tree's root. A screen that is not built
// yet is built on a loader thread while the loading form shows; the screen
// that is left goes behind the screen transition (the main menu first plays
// its "disappear_buttons"), the game screen through its own shutdown. The
// strategy guide can also be opened over the running game, as an overlay.
// During start-up the preloader's steps make the shared "effect" form (the
// parent of the game screen's companions and locations) and build the main
// menu ahead of time.
//
// The screen classes live in higher folders: the navigator builds them
// through builders registered from above (RegisterScreenBuilder); the main
// menu has a built-in one that makes a plain form of the model "mainmenu".
// It drives what is more than a form through cNavigatorScreen; a screen
// that does not implement it is driven as a plain form.
//
// Ownership: a process-wide service (cSingleton); it owns the four slots
// and the running loaders; the tree owns the attached screens and the
// effect form. Main thread only; the loaders' workers touch nothing of it.

#include "core/Singleton.h"
#include "engine/widgets/ChildFormSlot.h"
#include "game/logic/FormLoaderThread.h"
#include "game/logic/Overlay.h"

#include <memory>
#include <string>
#include <vector>

class cGameForm;

enum class eScreen : int {
    None = 0,
    MainMenu = 1,
    Game = 2,
    ExtraContent = 3,
    StrategyGuide = 4,
};

// What the navigator asks of the screen forms beyond cGameForm. A screen
// class derives from both; every operation has the answer of a screen that
// lacks that part.
class cNavigatorScreen {
public:
    // The game screen's load state once it has shut down: it may go.
    static constexpr int kLoadStateFinished = 5;

    virtual ~cNavigatorScreen() = default;

    // Main thread, once, after a loader has put the built screen into the
    // tree and before it is shown: what the build on the worker must not do
    // (profile writes, work on the live tree) happens here.
    virtual void OnScreenAttached() {}

    // The main menu.
    // Brings its elements up to date as it is shown again.
    virtual void RefreshElements(bool /*full*/) {}
    // Stops (true) or starts (false) the menu's theme music.
    virtual void SetThemeMusic(bool /*stop*/) {}
    virtual void UpdateExtraContent(int /*argument*/) {}

    // The extra content screen and the strategy guide: the handler runs when
    // the player leaves the screen.
    virtual void SetBackHandler(cDelegateHandle /*handler*/) {}

    // The game screen.
    virtual int GetLoadState() const { return kLoadStateFinished; }
    virtual void SetPaused(bool /*paused*/) {}
    // Starts the game screen's own shutdown; it reaches kLoadStateFinished.
    virtual void Leave() {}
    // The panel's remembered visibility.
    virtual bool IsPanelShown() const { return false; }
    virtual void SetPanelVisible(bool /*visible*/, bool /*atOnce*/) {}
};

class cFormNavigator : public cSingleton<cFormNavigator>, public cOverlay {
public:
    static constexpr const char* kEffectFormName = "effect";
    static constexpr const char* kMainMenuModel = "mainmenu";

    cFormNavigator();
    // Stops the running loaders; the slots let their forms go.
    ~cFormNavigator() override;

    static cFormNavigator* GetInstance() { return Get(); }

    // At the end of the game, before the services it reads go: a build under
    // way ends, the loaders stop and their hand-overs are dropped. A switch
    // waiting for one never ends; nothing switches any more.
    void StopLoaders();

    // Replaces the builder of a screen; an empty one removes it.
    void RegisterScreenBuilder(eScreen screen, ScreenBuilder builder);

    // Closes an open overlay (and does nothing else), or starts a switch to
    // the screen. Ignored while a switch runs or for the current screen.
    void SwitchTo(eScreen target);
    void GoToMainMenu() { SwitchTo(eScreen::MainMenu); }
    // The profile's current location becomes the given one, then the game
    // screen is opened.
    void StartGame(const std::string& location);
    // The extra content screen always returns to the main menu.
    void OpenExtraContent();
    // Over the game: the guide opens as an overlay and the panel hides.
    // Otherwise a switch that returns to the screen it was opened from.
    // Without a builder for the guide nothing opens (logged); a guide whose
    // build gives nothing closes its overlay at the next Update.
    void OpenStrategyGuide(bool overGame);
    // Whether a guide is up, on its way or can be built.
    bool CanOpenStrategyGuide() const;

    // Every frame, from the game's update: drives a running switch.
    void Update();

    bool IsSwitching() const { return m_switching; }
    eScreen GetCurrentScreen() const { return m_currentScreen; }
    bool IsStrategyGuideOpen() const { return m_overlay == eScreen::StrategyGuide; }
    // The strategy guide overlay, registered while the navigator lives.
    bool IsOverlayOpen() const override { return IsStrategyGuideOpen(); }
    // With the guide over the game: shows the panel again when it was shown
    // before the guide opened (the game calls it before saving).
    void RestorePanel();

    // The main menu form exists and is working.
    bool IsMainMenuShown() const;
    void SetMainMenuVisible(bool visible);
    void UpdateExtraContentUnlock(int argument);

    cGameForm* GetEffectForm() const { return m_effectForm; }
    // The form of a screen's slot; null when not built.
    cGameForm* GetScreenForm(eScreen screen) const;
    // A loader builds the screen's form.
    bool IsScreenLoading(eScreen screen) const;
    // One start-up step: the first makes the effect form, the second builds
    // the main menu on the calling thread; true (done) from the third on.
    bool PreloadStep();
    int GetPreloadStepCount() const { return m_preloadStep; }

private:
    cChildFormSlot* GetSlot(eScreen screen);
    const cChildFormSlot* GetSlot(eScreen screen) const;
    cNavigatorScreen* GetGameScreen() const;
    // Shows the slot's form, or starts its loader.
    void ShowOrLoad(eScreen screen);
    void StartLoader(eScreen screen);
    void OnLoaderFinished(cFormLoaderThread* loader);
    // The form leaves the tree at the next frame; then OpenEntry.
    void DetachAndOpen(cGameForm* form);
    // Deletes the old form (when given) and opens the current screen.
    bool OpenEntry(cGameObject* oldForm);
    bool BindBackHandler(cGameObject* form);
    bool OnScreenBack(cGameObject* form);
    // Closes the strategy guide (also as the overlay of its kind).
    void CloseOverlay() override;
    // Builds the main menu at once on the calling thread.
    void LoadMainMenuNow();
    // A handler that reaches the living navigator, so forms and queued
    // entries that outlive it call nothing.
    static cDelegateHandle Bind(bool (cFormNavigator::*method)(cGameObject*));

    eScreen m_currentScreen = eScreen::None;
    eScreen m_overlay = eScreen::None;
    bool m_switching = false;
    bool m_panelWasShown = false;
    cGameForm* m_effectForm = nullptr;
    int m_preloadStep = 0;
    bool m_backToMenu = true;
    cGameForm* m_closingForm = nullptr;
    bool m_detachClosingForm = false;
    bool m_menuButtonsLeaving = false;
    // Handed to the deferred attach; it is not handed over twice.
    cGameForm* m_detachingForm = nullptr;

    // By screen (index = screen - 1).
    ScreenBuilder m_builders[4];
    cChildFormSlot m_gameSlot;
    cChildFormSlot m_mainMenuSlot;
    cChildFormSlot m_extraContentSlot;
    cChildFormSlot m_strategyGuideSlot;
    std::vector<std::unique_ptr<cFormLoaderThread>> m_loaders;
};

// Input of the inventory waits: a screen switch runs and the profile's
// "global.logic_freezed" is not "false".
bool IsLogicFrozen();
