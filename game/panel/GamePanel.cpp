#include "game/panel/GamePanel.h"

#include "engine/app/BuildInfo.h"
#include "engine/app/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/CursorSystem.h"
#include "engine/scene/EditBoxDialog.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/MessageBoxOk.h"
#include "engine/scene/MessageBoxYesNo.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/StandardDialogs.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationServices.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/panel/EffectsDesc.h"
#include "game/panel/InventoryManager.h"
#include "game/script/ScriptHost.h"
#include "game/state/AnimationTrack.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"
#include "game/state/SceneTreeUtils.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<cGamePanel*> s_panel{nullptr};

constexpr const char* kTypeNames[PANEL_TYPE_COUNT] = {"PANEL_TYPE_INVENTORY", "PANEL_TYPE_MINIGAME",
                                                      "PANEL_TYPE_ISPY", "PANEL_TYPE_SPIRITS"};
constexpr const char* kSubPanelNames[PANEL_TYPE_COUNT] = {"inv_panel", "minigame_panel", "ispy_panel",
                                                          "spirits_panel"};

constexpr const char* kPanelTypeVariable = "global.panel_type";
constexpr const char* kPanelVisibleVariable = "gpanel.panel_visible";
constexpr const char* kLockedVariable = "__inv_panel_locked";
constexpr const char* kShowPanel = "show_panel";
constexpr const char* kPlayEffect = "play_effect";
constexpr const char* kEffectObjectName = "endeffect";
constexpr const char* kEndEffectModel = "end_effect";
constexpr const char* kLockSound = "coin02";
constexpr const char* kToyVault = "toyvault";
// The first location keeps the panel up while the player learns it.
constexpr const char* kFirstLocation = "location_1_1";
// What the player can see: below this alpha a part counts as gone.
constexpr float kVisibleAlpha = 0.0001f;
// Where the panel sits in front of the scene, flattened in depth.
constexpr float kPanelDepth = -1500.0f;
constexpr float kPanelDepthScale = 0.1f;
// The developer keys (their keyboard indexes): P slides the panel, E and W
// count the bonus and the main chapter as finished.
constexpr int kKeyP = 0x19;
constexpr int kKeyE = 0x12;
constexpr int kKeyW = 0x11;

const cColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const cColor kClear(1.0f, 1.0f, 1.0f, 0.0f);

bool IsTypeValid(int type) {
    return type >= 0 && type < PANEL_TYPE_COUNT;
}

bool IsShownText(const std::string& text) {
    return text == "1" || text == "true";
}

bool IsPlayingOnEither(const cGameObject* object, const std::string& name) {
    return object->GetKeyframeAnimator().IsPlaying(name) || object->GetVisualAnimator().IsPlaying(name);
}

bool IsSeen(cGameObject* object) {
    return object && object->IsVisible() && object->GetTransform().GetWorldColor().a > kVisibleAlpha;
}

bool LeftPressed() {
    return cInput::IsCreated() && cInput::Instance()->WentDown(kInputCodeMouseLeft);
}

cLocationForm* GetCurrentLocation() {
    GameMainForm* game = GetGameMainForm();
    return game ? game->GetLocationForm() : GetLocationServices().GetTopLocation();
}

// The root of a scene model, or null (logged) when the model is missing.
const cSceneNode* FindModelRoot(cResourceRef<cSceneResource>& model, const char* what) {
    const cSceneNode* root = model ? model->GetRootNode() : nullptr;
    if (!root)
        LOG_ERROR("GamePanel: no scene model for %s", what);
    return root;
}

}  // namespace

const char* GetPanelTypeName(int type) {
    return IsTypeValid(type) ? kTypeNames[type] : "?";
}

