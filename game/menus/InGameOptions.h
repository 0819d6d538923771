#pragma once
// The in-game menu (model "in_game_options"): the pause menu the player
// opens with the game panel's menu button or Escape. It offers back to the
// game ("close", or Escape), back to the main menu ("to_main_menu"), the
// options window ("options"), the strategy guide ("strategy_guide") and
// leaving the game ("exit_game", asked first). Showing it pauses the game
// screen; reaching closed resumes it.
//
// Its frame grows in ("woods_appear"), stays ("main_woods") and shrinks
// away ("woods_disappear"); the options window and the leave-game question
// open only once the frame has shrunk, and it grows back when they are gone.
// Both live in child-form slots under the screen camera and are deleted
// when they close.
//
// Ownership: the tree owns it (the constructor queues it under the screen
// camera); the game panel builds it once and points at it. The constructor
// may run on the game screen's loader thread; the rest runs on the main
// thread.

#include "engine/widgets/ChildFormSlot.h"
#include "engine/widgets/ModalForm.h"
#include "game/panel/InGameMenuLink.h"

#include <functional>
#include <string>

class InGameOptions : public cModalForm, public cInGameMenuLink {
public:
    static constexpr const char* kModelName = "in_game_options";
    static constexpr const char* kFormName = "In Game Options Menu";

    enum ePendingAction : int {
        kActionNone = 0,
        kActionToMainMenu = 1,
        kActionOptions = 2,
        kActionLeaveGame = 4,
    };
    enum eWoodsPhase : int {
        kWoodsToAppear = 0,
        kWoodsAppearing = 1,
        kWoodsShown = 2,
        kWoodsDisappearing = 3,
    };

    explicit InGameOptions(const std::string& modelName = kModelName);
    ~InGameOptions() override;

    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void SelectState(int state) override;
    void OnClosed() override;

    // The menu or its options window is visible.
    bool IsOpen() const override;

    void OnClose();
    void OnToMainMenu();
    void OnOptions();
    void OnExitGame();
    void OnStrategyGuide();

    // What "yes" to the leave-game question does; the application quits
    // when none is set.
    static void SetQuitHandler(std::function<void()> handler);

    int GetPendingAction() const { return m_pendingAction; }
    int GetWoodsPhase() const { return m_woodsPhase; }
    cGameForm* GetOptionsWindow() const { return m_optionsSlot.GetForm(); }
    cGameForm* GetLeaveGameDialog() const { return m_leaveGameSlot.GetForm(); }

private:
    bool CanAct() const;
    // The woods go away; the action's window opens once they are gone.
    void LeaveWoodsFor(int action);
    void SetInventoryClickFlag();
    void ShowOptionsWindow();
    void ShowLeaveGameDialog();
    bool OnLeaveGameAttached(cGameObject* dialog);
    bool OnLeaveGameYes(cGameObject*);
    bool OnOptionsToMainMenu(cGameObject* window);
    void MoveUnderPanel();
    static bool IsGone(const cGameForm* form);

    int m_pendingAction = kActionNone;
    int m_woodsPhase = kWoodsShown;
    cChildFormSlot m_optionsSlot;
    cChildFormSlot m_leaveGameSlot;
};

// Registers the in-game menu as the game panel's.
void InstallInGameMenu();
