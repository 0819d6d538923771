#pragma once
// The engine's main menu: a modal form built from the scene model
// "mainmenu" (or its variant for the game area's size, cScreenSizeModels).
// It binds the menu's own buttons ("start", "options", "quit",
// "text_profile_select", "high_score", "help", "subscribe", "more_games",
// "rating", the store button "appstore" and the developers' "cheats" and
// "jump"; an element the model lacks is simply not bound), shows the welcome line with
// the current player's name, asks a first player for a name, confirms
// quitting, plays "game_start" before the game starts and hosts the
// developer console (F1 shows the edit box "console"; Enter hands its word
// to OnConsoleEnter). The first time in the process that a menu works, it
// tells the player when the sound device could not start.
//
// The menu starts nothing by itself: it fires the events "on_game",
// "on_options", "on_high_score", "on_help", "on_profile" and
// "on_change_profile" with itself as the argument; the game's own menu
// derives from it, binds them and overrides the virtual operations.
//
// The options window and the players' menu (cProfileMenu) live in
// child-form slots; the players' menu is made hidden with the menu when its
// model "profile_menu" exists and attaches under the camera, the options
// window is made by the derived menu. "text_profile_select" shows the
// players' menu; its "ok" brings the player back with OnProfileChosen. The
// first run's name prompt makes and selects the first player itself.
//
// Ownership: the tree owns the menu once attached and the slot forms once
// they are attached; the menu owns its slots and sounds. The constructor may
// run on a loader thread (it touches only the menu's own subtree); the rest
// runs on the main thread.

#include "engine/sound/SoundHandle.h"
#include "engine/widgets/ChildFormSlot.h"
#include "engine/widgets/ModalForm.h"

#include <cstdint>
#include <string>

class cEditBox;
class cProfileMenu;

class cGameMainMenu : public cModalForm {
public:
    static constexpr const char* kModelName = "mainmenu";
    static constexpr const char* kFormName = "Main Menu";
    // Reported when the "rating" button opens the rate prompt.
    static constexpr int32_t kRatingToken = 1000013;
    // Reported each time the options window is opened from the menu.
    static constexpr int32_t kOptionsToken = 1000023;

    // Builds the menu from its model; not attached (the owner queues it).
    explicit cGameMainMenu(const std::string& name = kFormName);
    ~cGameMainMenu() override;

    void Show() override;
    void Close() override;
    void Update(float dt) override;
    bool HandleInput() override;
    // The menu's own cameras (the beam's perspective) show only the menu:
    // what the draw collects after it keeps the view it came with.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    void OnStateSelected(int state) override;
    bool IsAppearDone(float dt) override;
    // Unless the child forms stay: they follow the menu to its new parent.
    void OnParentChanged() override;
    // Moves each child form that exists (options, players, save slots)
    // under the parent, keeping where it is on screen.
    void MoveChildForms(cGameObject* parent);

    // Disables the menu, plays the start sound and "game_start"; "on_game"
    // fires once the animation has ended. Nothing of it when MayStartGame
    // refuses: the sequence takes the menu away, and a start refused after
    // it would leave the player a screen without buttons.
    void StartGame();
    virtual void OpenOptions();
    virtual void OpenProfileMenu();
    // ask: the quit question ("yes" quits); otherwise quits at once.
    virtual void AskQuit(bool ask);
    virtual void OnConsoleEnter(cEditBox* box);
    void OnHighScore();
    void OnHelp();
    // "subscribe": reports the newsletter token.
    virtual void OnSubscribe();
    // "more_games": the store's more-games page (cLinkButtons::OnMoreGames).
    virtual void OnMoreGames();
    // The store front's answer to a more-games request (registered with
    // cLinkButtons): true reports it and updates the rating button.
    virtual void OnMoreGamesResult(bool shown);
    // The "new" badge of the more-games button, for the game's code: "mark"
    // below "more_games", directly or under "main_menu_back"; else null.
    virtual cGameObject* GetMoreGamesMark();
    // "appstore": the address of the setting "app_link" in the browser.
    void OpenAppLink();
    // "cheats": toggles developer mode with its gestures; "jump" follows.
    void OnCheatsButton();
    // The "rating" button opens the rate prompt; the button shows only
    // while the player has not chosen to rate.
    void OnRating();
    void UpdateRatingButton();
    // The first run: a name for the first player when none is current.
    void AskPlayerName();
    // "jump": shows the save-slot menu (developer mode only).
    virtual void OnJump();
    cChildFormSlot& GetSaveSlotsSlot() { return m_saveSlotsSlot; }
    // Tests start a fresh process's first working menu.
    static void ResetFirstWorking();

