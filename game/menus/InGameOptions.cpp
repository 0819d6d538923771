/*
 * Runs the pause menu as a small state machine around its frame of woods. A button that opens a
 * window only records a pending action and starts the frame's disappearance; Update notices the
 * end of that animation, opens the window, waits until it has gone and brings the frame back.
 * CanAct keeps a second action from starting while one is pending. The two windows are made on
 * demand in their slots, and showing and closing the menu pauses and resumes the game form.
 */
#include "game/menus/InGameOptions.h"

#include "core/Log.h"
#include "engine/app/Win32Application.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "engine/scene/FormModel.h"
#include "game/menus/MenuButtonHandlers.h"
#include "game/menus/OptionsWindow.h"
#include "game/menus/YesNoDialog.h"
#include "game/logic/CursorRole.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/RoleSlot.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryManagerBase.h"
#include "platform/input/KeyCodes.h"

#include <utility>

namespace {

constexpr const char* kWoodsAppear = "woods_appear";
constexpr const char* kWoodsMain = "main_woods";
constexpr const char* kWoodsDisappear = "woods_disappear";

// A static inside the function is made on first use and shared by all menus, so the handler can be
// set before any menu exists.
std::function<void()>& QuitHandler() {
    static std::function<void()> handler;
    return handler;
}

void PlayOnWoods(cGameObject* object, const char* animation) {
    object->GetKeyframeAnimator().Play(animation);
    object->GetVisualAnimator().Play(animation);
}

void RequestMenuCursor() {
    if (HasRole<cCursorRole>())
        GetRole<cCursorRole>().RequestCursor("cursor");
}

// The slot's window, made by `make` when the slot holds none and none is on
// its way, shown as one that goes when it closes; null while it is still
// being made.
template <class Make>
cGameForm* ShowSlotWindow(cChildFormSlot& slot, Make make) {
    // A window still held by the slot is shown again instead of being built twice. `make` has to
    // attach the new window to the slot itself.
    cGameForm* window = slot.GetForm();
    if (!window && !slot.IsLoading()) {
        // Raised before the build, so a call that comes while the window is still on its way makes
        // no second one.
        slot.SetLoading(true);
        window = make();
    }
    if (!window)
        return nullptr;
    slot.m_deleteOnClose = true;
    window->m_deleteOnClose = true;
    window->Reorder(false);
    window->Show();
    return window;
}

}  // namespace

InGameOptions::InGameOptions(const std::string& modelName) : cModalForm(kFormName, nullptr) {
    m_keepWorking = true;
    LoadFormModel(*this, modelName);
    using tButtonAction = void (InGameOptions::*)();
    const std::pair<const char*, tButtonAction> buttons[] = {
        {"to_main_menu", &InGameOptions::OnToMainMenu},
        {"close", &InGameOptions::OnClose},
        {"options", &InGameOptions::OnOptions},
        {"exit_game", &InGameOptions::OnExitGame},
        {"strategy_guide", &InGameOptions::OnStrategyGuide},
    };
    // Each delegate copies its member pointer, because the table of buttons is gone once the
    // constructor returns.
    for (const auto& button : buttons)
        SetHandlerByName(button.first, "on_click", MakeDelegate([this, action = button.second](cGameObject*) {
                             (this->*action)();
                             return true;
                         }));
    m_openSound.SetByName("window");
    m_closeSound.SetByName("close_window");

    cObjectManager* objects = cObjectManager::GetActive();
    // With no active object manager the slots get no parent and the menu is not queued at all;
    // with a manager but no camera, the menu goes under the root.
    cGameObject* camera = objects ? objects->GetCamera() : nullptr;
    m_optionsSlot.m_name = "options";
    m_optionsSlot.m_parent = camera;
    m_leaveGameSlot.m_name = "options_leave_game";
    m_leaveGameSlot.m_parent = camera;
    // The dialog's "yes" is bound through the slot's attached handler, not where the dialog is
    // made.
    m_leaveGameSlot.m_attachedHandler = MakeDelegate(this, &InGameOptions::OnLeaveGameAttached);
    if (objects)
        objects->QueueAttach(this, camera ? camera : objects->GetRoot(), cDelegateHandle());
}

