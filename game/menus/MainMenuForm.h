#pragma once
// The game's main menu screen, on the engine's main menu (cGameMainMenu):
// its own buttons ("start_zm" a new story, "continue" where the player
// left, "start_vx" the bonus chapter, "options_vx", "extra_content",
// "strategy", "credits", "high_score", "quit_vx", and "more_games" while
// the working folder holds the more-games promotion), the intro movie the first
// time the menu shows in a run, the menu's theme and the sea's idle loop,
// the chapter messages each player gets once, the extras' unlock animation,
// and the console's chapter words for developers.
//
// The form navigator builds it (on its loader thread, or at once in the
// preloader's step) for the main menu screen and shows it; it reaches the
// menu through cNavigatorScreen. A start goes through the start handler,
// which the game's start-up sets (the game screen needs the game's script
// world); without one the navigator starts the game itself.
//
// Ownership: the tree owns the form; the form owns its options slot (the
// window belongs to the tree once attached). The constructor runs on any
// thread and touches only the form's subtree; the rest runs on the main
// thread.

#include "engine/menus/GameMainMenu.h"
#include "engine/sound/SoundHandle.h"
#include "game/menus/MenuColumn.h"
#include "game/logic/FormNavigator.h"

#include <functional>
#include <string>

class cGameProfile;
class cHighScoreForm;
class cOptionsWindow;

class cMainMenuForm : public cGameMainMenu, public cNavigatorScreen {
public:
    static constexpr const char* kThemeMusic = "quenwick_gameplay_theme2_final";
    static constexpr const char* kIdleLoop = "main_menu_track_idle";
    static constexpr const char* kIntroVideo = "main_menu_intro";

    explicit cMainMenuForm(const std::string& name = kFormName);
    ~cMainMenuForm() override;

    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void Close() override;
    bool IsAppearDone(float dt) override;
    void OnConsoleEnter(cEditBox* box) override;
    void OpenOptions() override;
    // Another player chosen: "continue", the chapter and the extras follow
    // that player's story.
    void OnProfileChosen() override;
    // Refused, with the message that says why, once the player has
    // finished the bonus chapter: there is no story left to play.
    bool MayStartGame() override;

    // cNavigatorScreen.
    void RefreshElements(bool full) override { UpdateMenuElements(full); }
    void SetThemeMusic(bool stop) override;
    void UpdateExtraContent(int unlocked) override;

    void UpdateMenuElements(bool full);

    // Where a start leads, set by the game's start-up.
    using StartHandler = std::function<void(const std::string& location)>;
    static void SetStartHandler(StartHandler handler);
    // Starts the game screen at a gallery of the extras; the story's place
    // is kept for "continue".
    static void StartGalleryAt(const std::string& location);
    // Whether the chapter words act; developer mode unless set.
    static void SetDeveloperModeQuery(std::function<bool()> query);

    bool IsIntroPlaying() const { return m_introPlaying; }
    cGameObject* GetIntroMovie() const { return m_introMovie; }
    cOptionsWindow* GetOptionsWindow() const;
    // The start the next "on_game" makes: a new story, or on where the
    // player left.
    bool IsNewStoryPending() const { return m_newStory; }

    // The process's first show of a menu plays the intro; tests start anew.
    static void ResetFirstShow();

private:
    void PlayIntro();
    void EnterMainScreen();
    void SetElementsVisible(bool visible);
    // "continue" shows while the player's profile names a place in the
    // story to go on from (StoryLocation: a gallery of the extras is none);
    // decided again after anything that may reset the profile.
    void UpdateContinueButton();
    void ShowChapterMessage();
    void UpdateIntroFade(float dt);
    void PlayOnForm(const char* animation);
    void SetShown(const char* name, bool shown);
    cGameObject* Find(const char* name) const;
    bool OnGame(cGameObject*);
    bool OnPlayerChanged(cGameObject*);
    bool OnNewStoryClick(cGameObject*);
    bool OnNewStoryConfirmed(cGameObject*);
    bool OnContinueClick(cGameObject*);
    bool OnOptionsClick(cGameObject*);
    bool OnOptionsBack(cGameObject* window);
    bool OnOptionsHelp(cGameObject*);
    bool OnExtraContentClick(cGameObject*);
    bool OnStrategyClick(cGameObject*);
    bool OnQuitClick(cGameObject*);
    bool OnCreditsClick(cGameObject*);
    bool OnHighScoreClick(cGameObject*);
    bool OnMoreGamesClick(cGameObject*);
    bool OnCheatConfirmed(cGameObject*);
    bool IsNavigationBlocked() const;

    // Built once with the menu; it shows the table as it was then.
    cHighScoreForm* m_highScoreForm = nullptr;
    cGameObject* m_introMovie = nullptr;
    cGameObject* m_signboard = nullptr;
    cGameObject* m_extraContent = nullptr;
    bool m_introPlaying = false;
    bool m_skipFirstFrame = false;
    bool m_signboardHovered = false;
    float m_introFade = 1.0f;
    bool m_newStory = false;
    int m_pendingCheat = 0;
    cChildFormSlot m_optionsSlot;
    cMenuColumn m_column;
    cSoundHandle m_idleLoop;
};

// Registers the main menu screen with the form navigator.
void InstallMainMenu();