    bool IsStartPending() const { return m_startPending; }
    // Null when the model "profile_menu" is missing or the menu is gone.
    cProfileMenu* GetProfileMenu() const;
    cEditBox* GetConsole() const { return m_console; }
    cGameObject* GetWelcomeText() const { return m_welcomeText; }

protected:
    // Binds on_click of the first descendant of that name; false when missing.
    bool BindButton(const std::string& name, cDelegateHandle handler);
    // The same for a member operation without arguments (virtual ones reach
    // the derived menu's override).
    bool BindAction(const std::string& name, void (cGameMainMenu::*action)());
    cDelegateHandle ActionDelegate(void (cGameMainMenu::*action)());
    // The console word matched: developer mode went on, and its elements
    // (the save slots behind "jump", the "cheats" button) come at once.
    virtual void OnCheatWordTyped();
    // The players' menu closed with "ok" (a player may have been chosen).
    virtual void OnProfileChosen();
    // Asked before a start; a game whose current player may not start tells
    // them why and answers false.
    virtual bool MayStartGame() { return true; }

    cSoundHandle m_menuMusic;
    cSoundHandle m_startSound;
    // False in the game's menu: the first player must have a name.
    bool m_nameCancelAllowed = true;
    bool m_clickSkipsAppear = false;
    // False: the child forms follow the menu to a new parent.
    bool m_childFormsStay = true;
    // UpdateRatingButton may show and hide the rating button.
    bool m_manageRatingButton = true;

private:
    void Build();
    void CreateProfileMenu();
    cGameObject* FindTextParent();
    void UpdateWelcomeLine();
    bool OnStartClick(cGameObject*);
    bool OnOptionsClick(cGameObject*);
    bool OnProfileClick(cGameObject*);
    bool OnQuitClick(cGameObject*);
    bool OnProfileMenuBack(cGameObject*);
    bool OnQuitAnswer(cGameObject*);
    bool OnHighScoreClick(cGameObject*);
    bool OnHelpClick(cGameObject*);
    bool OnRatingClick(cGameObject*);
    void BindStoreButton();
    // The first working menu of the process: the sound device's failure
    // is told, and developer mode gets its gestures.
    void OnFirstWorking();
    bool OnConsoleEntered(cGameObject* box);
    bool OnPlayerNameAccepted(cGameObject*);
    bool OnPlayerNameCancelled(cGameObject*);
    bool OnAskNameAgain(cGameObject*);
    // Developer mode: the save-slot menu behind "jump"; otherwise "jump"
    // is hidden and the menu never made.
    void CreateSaveSlotsMenu();
    // "jump" and "cheats" as developer mode now is; "cheats" stays once
    // shown, so that it can switch the mode on again.
    void UpdateDeveloperElements();
    bool OnJumpClick(cGameObject*);

    cGameObject* m_welcomeText = nullptr;
    cGameObject* m_ratingButton = nullptr;
    // The rate prompt holds a handler that calls back into this menu.
    bool m_rateHandlerSet = false;
    cChildFormSlot m_optionsSlot;
    cChildFormSlot m_profileSlot;
    cChildFormSlot m_saveSlotsSlot;
    cEditBox* m_console = nullptr;
    std::u16string m_cachedPlayerName;
    std::u16string m_welcomePrefix;
    std::u16string m_welcomeSuffix;
    bool m_startPending = false;
    bool m_logoEnded = true;
    bool m_firstRunCheckPending = false;
    bool m_firstShow = true;
};