InGameOptions::~InGameOptions() = default;

void InGameOptions::SetQuitHandler(std::function<void()> handler) {
    QuitHandler() = std::move(handler);
}

// The leave-game question does not count here, only the menu itself and the options window.
bool InGameOptions::IsOpen() const {
    const cGameForm* options = m_optionsSlot.GetForm();
    return IsVisible() || (options && options->IsVisible());
}

// An empty slot counts as gone, so the frame grows back even when no window could be made.
bool InGameOptions::IsGone(const cGameForm* form) {
    return !form || form->GetState() == gfsNone || form->GetState() == gfsClosed;
}

// The shared gate of Escape, "close", "to_main_menu", "options" and "exit_game". From the click
// until Update opens the window, the pending action makes it refuse them all.
bool InGameOptions::CanAct() const {
    return m_pendingAction == kActionNone && GetState() == gfsWorking;
}

void InGameOptions::Show() {
    LOG_INFO("Ingame menu started");
    // Left under the panel when it opened the strategy guide over the game:
    // back over the screen, where a paused game still updates it.
    if (cGamePanel* panel = GetGamePanel(); panel && GetParent() == panel)
        if (cGameObject* camera = GetObjectManager()->GetCamera())
            GetNode().SetParent(camera, true);
    // The game form may be absent; the menu then shows without pausing anything.
    if (GameMainForm* game = GetGameMainForm())
        game->SetPaused(true);
    cModalForm::Show();
}

void InGameOptions::OnClosed() {
    LOG_INFO("Ingame menu stopped");
    if (GameMainForm* game = GetGameMainForm())
        game->SetPaused(false);
}

void InGameOptions::SelectState(int state) {
    if (state == gfsWorking) {
        PlayOnWoods(this, kWoodsMain);
        PlayOnWoods(this, "main");
    }
    cGameForm::SelectState(state);
}

bool InGameOptions::HandleInput() {
    RequestMenuCursor();
    // Escape is looked at before the modal form handles its input, and does the same as the
    // "close" button. While an action is pending it is left to the modal form.
    if (CanAct() && WidgetInputWentDown(InputCode(kInputKeyboard, kDikEscape))) {
        OnClose();
        return true;
    }
    return cModalForm::HandleInput();
}

// One round for the options window: LeaveWoodsFor sets kWoodsDisappearing; when that animation
// stops, the window opens and the phase becomes kWoodsToAppear; it stays there while the window is
// up, then passes through kWoodsAppearing to kWoodsShown. In kWoodsShown nothing is left to do
// until the next button.
void InGameOptions::Update(float dt) {
    switch (m_woodsPhase) {
    case kWoodsToAppear:
        // Both slots are checked, since this phase follows either window.
        if (IsGone(m_optionsSlot.GetForm()) && IsGone(m_leaveGameSlot.GetForm())) {
            m_woodsPhase = kWoodsAppearing;
            PlayOnWoods(this, kWoodsAppear);
        }
        break;
    case kWoodsAppearing:
        if (!IsAnimationPlaying(this, kWoodsAppear)) {
            m_woodsPhase = kWoodsShown;
            PlayOnWoods(this, kWoodsMain);
        }
        break;
    case kWoodsDisappearing:
        if (!IsAnimationPlaying(this, kWoodsDisappear)) {
            if (m_pendingAction == kActionOptions)
                ShowOptionsWindow();
            else if (m_pendingAction == kActionLeaveGame)
                ShowLeaveGameDialog();
            // Cleared only after the window has been chosen by it. From here CanAct can pass
            // again, which the options window's "Main menu" relies on when it calls OnToMainMenu.
            m_pendingAction = kActionNone;
            m_woodsPhase = kWoodsToAppear;
        }
        break;
    default:
        break;
    }
    cGameForm::Update(dt);
}

void InGameOptions::SetInventoryClickFlag() {
    if (cGamePanel* panel = GetGamePanel())
        if (cInventoryManagerBase* inventory = panel->GetInventoryManager())
            inventory->SetMouseTaken();
}

// Show undoes this by moving the menu back under the camera.
void InGameOptions::MoveUnderPanel() {
    if (cGamePanel* panel = GetGamePanel())
        GetNode().SetParent(panel, true);
}

