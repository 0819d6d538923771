/*
 * Builds the game panel from its scene model and ties together the parts around it: cursor
 * manager, inventories, effects, goals form, hints and in-game menu. The constructor makes these
 * in dependency order and publishes the panel pointer last; the destructor takes them down with
 * the pointer and roles withdrawn first. The cursor manager and the menu may hang elsewhere in the
 * object tree and die before the panel, so their on_delete handlers clear the pointers here. One
 * sub-panel per panel type exists at most, and switching type fades between them while the profile
 * remembers the choice. The active inventory is either the panel's own or a temporary one for a
 * location.
 */
#include "game/panel/GamePanel.h"
#include "game/panel/InGameMenuLink.h"

#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/panel/CheatsConsole.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanelParts.h"
#include "game/panel/GoalsForm.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"
#include "game/panel/PanelHintHost.h"

#include <atomic>

using namespace game_panel_parts;

namespace {

// The panel may be built on the loader thread. The release store and the acquire load make sure
// that a thread which sees the pointer also sees the finished panel.
std::atomic<cGamePanel*> s_panel{nullptr};

}  // namespace

const char* GetPanelTypeName(ePanelType type) {
    return IsTypeValid(type) ? kTypeNames[type] : "?";
}

cGamePanel* GetGamePanel() {
    return s_panel.load(std::memory_order_acquire);
}

// The base gets no parent: the panel is attached at the end, through the object manager's queue
// when there is one, so that the tree does not hold a half-built panel.
cGamePanel::cGamePanel(cGameObject* parent) : cGameForm(kFormName, nullptr) {
    // The panel works until the game screen goes, whatever its clips do.
    m_keepWorking = true;
    // Drawn every frame: the running effects are drawn by the panel itself.
    GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
    cResourceRef<cSceneResource> model(kModelName);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr) {
        LoadObjectFromNode(*this, *root);
        cMatrix local;
        local.SetScaleTranslation(cVector3(0.0f, 0.0f, kPanelDepth), cVector3(1.0f, 1.0f, kPanelDepthScale));
        GetTransform().SetLocalMatrix(local);
        m_hidePanelParent = GetNode().FindChild("hide_panel_parent");
        if (!m_hidePanelParent)
            LOG_ERROR("hide_panel_parent not found");
        // Has to come after LoadObjectFromNode, which creates the objects looked up here, and
        // before BindButtons, which uses them.
        FindModelObjects();
    } else {
        LOG_ERROR("GamePanel: no scene model \"%s\"; the panel stays empty", kModelName);
    }

    // Made even without the model, so that the game always has a cursor
    // manager and an inventory to ask.
    m_cursorManager = new cCursorManager(this, nullptr);
    // The tree may destroy the manager first (it hangs under the camera).
    m_cursorManager->SetEventHandler("on_delete", MakeDelegate(this, &cGamePanel::OnCursorManagerDeleted));
    cResourceRef<cSceneResource> cursors("cursors");
    const cSceneNode* cursorsRoot = cursors ? cursors->GetRootNode() : nullptr;
    const cSceneNode* hot = cursorsRoot ? cursors->FindNode("hot_animation", cursorsRoot) : nullptr;
    // Null when no object manager is active. Then there is no hot animation, and the attaching
    // below is done directly instead of queued.
    cObjectManager* objects = cObjectManager::GetActive();
    if (!cursorsRoot)
        LOG_ERROR("CursorManager: cursors model not found!");
    else if (!hot)
        LOG_INFO("CursorManager: the cursors model has no hot_animation; the click penalty shows none");
    else if (objects)
        m_cursorManager->AdoptHotAnimation(
            std::unique_ptr<cGameObject>(objects->CreateObjectFromNode(hot, nullptr)));
    m_ownInventory = std::make_unique<cInventoryManager>(*this);
    // m_inventory is a plain pointer to whichever inventory is current; m_ownInventory keeps the
    // panel's own one alive while another stands in.
    m_inventory = m_ownInventory.get();
    m_effectsDesc = std::make_unique<cEffectsDesc>();
    // The result is not needed: with an empty table the panel works and plays no effects.
    m_effectsDesc->Load();
    m_ispyManager = std::make_unique<cIspyManager>(this);

    BindButtons();
    m_goalsForm = new cGoalsForm(cGoalsForm::kObjectName, this);
    m_cheats = new cCheatsConsole(this);
    SetAnimation(this, "reset");
    // The mascot poses the panel's hint clips, so it comes after the reset.
    cGameObject* mascotParent = GetNode().FindDescendant(kHintPanel);
    if (!mascotParent)
        mascotParent = m_invPanel ? m_invPanel : this;
    m_mascot = new GamePanelMascot(mascotParent, this);
    m_hintHost = std::make_unique<cPanelHintHost>(*this);
    m_hintButton = std::make_unique<cHintButton>(*m_hintHost, m_mascot);

    // Read only here (this may run on the loader thread); LoadState stores
    // the type on the main thread.
    if (const cGameProfile* profile = GetScriptProfile()) {
        m_panelType = PanelTypeFromStored(profile->PeekVariable(kPanelTypeVariable));
    }
    ApplyPanelType(m_panelType, false);
    m_scoreDisplay.Bind(*this);
    // The in-game menu queues its own attachment under the screen camera.
    m_inGameMenu = BuildInGameMenu();
    // The menu can be destroyed by the tree it hangs in, and the handler then clears the pointer.
    if (m_inGameMenu)
        m_inGameMenu->SetEventHandler("on_delete", MakeDelegate(this, &cGamePanel::OnInGameMenuDeleted));

    if (objects) {
        if (parent)
            objects->QueueAttach(this, parent, cDelegateHandle());
        cGameObject* camera = objects->GetCamera();
        objects->QueueAttach(m_cursorManager, camera ? camera : objects->GetRoot(), cDelegateHandle());
    } else {
        // No tree to hand it to: the manager lives and dies with the panel.
        GetNode().AddChild(m_cursorManager);
        if (parent)
            parent->GetNode().AddChild(this);
    }
    // Published last, when every member that GetGamePanel's callers may reach has been set.
    s_panel.store(this, std::memory_order_release);
}