cGamePanel* GetGamePanel() {
    return s_panel.load(std::memory_order_acquire);
}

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
    cObjectManager* objects = cObjectManager::GetActive();
    if (!cursorsRoot)
        LOG_ERROR("CursorManager: cursors model not found!");
    else if (!hot)
        LOG_INFO("CursorManager: the cursors model has no hot_animation; the click penalty shows none");
    else if (objects)
        m_cursorManager->AdoptHotAnimation(
            std::unique_ptr<cGameObject>(objects->CreateObjectFromNode(hot, nullptr)));
    m_ownInventory = std::make_unique<cInventoryManager>(*this);
    m_inventory = m_ownInventory.get();
    m_effectsDesc = std::make_unique<cEffectsDesc>();
    m_effectsDesc->Load();

    BindButtons();
    SetAnimation(this, "reset");

    // Read only here (this may run on the loader thread); LoadState stores
    // the type on the main thread.
    if (const cGameProfile* profile = GetScriptProfile()) {
        const int type = ReadLeadingInt(profile->PeekVariable(kPanelTypeVariable));
        if (IsTypeValid(type))
            m_panelType = type;
        else
            LOG_ERROR("GamePanel: panel type %d in the profile is unknown; the inventory shows", type);
    }
    ApplyPanelType(m_panelType, false);
    m_scoreDisplay.Bind(*this);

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
    s_panel.store(this, std::memory_order_release);
}

cGamePanel::~cGamePanel() {
    SaveState();
    if (cGameProfile* profile = GetScriptProfile())
        if (LocationFormProfile* record = profile->FindLocationProfile(cGameProfile::kPanelScope))
            record->Detach(this);
    cGamePanel* self = this;
    s_panel.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (HasGamePanel() && &GetGamePanelLink() == static_cast<cGamePanelLink*>(this))
        SetGamePanelLink(nullptr);
    m_colourTracks.clear();
    m_effectSystems.clear();
    m_effectObjects.clear();
    m_inventory = nullptr;
    m_ownInventory.reset();
    m_effectsDesc.reset();
    if (m_cursorManager) {
        m_cursorManager->SetEventHandler("on_delete", cDelegateHandle());
        m_cursorManager->DetachPanel();
        // A child goes with the panel; in the tree it goes at its parent's
        // next update.
        if (m_cursorManager->GetParent() != this)
            m_cursorManager->DeleteLater();
    }
    m_cursorManager = nullptr;
}

bool cGamePanel::OnCursorManagerDeleted(cGameObject* /*object*/) {
    m_cursorManager = nullptr;
    return true;
}

void cGamePanel::FindModelObjects() {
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
    // The mascot joins "inv_panel" here once it exists.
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
    m_inventory = manager ? manager : m_ownInventory.get();
    if (!m_inventory)
        LOG_ERROR("ResetInventoryManager: Inventory is NULL! Given pointer points to %s.",
                  manager ? "an inventory" : "NULL");
}

cEffectsDesc& cGamePanel::GetEffectsDesc() const {
    return *m_effectsDesc;
}

int cGamePanel::GetPanelType() const {
    return m_panelType;
}

bool cGamePanel::IsIspyPanelType() const {
    return m_panelType == PANEL_TYPE_ISPY || m_panelType == PANEL_TYPE_SPIRITS;
}

cGameObject* cGamePanel::GetSubPanel(int type) const {
    return IsTypeValid(type) ? m_subPanels[type] : nullptr;
}

bool cGamePanel::IsPanelShown() const {
    const cGameProfile* profile = GetScriptProfile();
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
        if (!dialog)
            return false;
        anyShown = anyShown || dialog->IsVisible();
    }
    return anyShown;
}

bool cGamePanel::IsAnyMenuOpen() const {
    // The in-game menu and the goals window count here once they exist.
    return IsStandardDialogShown();
}

bool cGamePanel::IsCloseUpOpen() const {
    const GameMainForm* game = GetGameMainForm();
    return game && game->GetActiveLocationForm() != game->GetLocationForm();
}

// ---- panel type ----

void cGamePanel::StorePanelType(int type) {
    m_panelType = type;
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetVariable(kPanelTypeVariable) = std::to_string(type);
}

void cGamePanel::UpdateGoalsButton() {
    if (m_goalsButton)
        m_goalsButton->GetProperties().SetVisible(m_panelType != PANEL_TYPE_MINIGAME);
}

void cGamePanel::ApplyPanelType(int type, bool store) {
    for (int t = 0; t < PANEL_TYPE_COUNT; ++t) {
        cGameObject* subPanel = m_subPanels[t];
        if (!subPanel)
            continue;
        subPanel->GetTransform().SetColor(t == type ? kWhite : kClear);
        subPanel->GetProperties().SetEnabled(t == type);
    }
    if (store)
        StorePanelType(type);
    else
        m_panelType = type;
    UpdateGoalsButton();
}