void InGameOptions::OnClose() {
    if (!CanAct())
        return;
    m_pendingAction = kActionNone;
    SetInventoryClickFlag();
    Close();
}

void InGameOptions::OnToMainMenu() {
    if (!CanAct())
        return;
    m_pendingAction = kActionToMainMenu;
    MoveUnderPanel();
    SetInventoryClickFlag();
    Close();
    cFormNavigator::GetInstance()->GoToMainMenu();
}

bool InGameOptions::OnOptionsToMainMenu(cGameObject* window) {
    // The window is closed first, so it does not stay open over the main menu; an object that is
    // no form, or a form already closed, is passed over.
    if (auto* form = dynamic_cast<cGameForm*>(window); form && form->IsOpen())
        form->Close();
    OnToMainMenu();
    return true;
}

void InGameOptions::OnOptions() {
    LeaveWoodsFor(kActionOptions);
}

void InGameOptions::OnExitGame() {
    LeaveWoodsFor(kActionLeaveGame);
}

// Opens nothing itself: it starts the animation and leaves the action for Update, which picks the
// window when the frame has gone.
void InGameOptions::LeaveWoodsFor(int action) {
    if (!CanAct())
        return;
    PlayOnWoods(this, kWoodsDisappear);
    m_woodsPhase = kWoodsDisappearing;
    m_pendingAction = action;
    SetInventoryClickFlag();
}

void InGameOptions::OnStrategyGuide() {
    SetInventoryClickFlag();
    if (m_pendingAction != kActionNone)
        return;
    // Without a guide the menu stays: closed under the panel of a paused
    // game it would wait for a guide that never comes.
    cFormNavigator* navigator = cFormNavigator::GetInstance();
    // Asked before anything changes, so on refusal the menu keeps its parent and its state.
    if (!navigator->CanOpenStrategyGuide()) {
        LOG_INFO("Ingame menu: no strategy guide; the menu stays");
        return;
    }
    MoveUnderPanel();
    navigator->OpenStrategyGuide(true);
    Close();
}

void InGameOptions::ShowOptionsWindow() {
    cGameForm* window = ShowSlotWindow(m_optionsSlot, [this]() -> cGameForm* {
        auto* made = new cOptionsWindow(m_optionsSlot.m_name);
        // The window's "Main menu" leaves the game for the main menu.
        made->SetEventHandler("back_to_mmenu", MakeDelegate(this, &InGameOptions::OnOptionsToMainMenu));
        // The slot knows the window at once, while its place in the tree is only queued.
        m_optionsSlot.Attach(made);
        if (m_optionsSlot.m_parent)
            GetObjectManager()->QueueAttach(made, m_optionsSlot.m_parent, cDelegateHandle());
        return made;
    });
    if (!window)
        return;
    // Done at each opening, also when the slot already held the window.
    GetMenuButtonHandlers()->BindOptionsWindow(window);
    RequestMenuCursor();
}

void InGameOptions::ShowLeaveGameDialog() {
    const bool shown = ShowSlotWindow(m_leaveGameSlot, [this]() -> cGameForm* {
        // The dialog queues itself under the tree's root.
        auto* made = new cYesNoDialog(m_leaveGameSlot.m_name);
        m_leaveGameSlot.Attach(made);
        return made;
    });
    if (shown)
        RequestMenuCursor();
}

// Called with the dialog as the slot's attached handler; with null there is nothing to bind.
bool InGameOptions::OnLeaveGameAttached(cGameObject* dialog) {
    if (dialog)
        dialog->SetEventHandler("on_yes", MakeDelegate(this, &InGameOptions::OnLeaveGameYes));
    return true;
}

bool InGameOptions::OnLeaveGameYes(cGameObject*) {
    // A handler set by SetQuitHandler replaces the quit, so it has to end the game itself if that
    // is wanted.
    if (QuitHandler())
        QuitHandler()();
    else
        GetApplication()->Quit();
    return true;
}

void InstallInGameMenu() {
    // Only the way to build the menu is handed over here. The menu is made when the builder is
    // called, with the default model, and its constructor queues it for the tree.
    RegisterInGameMenuBuilder([]() -> cGameForm* { return new InGameOptions(); });
}