cGamePanel::~cGamePanel() {
    // Saved first, while the inventories and the other parts still exist.
    SaveState();
    if (cGameProfile* profile = GetScriptProfile())
        if (LocationFormProfile* record = profile->FindLocationProfile(cGameProfile::kPanelScope))
            record->Detach(this);
    cGamePanel* self = this;
    // Clears the pointer only if it still names this panel. If a newer panel has already stored
    // itself, the exchange fails and that one stays published.
    s_panel.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    // The roles are withdrawn before the parts go, so that the inventory role is not left pointing
    // at a deleted inventory.
    SetPublished(false);
    // The controls may ask the panel for its inventories as they go.
    m_ispyManager.reset();
    m_hintButton.reset();
    m_hintHost.reset();
    m_colourTracks.clear();
    m_effectSystems.clear();
    m_effectObjects.clear();
    // Cleared before the inventories are freed, since it points to one of them; a control that
    // asks during teardown gets null.
    m_inventory = nullptr;
    m_spiritsInventory.reset();
    m_ownInventory.reset();
    m_effectsDesc.reset();
    if (m_cursorManager) {
        // Unhooked before anything else, because a manager under the camera outlives this
        // destructor and its on_delete would call into a dead panel.
        m_cursorManager->SetEventHandler("on_delete", cDelegateHandle());
        m_cursorManager->DetachPanel();
        // A child goes with the panel; in the tree it goes at its parent's
        // next update.
        if (m_cursorManager->GetParent() != this)
            m_cursorManager->DeleteLater();
    }
    m_cursorManager = nullptr;
    // A child goes with the panel; one under the camera at its parent's
    // next update.
    cGameForm* menu = m_inGameMenu;
    // This clears m_inGameMenu, which is why the pointer was copied first for the deletion below.
    DetachInGameMenu();
    if (menu && menu->GetParent() != this)
        menu->DeleteLater();
}

void cGamePanel::DetachInGameMenu() {
    if (m_inGameMenu)
        m_inGameMenu->SetEventHandler("on_delete", cDelegateHandle());
    m_inGameMenu = nullptr;
}