void cGamePanel::SetPanelType(int type) {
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
    track->m_keys.emplace_back(0.0f, local, from);
    track->m_keys.emplace_back(delay, local, from);
    track->m_keys.emplace_back(delay + fade, local, to);
    track->m_playing = true;
    m_colourTracks.push_back(std::move(track));
}

void cGamePanel::SwitchPanel(int type, float fadeSeconds, float delaySeconds) {
    if (!IsTypeValid(type)) {
        LOG_ERROR("GamePanel: cannot switch to unknown panel type %d", type);
        return;
    }
    LOG_INFO("Switching panel from %s to %s", GetPanelTypeName(m_panelType), GetPanelTypeName(type));
    if (type != m_panelType) {
        if (m_inventory)
            m_inventory->ResetSelection();
        m_colourTracks.clear();
        if (cGameObject* old = m_subPanels[m_panelType]) {
            old->GetProperties().SetEnabled(false);
            StartColourTrack(old, delaySeconds, fadeSeconds, kWhite, kClear);
        }
        if (m_panelType == PANEL_TYPE_INVENTORY && IsPanelShown())
            m_autoLowerTimer = kAutoLowerSeconds;
        if (cGameObject* next = m_subPanels[type]) {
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
    if (type == PANEL_TYPE_INVENTORY)
        ShowPanel(true);
    UpdateGoalsButton();
}

void cGamePanel::UpdateColourTracks(float dt) {
    for (const auto& track : m_colourTracks)
        track->Update(dt);
    std::erase_if(m_colourTracks,
                  [](const std::unique_ptr<cAnimationTrack>& track) { return !track->IsPlaying(); });
}

// ---- raise, lower, lock ----

void cGamePanel::ShowPanel(bool raise) {
    bool pose = raise;
    const cGameProfile* profile = GetScriptProfile();
    const cLocationForm* location = GetCurrentLocation();
    if (profile && profile->m_diaryOpen)
        pose = false;
    else if (m_panelType == PANEL_TYPE_MINIGAME || (location && location->GetName() == kFirstLocation) ||
             m_locked)
        pose = true;

    if (IsPanelShown() == pose) {
        m_autoLowerTimer = kAutoLowerSeconds;
        return;
    }
    LOG_INFO("Inv %s", pose ? "up" : "down");
    cKeyframeAnimator& keyframes = GetKeyframeAnimator();
    cVisualAnimator& visuals = GetVisualAnimator();
    // A slide under way turns round where it is.
    const bool sliding = keyframes.IsPlaying(kShowPanel);
    float keyframeTime = sliding ? keyframes.GetTime(kShowPanel) : 0.0f;
    float visualTime = sliding ? visuals.GetTime(kShowPanel) : 0.0f;
    SetShownFlag(pose);
    keyframes.Play(kShowPanel);
    visuals.Play(kShowPanel);
    keyframes.SetDirectionOf(kShowPanel, pose);
    visuals.SetDirectionOf(kShowPanel, pose);
    if (!sliding && !pose) {
        keyframeTime = keyframes.GetLength(kShowPanel);
        visualTime = visuals.GetLength(kShowPanel);
    }
    keyframes.SetTime(kShowPanel, keyframeTime);
    visuals.SetTime(kShowPanel, visualTime);
    m_autoLowerTimer = kAutoLowerSeconds;
}

bool cGamePanel::ToggleLock() {
    if (m_panelType != PANEL_TYPE_INVENTORY || !IsPanelShown())
        return false;
    m_locked = !m_locked;
    SetAnimation(this, m_locked ? "lock_panel" : "unlock_panel");
    GetLocationSoundOutput().Play(kLockSound, false, 0.0f, 1.0f);
    return true;
}

// ---- state ----

void cGamePanel::SaveState() {
    if (GetGamePanel() != this)
        return;
    cGameProfile* profile = GetScriptProfile();
    if (!profile)
        return;
    LocationFormProfile& record = profile->GetLocationProfile(cGameProfile::kPanelScope);
    // "__hint_state" joins here with the mascot.
    record.m_variables[kLockedVariable] = m_locked ? "true" : "false";
}

void cGamePanel::LoadState() {
    cGameProfile* profile = GetScriptProfile();
    LocationFormProfile* record = nullptr;
    if (profile) {
        record = &profile->GetLocationProfile(cGameProfile::kPanelScope);
        if (!m_recordAttached && m_hidePanelParent) {
            record->Attach(this, m_hidePanelParent);
            m_recordAttached = true;
        }
        if (m_hidePanelParent)
            record->Restore(m_hidePanelParent);
    }
    SetPanelType(m_panelType);
    ShowAnimationAt(this, kShowPanel, IsPanelShown() ? 1.0f : 0.0f);
    if (m_ownInventory)
        m_ownInventory->RestoreFromProfile();
    // The hint button's "hint" is enabled and the mascot reads "__hint_state"
    // here once they exist.
    m_locked = record && record->PeekVariable(kLockedVariable) == "true";
    if (m_locked)
        ShowAnimationAt(this, "lock_panel", 1.0f);
}

// ---- effects ----

void cGamePanel::PlayEndEffect() {
    if (!m_endEffect) {
        cResourceRef<cSceneResource> model(kEndEffectModel);
        const cSceneNode* root = FindModelRoot(model, kEndEffectModel);
        cObjectManager* objects = cObjectManager::GetActive();
        if (!root || !objects)
            return;
        m_endEffect = objects->CreateNamedObjectFromNode(root, kEffectObjectName, this);
        if (!m_endEffect)
            return;
    }
    SetAnimation(m_endEffect, kPlayEffect);
}

bool cGamePanel::IsEndEffectPlaying() const {
    return m_endEffect && IsPlayingOnEither(m_endEffect, kPlayEffect);
}

float cGamePanel::GetEndEffectProgress() const {
    return m_endEffect ? m_endEffect->GetKeyframeAnimator().GetProgress(kPlayEffect) : 0.0f;
}

void cGamePanel::PlayEffect(const std::string& modelName) {
    cResourceRef<cSceneResource> model(modelName);
    const cSceneNode* root = FindModelRoot(model, modelName.c_str());
    cObjectManager* objects = cObjectManager::GetActive();
    if (!root || !objects)
        return;
    cGameObject* effect = objects->CreateNamedObjectFromNode(root, kEffectObjectName, this);
    if (!effect)
        return;
    SetAnimation(effect, kPlayEffect);
    m_effectObjects.push_back(effect);
}

void cGamePanel::PlayEffectAt(const std::string& effect, const cVector3& position) {
    if (std::unique_ptr<cPanelEffectSystem> system = m_effectsDesc->Play(effect, position))
        m_effectSystems.push_back(std::move(system));
}

void cGamePanel::UpdateEffects(float dt) {
    if (m_endEffect && !IsPlayingOnEither(m_endEffect, kPlayEffect)) {
        m_endEffect->DeleteLater();
        m_endEffect = nullptr;
    }
    std::erase_if(m_effectObjects, [](cGameObject* effect) {
        if (effect->GetKeyframeAnimator().IsAnyPlaying() || effect->GetVisualAnimator().IsAnyPlaying())
            return false;
        effect->DeleteLater();
        return true;
    });
    for (const auto& system : m_effectSystems)
        system->Update(dt);
    std::erase_if(m_effectSystems,
                  [](const std::unique_ptr<cPanelEffectSystem>& system) { return system->IsDone(); });
}

void cGamePanel::Render() {
    cGameForm::Render();
    if (m_effectSystems.empty() || !cGraphics::IsCreated())
        return;
    // The effects play over the panel's parts, whatever their depth.
    cGraphics* graphics = GetGraphics();
    const bool depthTest = graphics->GetDepthTest();
    graphics->SetDepthTest(false);
    for (const auto& system : m_effectSystems)
        system->Draw();
    graphics->SetDepthTest(depthTest);
}

void cGamePanel::ShowHouseButton(bool show) {
    GetKeyframeAnimator().Play(show ? "show_house" : "hide_house");
}

void cGamePanel::SetMinigameText(const std::string& textId) {
    cGameObject* subPanel = m_subPanels[PANEL_TYPE_MINIGAME];
    cGameObject* caption = subPanel ? subPanel->GetNode().FindChild("minigame") : nullptr;
    if (!caption) {
        LOG_ERROR("GamePanel: no mini-game caption for text %s", textId.c_str());
        return;
    }
    caption->GetProperties().SetByName("text_id", textId);
}

void cGamePanel::PlayAimAnimation(bool play) {
    // The goals window refills its goals here once it exists.
    if (play)
        SetAnimation(this, "aim_anim");
}

void cGamePanel::PlayDiaryUpdate(cGameObject* object) {
    SetAnimation(object, "diary_update");
}

// ---- the frame ----

void cGamePanel::Update(float dt) {
    if (const GameMainForm* game = GetGameMainForm(); game && game->IsPaused())
        return;
    m_autoLowerTimer -= dt;
    // The diary book closes here once the diary exists.
    cGameForm::Update(dt);
    // The hint button and the hidden-object manager are updated here once
    // they exist.
    if (m_inventory)
        m_inventory->Update(dt);
    UpdateColourTracks(dt);
    UpdateEffects(dt);
    // Modal while the diary is open or the help arrow shows; neither exists
    // yet, so the buttons stay enabled.
    const bool modal = false;
    if (m_menuButton)
        m_menuButton->GetProperties().SetEnabled(!modal);
    if (m_goalsButton)
        m_goalsButton->GetProperties().SetEnabled(!modal);
    if (m_boardButton)
        m_boardButton->GetProperties().SetEnabled(!modal);
    m_scoreDisplay.Update();
    if (IsMouseOverObject(this))
        UpdatePanelCursor();
}

void cGamePanel::UpdatePanelCursor() {
    if (!m_cursorManager)
        return;
    cLocationServices& services = GetLocationServices();
    if (services.IsLogicBlocked() && !services.IsMinigameActive())
        return;
    m_cursorManager->RequestCursor(cCursorManager::kDefaultCursor);
}

bool cGamePanel::HandleInput() {
    HandlePanelInput();
    // The hint button handles its input here once it exists; the cursor
    // manager handles its own in the tree's walk.
    if (m_inventory)
        m_inventory->HandleInput();
    const bool result = cGameForm::HandleInput();
    if (m_inventory && cInput::IsCreated() && cInput::Instance()->WentDown(kInputCodeMouseRight))
        m_inventory->ResetSelection();
    return result;
}

void cGamePanel::HandlePanelInput() {
    GameMainForm* game = GetGameMainForm();
    cLocationForm* location = game ? game->GetLocationForm() : nullptr;
    if (!location)
        return;
    // Of the developer keys only those whose targets exist. The cheats
    // window, the save slot and the hint keys join with their targets.
    if (IsDeveloperMode() && cInput::IsCreated()) {
        const cInput* input = cInput::Instance();
        if (input->WentDown(InputCode(kInputKeyboard, kKeyE)))
            GetGameStatistics()->OnGameFinished(true);
        if (input->WentDown(InputCode(kInputKeyboard, kKeyW)))
            GetGameStatistics()->OnGameFinished(false);
        if (input->WentDown(InputCode(kInputKeyboard, kKeyP)))
            game->SetPanelVisible(!game->IsPanelShown(), false);
    }
    // The diary book's hover and click join here with the diary.

    if (!IsPanelShown()) {
        if (m_invPanel && m_invPanel->IsEnabled() && m_mouseOver && m_mouseOver->HitTestModel())
            ShowPanel(true);
    } else if (!m_mouseOver || m_mouseOver->HitTestModel()) {
        m_autoLowerTimer = kAutoLowerSeconds;
    } else if (m_autoLowerTimer < 0.0f) {
        ShowPanel(false);
    }

    // A help arrow (once the help manager exists) skips the rest.
    const bool pressed = LeftPressed();
    HandleToyVaultButton(pressed);
    if (pressed && m_lockFlag && m_lockFlag->HitTestModel())
        ToggleLock();
}

bool cGamePanel::IsToyVaultButtonActive() const {
    if (!IsSeen(m_toyVaultButton) || !IsClickEnabled(m_toyVaultButton))
        return false;
    cGameProfile* profile = GetScriptProfile();
    // No hidden-object control can be open before the manager exists.
    return !(profile && profile->IsVxMode()) && m_panelType != PANEL_TYPE_MINIGAME;
}

void cGamePanel::HandleToyVaultButton(bool pressed) {
    GameMainForm* game = GetGameMainForm();
    if (!game || !IsToyVaultButtonActive())
        return;
    const bool inVault = game->IsInLocation(kToyVault);
    const bool hovered = !inVault && m_toyVaultButton->HitTestModel();
    if (hovered != m_toyVaultHovered) {
        SwitchObjectAnimation(this, hovered ? "hint_scroll_off" : "hint_scroll_on",
                              hovered ? "hint_scroll_on" : "hint_scroll_off", false);
        m_toyVaultHovered = hovered;
    }
    cGameProfile* profile = GetScriptProfile();
    const bool diaryOpen = profile && profile->m_diaryOpen;
    if (!pressed || !hovered || diaryOpen)
        return;
    const std::string from = game->GetLocationForm() ? game->GetLocationForm()->GetName() : std::string();
    if (!game->RequestLocation(kToyVault, ""))
        return;
    if (profile) {
        profile->GetVariable("global.location") = from;
        profile->GetVariable("global.toyvault") =
            m_inventory ? m_inventory->GetSelectedName() : std::string();
    }
    SwitchObjectAnimation(this, "hint_scroll_on", "hint_scroll_off", false);
    m_toyVaultHovered = false;
}

// ---- buttons ----

bool cGamePanel::OnMenuClick(cGameObject* /*object*/) {
    GameMainForm* game = GetGameMainForm();
    const cGameProfile* profile = GetScriptProfile();
    if ((game && game->IsBusy()) || (profile && profile->m_diaryOpen))
        return true;
    // The heroine's dialog ends here once the dialog manager exists.
    if (m_inventory)
        m_inventory->ResetSelection();
    if (m_cursorManager)
        m_cursorManager->EndClickPenalty();
    // The in-game menu comes to the front and shows here once it exists.
    if (m_inventory)
        m_inventory->SetMouseTaken();
    return true;
}

bool cGamePanel::OnExitClick(cGameObject* /*object*/) {
    if (cLocationForm* location = GetCurrentLocation())
        location->GetLogic().RaiseEvent("exit");
    if (m_inventory)
        m_inventory->SetMouseTaken();
    return true;
}

bool cGamePanel::OnGoalsClick(cGameObject* /*object*/) {
    if (!IsSeen(m_goalsButton) || GetLocationServices().IsLogicBlocked())
        return true;
    if (m_inventory)
        m_inventory->ResetSelection();
    // The goals window shows here once it exists.
    return true;
}

bool cGamePanel::OnBoardClick(cGameObject* /*object*/) {
    cLocationServices& services = GetLocationServices();
    const cGameProfile* profile = GetScriptProfile();
    const bool diaryOpen = profile && profile->m_diaryOpen;
    if (services.IsLogicBlocked() && !(services.IsMinigameActive() && !diaryOpen))
        return true;
    if (m_inventory)
        m_inventory->ResetSelection();
    if (m_cursorManager)
        m_cursorManager->EndClickPenalty();
    // The hint hides here once the hint button exists.
    if (cFormNavigator::IsCreated())
        cFormNavigator::GetInstance()->OpenStrategyGuide(true);
    return true;
}

// ---- form slots ----

void cGamePanel::Show() {
    if (m_invPanel)
        m_invPanel->GetProperties().SetEnabled(true);
    SetAnimation(this, "start");
    SetTooltip(std::u16string());
    cGameForm::Show();
    if (m_panelType != PANEL_TYPE_INVENTORY) {
        SetPanelType(m_panelType);
    } else if (m_inventory) {
        m_inventory->Activate();
        m_inventory->UpdateArrows();
    }
    SetAnimation(this, "main");
}

void cGamePanel::Close() {
    cGameForm::Close();
    // The in-game menu closes here once it exists.
}

void cGamePanel::OnStateSelected(int state) {
    GetProperties().SetEnabled(state == gfsWorking);
}

// ---- cGamePanelLink ----

bool cGamePanel::IsInventoryItemFlying() {
    return m_inventory && m_inventory->IsAnyItemFlying();
}

bool cGamePanel::IsMenuVisible() {
    // The in-game menu's visibility, once it exists.
    return false;
}

bool cGamePanel::IsSystemCursorOn() {
    return !m_cursorManager || m_cursorManager->IsSystemCursorShown();
}

bool cGamePanel::IsClickPenaltyActive() {
    return m_cursorManager && m_cursorManager->GetTimer() > 0.0f;
}

void cGamePanel::SetEnabled(bool enabled) {
    GetProperties().SetEnabled(enabled);
}

void cGamePanel::SetVisible(bool visible) {
    GetProperties().SetVisible(visible);
}

void cGamePanel::PlayMain() {
    SetAnimation(this, "main");
}

void cGamePanel::Appear(bool atOnce) {
    Show();
    SwitchObjectAnimation(this, "panel_disappear", "panel_appear", atOnce);
    if (m_cursorManager)
        m_cursorManager->RemoveHotObject(nullptr);
}

void cGamePanel::Disappear(bool atOnce) {
    // An open diary closes here once it exists.
    SwitchObjectAnimation(this, "panel_appear", "panel_disappear", atOnce);
}

bool cGamePanel::IsDisappearing() {
    return IsPlayingOnEither(this, "panel_disappear");
}

void cGamePanel::SetTooltip(const std::u16string& caption) {
    if (m_cursorManager)
        m_cursorManager->SetToolTip(caption);
}

void cGamePanel::Release() {
    DeleteLater();
}

void cGamePanel::AddInventoryItem(const cInventoryItemInfo& info) {
    if (m_inventory)
        m_inventory->AddItem(info);
}

bool cGamePanel::HasSelectedItem() {
    return m_inventory && m_inventory->HasSelectedItem();
}

std::string cGamePanel::GetSelectedItemName() {
    return m_inventory ? m_inventory->GetSelectedName() : std::string();
}

void cGamePanel::ResetInventorySelection() {
    if (m_inventory)
        m_inventory->ResetSelection();
}

void cGamePanel::SelectInventoryByName(const std::string& name, bool attach) {
    if (m_inventory)
        m_inventory->SelectByName(name, attach);
}

bool cGamePanel::WasInventoryClicked() {
    return m_inventory && m_inventory->WasClicked();
}

bool cGamePanel::HasInventoryItem(const std::string& name, int count) {
    return m_inventory && m_inventory->HasItem(name, count);
}

void cGamePanel::RemoveInventoryItem(const std::string& name, int count) {
    if (m_inventory)
        m_inventory->RemoveItem(name, count);
}

void cGamePanel::CombineInventoryItems(const std::vector<std::string>& parts) {
    // Nothing names a result: there is nothing to combine.
    if (m_inventory && !parts.empty())
        m_inventory->CombineItems(parts);
}

void cGamePanel::KeepInventorySelection() {
    if (m_inventory)
        m_inventory->SetClickedThisFrame();
}

bool cGamePanel::IsMouseOverPanel() {
    return IsMouseOverObject(this);
}

bool cGamePanel::IsMouseOverInventoryPanel() {
    return m_invPanel && m_invPanel->HitTestModel();
}

void cGamePanel::RequestCursor(const std::string& name) {
    if (m_cursorManager)
        m_cursorManager->RequestCursor(name);
}

std::string cGamePanel::GetCurrentCursor() {
    return GetCursorSystem()->GetCursorName();
}

void cGamePanel::OverrideCursor(const std::string& name, float seconds) {
    if (m_cursorManager)
        m_cursorManager->OverrideCursor(name, seconds);
}

void cGamePanel::ShowSystemCursor(bool show) {
    if (m_cursorManager)
        m_cursorManager->ShowSystemCursor(show);
}

void cGamePanel::StartClickPenalty() {
    if (m_cursorManager)
        m_cursorManager->StartClickPenalty();
}

void cGamePanel::EndClickPenalty() {
    if (m_cursorManager)
        m_cursorManager->EndClickPenalty();
}

void cGamePanel::AddCursorHotObject(cGameObject* object) {
    if (m_cursorManager && object)
        m_cursorManager->AddHotObject(object->GetTransform().GetWorldMatrix(), object);
}

void cGamePanel::RemoveCursorHotObject(cGameObject* object) {
    if (m_cursorManager)
        m_cursorManager->RemoveHotObject(object);
}

void cGamePanel::DetachCursorObject() {
    if (m_cursorManager)
        m_cursorManager->DetachObject();
}