bool cGamePanel::OnInGameMenuDeleted(cGameObject* /*object*/) {
    m_inGameMenu = nullptr;
    return true;
}

bool cGamePanel::OnCursorManagerDeleted(cGameObject* /*object*/) {
    m_cursorManager = nullptr;
    return true;
}

void cGamePanel::FindModelObjects() {
    // Anything the model lacks stays null, and the users of these pointers check for it. The
    // objects belong to the panel's tree, not to the pointers.
    cObjectNode& node = GetNode();
    m_toyVaultButton = node.FindDescendant("smallbox");
    m_book = node.FindDescendant("book_back");
    m_invPanel = node.FindDescendant("inv_panel");
    m_mouseOver = m_invPanel ? m_invPanel->GetNode().FindDescendant("mouse_over") : nullptr;
    m_lockFlag = node.FindDescendant("lock_flag");
    for (int type = 0; type < PANEL_TYPE_COUNT; ++type)
        m_subPanels[type] = node.FindDescendant(kSubPanelNames[type]);
    m_goalsButton = node.FindDescendant("button_goals");
    m_boardButton = node.FindDescendant("button_board_2");
}

void cGamePanel::BindButtons() {
    m_menuButton = GetNode().FindDescendant("menu");
    // Chained: a button type's own click handling (its sound) still runs.
    if (m_menuButton)
        m_menuButton->ChainEventHandler("on_click", MakeDelegate(this, &cGamePanel::OnMenuClick));
    SetHandlerByPath("panel_menu/exit", "on_click", MakeDelegate(this, &cGamePanel::OnExitClick));
    if (m_goalsButton)
        m_goalsButton->ChainEventHandler("on_click", MakeDelegate(this, &cGamePanel::OnGoalsClick));
    if (m_boardButton) {
        m_boardButton->ChainEventHandler("on_click", MakeDelegate(this, &cGamePanel::OnBoardClick));
        m_boardButton->GetProperties().SetVisible(GetEditionFlags()->IsRicher());
    }
}

// ---- accessors ----

cCursorManager* cGamePanel::GetCursorManager() const {
    return m_cursorManager;
}

cInventoryManagerBase* cGamePanel::GetInventoryManager() const {
    return m_inventory;
}

cInventoryManager* cGamePanel::GetOwnInventoryManager() const {
    return m_ownInventory.get();
}

void cGamePanel::ResetInventoryManager(cInventoryManagerBase* manager) {
    // The role is uninstalled with the old pointer and installed with the new one, so the switch
    // has to stand between the two. An unpublished panel holds no role and changes only its
    // pointer.
    if (m_published)
        UninstallRole<cInventoryRole>(m_inventory);
    // Null means back to the panel's own inventory.
    m_inventory = manager ? manager : m_ownInventory.get();
    // What locations and commands ask of the inventory reaches the current one.
    if (m_published)
        InstallRole<cInventoryRole>(m_inventory);
    if (!m_inventory)
        LOG_ERROR("ResetInventoryManager: Inventory is NULL! Given pointer points to %s.",
                  manager ? "an inventory" : "NULL");
}

void cGamePanel::UseSpiritsInventory(cLocationForm* location, bool use) {
    if (!use) {
        // Switches back before freeing, so that neither m_inventory nor the role is left on a
        // deleted object.
        ResetInventoryManager(nullptr);
        m_spiritsInventory.reset();
        m_spiritsLocation = nullptr;
        return;
    }
    if (!location) {
        LOG_ERROR("GamePanel: a spirits inventory needs a location");
        return;
    }
    // Asking again for the same location keeps the inventory and what it holds; only another
    // location gets a new one.
    if (!m_spiritsInventory || m_spiritsLocation != location) {
        // The assignment below frees the previous spirits inventory, so the panel must have
        // stopped using it.
        ResetInventoryManager(nullptr);
        m_spiritsInventory = std::make_unique<SpiritsInventoryManager>(*this, location);
        m_spiritsLocation = location;
    }
    ResetInventoryManager(m_spiritsInventory.get());
}

cEffectsDesc& cGamePanel::GetEffectsDesc() const {
    return *m_effectsDesc;
}

ePanelType cGamePanel::GetPanelType() const {
    return m_panelType;
}

bool cGamePanel::IsIspyPanelType() const {
    return m_panelType == PANEL_TYPE_ISPY || m_panelType == PANEL_TYPE_SPIRITS;
}

cGameObject* cGamePanel::GetSubPanel(ePanelType type) const {
    return IsTypeValid(type) ? m_subPanels[type] : nullptr;
}

bool cGamePanel::IsPanelShown() const {
    const cGameProfile* profile = GetScriptProfile();
    // The profile's value decides when there is a profile; the member stands in only without one.
    // SetShownFlag writes both, so they agree if the profile goes away.
    return profile ? IsShownText(profile->PeekVariable(kPanelVisibleVariable)) : m_shownWithoutProfile;
}

void cGamePanel::SetShownFlag(bool shown) {
    m_shownWithoutProfile = shown;
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetVariable(kPanelVisibleVariable) = shown ? "true" : "false";
}

bool cGamePanel::IsLocked() const {
    return m_locked;
}

bool cGamePanel::IsStandardDialogShown() {
    cGameForm* dialogs[] = {cStandardDialogs::GetOkBox(), cStandardDialogs::GetYesNoBox(),
                            cStandardDialogs::GetEditBox()};
    bool anyShown = false;
    for (cGameForm* dialog : dialogs) {
        // The boxes count as shown only once all three exist; one missing makes the answer false.
        if (!dialog)
            return false;
        anyShown = anyShown || dialog->IsVisible();
    }
    return anyShown;
}

bool cGamePanel::IsAnyMenuOpen() const {
    // The cast gives null both for no menu and for a form that is not a menu link; either counts
    // as closed.
    const auto* menu = dynamic_cast<const cInGameMenuLink*>(m_inGameMenu);
    return (menu && menu->IsOpen()) || IsStandardDialogShown() || (m_goalsForm && m_goalsForm->IsShowing());
}

bool cGamePanel::IsCloseUpOpen() const {
    cLocationForm* top = GetRole<cScreenFlowRole>().GetTopLocation();
    // A close-up is a location nested in the top one, so one is open when the innermost location
    // differs from the top.
    return top && GetInnermostLocation(top) != top;
}

// ---- panel type ----

void cGamePanel::StorePanelType(ePanelType type) {
    m_panelType = type;
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetVariable(kPanelTypeVariable) = std::to_string(static_cast<int>(type));
}

void cGamePanel::UpdateGoalsButton() {
    if (m_goalsButton)
        m_goalsButton->GetProperties().SetVisible(m_panelType != PANEL_TYPE_MINIGAME);
}

void cGamePanel::ApplyPanelType(ePanelType type, bool store) {
    // The other sub-panels are made transparent and disabled, not invisible. This takes effect at
    // once, without the fade of SwitchPanel.
    for (int t = 0; t < PANEL_TYPE_COUNT; ++t) {
        cGameObject* subPanel = m_subPanels[t];
        if (!subPanel)
            continue;
        subPanel->GetTransform().SetColor(t == type ? kWhite : kClear);
        subPanel->GetProperties().SetEnabled(t == type);
    }
    // Without store the profile is left alone, which the constructor needs because it may run off
    // the main thread.
    if (store)
        StorePanelType(type);
    else
        m_panelType = type;
    UpdateGoalsButton();
}

void cGamePanel::SetPanelType(ePanelType type) {
    if (!IsTypeValid(type)) {
        LOG_ERROR("GamePanel: unknown panel type %d", type);
        return;
    }
    ApplyPanelType(type, true);
}

void cGamePanel::StartColourTrack(cGameObject* subPanel, float delay, float fade, const cColor& from,
                                  const cColor& to) {
    auto track = std::make_unique<cAnimationTrack>();
    const cMatrix& local = subPanel->GetTransform().GetLocalMatrix();
    track->m_object = subPanel;
    // Only the colour changes: the sub-panel keeps its place.
    track->m_transformMode = 0;
    track->m_colourMode = 1;
    // Two keys of the same colour make the delay, and the third ends the fade. A delay of 0.5 and
    // a fade of 1 give keys at 0, 0.5 and 1.5 seconds.
    track->m_keys.emplace_back(0.0f, local, from);
    track->m_keys.emplace_back(delay, local, from);
    track->m_keys.emplace_back(delay + fade, local, to);
    track->m_playing = true;
    m_colourTracks.push_back(std::move(track));
}

void cGamePanel::SwitchPanel(ePanelType type, float fadeSeconds, float delaySeconds) {
    if (!IsTypeValid(type)) {
        LOG_ERROR("GamePanel: cannot switch to unknown panel type %d", type);
        return;
    }
    LOG_INFO("Switching panel from %s to %s", GetPanelTypeName(m_panelType), GetPanelTypeName(type));
    if (type != m_panelType) {
        // A selection made in the old panel must not carry over into the next one.
        if (m_inventory)
            m_inventory->ResetSelection();
        m_colourTracks.clear();
        if (cGameObject* old = m_subPanels[m_panelType]) {
            // Disabled at once, so the outgoing sub-panel takes no input while it is still fading.
            old->GetProperties().SetEnabled(false);
            StartColourTrack(old, delaySeconds, fadeSeconds, kWhite, kClear);
        }
        // Tested before StorePanelType below, while m_panelType still holds the type being left.
        if (m_panelType == PANEL_TYPE_INVENTORY && IsPanelShown())
            m_autoLowerTimer = kAutoLowerSeconds;
        if (cGameObject* next = m_subPanels[type]) {
            // Set clear by hand first, so the new sub-panel does not flash at its old colour
            // before its track's first update.
            next->GetTransform().SetColor(kClear);
            next->GetProperties().SetEnabled(true);
            next->GetProperties().SetVisible(true);
            StartColourTrack(next, delaySeconds, fadeSeconds, kClear, kWhite);
        }
        StorePanelType(type);
    } else if (m_colourTracks.empty()) {
        if (cGameObject* current = m_subPanels[type]) {
            current->GetProperties().SetEnabled(true);
            current->GetTransform().SetColor(kWhite);
        }
        LOG_INFO("Trying to show panel again!");
    }
    // The mini-game's instruction stands on the board, and its sub-panel
    // takes no hover that could raise a lowered panel: the panel rises with
    // it (and ShowPanel keeps it up while the game runs).
    if (type == PANEL_TYPE_INVENTORY || type == PANEL_TYPE_MINIGAME)
        ShowPanel(true);
    UpdateGoalsButton();
}

void cGamePanel::UpdateColourTracks(float dt) {
    // Updated before the sweep, so a track that ends in this step has set its last colour before
    // it is removed.
    for (const auto& track : m_colourTracks)
        track->Update(dt);
    std::erase_if(m_colourTracks,
                  [](const std::unique_ptr<cAnimationTrack>& track) { return !track->IsPlaying(); });
}

// ---- form slots ----

void cGamePanel::Show() {
    if (m_invPanel)
        m_invPanel->GetProperties().SetEnabled(true);
    SetAnimation(this, "start");
    // The manager can already have been deleted with the tree. The caption is emptied because it
    // may name something from before the panel was shown.
    if (m_cursorManager)
        m_cursorManager->SetToolTip(std::u16string());
    cGameForm::Show();
    if (m_panelType != PANEL_TYPE_INVENTORY) {
        // Applies the stored type again, which resets colours and enabled flags; the inventory
        // type wakes its inventory instead.
        SetPanelType(m_panelType);
    } else if (m_inventory) {
        m_inventory->Activate();
        m_inventory->UpdateArrows();
    }
    SetAnimation(this, "main");
}

void cGamePanel::Close() {
    cGameForm::Close();
    // The menu does not close along with the panel's own form, so it has to be closed here, and
    // only if it is showing.
    if (m_inGameMenu && m_inGameMenu->IsVisible())
        m_inGameMenu->Close();
}

void cGamePanel::OnStateSelected(int state) {
    // Outside the working state, such as while opening or closing, the panel takes no input.
    GetProperties().SetEnabled(state == gfsWorking);
}
