/*
 * Slides the game panel up and down, locks it in place, saves and restores its state, and runs the
 * effects played over it. A request to raise or lower goes through ShowPanel, where the diary, the
 * panel type, the first location and the lock can overrule it. SaveState and LoadState share the
 * panel's record in the profile, which holds the lock and the mascot's state. Effects are started
 * by the Play methods, then advanced and removed by UpdateEffects, and Render draws the effect
 * systems last.
 */
#include "game/panel/GamePanel.h"

#include "game/panel/GamePanelParts.h"
#include "game/panel/GoalsForm.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"

#include <algorithm>

using namespace game_panel_parts;

// ---- raise, lower, lock ----

void cGamePanel::ShowPanel(bool raise) {
    // The argument is only a wish. An open diary lowers even a locked panel, because that test
    // comes first; after it, ShowPanel(false) still raises the panel for a mini-game, in the first
    // location or under the lock.
    bool pose = raise;
    const cGameProfile* profile = GetScriptProfile();
    const cLocationForm* location = GetCurrentLocation();
    if (profile && profile->m_diaryOpen)
        pose = false;
    else if (m_panelType == PANEL_TYPE_MINIGAME || (location && location->GetName() == kFirstLocation) ||
             m_locked)
        pose = true;

    // Already in the wanted pose: the clips are left alone and only the auto-lower countdown
    // starts afresh.
    if (IsPanelShown() == pose) {
        m_autoLowerTimer = kAutoLowerSeconds;
        return;
    }
    LOG_INFO("Inv %s", pose ? "up" : "down");
    cKeyframeAnimator& keyframes = GetKeyframeAnimator();
    cVisualAnimator& visuals = GetVisualAnimator();
    // A slide under way turns round where it is.
    const bool sliding = keyframes.IsPlaying(kShowPanel);
    // Both times are read before Play and written back at the end, so a slide caught at 0.2 s goes
    // on from 0.2 s in the other direction instead of jumping to one end.
    float keyframeTime = sliding ? keyframes.GetTime(kShowPanel) : 0.0f;
    float visualTime = sliding ? visuals.GetTime(kShowPanel) : 0.0f;
    SetShownFlag(pose);
    keyframes.Play(kShowPanel);
    visuals.Play(kShowPanel);
    keyframes.SetDirectionOf(kShowPanel, pose);
    visuals.SetDirectionOf(kShowPanel, pose);
    // Lowering is the raising clip played backwards, so from rest it must start at the clip's end:
    // a clip of 0.5 s starts at 0.5 and runs to 0. The two animators may differ in length, hence a
    // time for each.
    if (!sliding && !pose) {
        keyframeTime = keyframes.GetLength(kShowPanel);
        visualTime = visuals.GetLength(kShowPanel);
    }
    keyframes.SetTime(kShowPanel, keyframeTime);
    visuals.SetTime(kShowPanel, visualTime);
    m_autoLowerTimer = kAutoLowerSeconds;
}

// Works only on a raised inventory panel; otherwise it returns false and changes nothing. The lock
// takes effect through ShowPanel, which keeps a locked panel raised unless the diary is open.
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
    if (m_mascot)
        m_mascot->SaveState(record.m_variables[kHintStateVariable]);
    // LoadState takes exactly "true" as locked and other text as unlocked, so both places must
    // keep the same spelling.
    record.m_variables[kLockedVariable] = m_locked ? "true" : "false";
}

// Rebuilds the panel in a fixed order: record, panel type, pose, inventory, hint button, mascot,
// lock. Without a profile it still sets the type and the pose, and the panel ends up unlocked.
void cGamePanel::LoadState() {
    cGameProfile* profile = GetScriptProfile();
    LocationFormProfile* record = nullptr;
    if (profile) {
        record = &profile->GetLocationProfile(cGameProfile::kPanelScope);
        // The record is attached once per panel, however often a state is loaded, while Restore
        // runs on each load.
        if (!m_recordAttached && m_hidePanelParent) {
            record->Attach(this, m_hidePanelParent);
            m_recordAttached = true;
        }
        if (m_hidePanelParent)
            record->Restore(m_hidePanelParent);
    }
    // A list panel comes back raised only over a list that was open when the
    // game was saved; the list itself opens with its location.
    const bool listPanel = m_panelType == PANEL_TYPE_ISPY || m_panelType == PANEL_TYPE_SPIRITS;
    // Without a profile this is false, so a list panel then falls back to the inventory as well.
    const bool listOpen = profile && std::any_of(profile->m_ispyRecords.begin(), profile->m_ispyRecords.end(),
                                                 [](const cIspyRecord& list) { return list.m_opened; });
    if (listPanel && !listOpen) {
        LOG_INFO("GamePanel: the saved %s panel holds no open list; the inventory shows",
                 GetPanelTypeName(m_panelType));
        m_panelType = PANEL_TYPE_INVENTORY;
    }
    SetPanelType(m_panelType);
    ShowAnimationAt(this, kShowPanel, IsPanelShown() ? 1.0f : 0.0f);
    if (m_ownInventory)
        m_ownInventory->RestoreFromProfile();
    if (m_hintButton && m_hintButton->GetButton())
        m_hintButton->GetButton()->GetProperties().SetEnabled(true);
    if (m_mascot && record)
        m_mascot->LoadState(record->PeekVariable(kHintStateVariable));
    // Assigned in either case, so a lock left from before the load is cleared when the record does
    // not ask for one.
    m_locked = record && record->PeekVariable(kLockedVariable) == "true";
    if (m_locked)
        ShowAnimationAt(this, "lock_panel", 1.0f);
}

// ---- effects ----

void cGamePanel::PlayEndEffect() {
    // The object is made when none exists and reused while it lives. UpdateEffects deletes it once
    // the clip ends and clears the pointer, so a later call makes a new one.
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
    return m_endEffect && IsAnimationPlaying(m_endEffect, kPlayEffect);
}

float cGamePanel::GetEndEffectProgress() const {
    return m_endEffect ? m_endEffect->GetKeyframeAnimator().GetProgress(kPlayEffect) : 0.0f;
}

// Unlike the end effect, each call makes an object of its own, so several can run at once.
// m_effectObjects keeps it until UpdateEffects finds both of its animators at rest.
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

void cGamePanel::OnInventoryItemSelected(const std::string& name) {
    if (m_hintButton)
        m_hintButton->HideArrowFor(name);
}

// When Play gives no system, nothing is added; otherwise m_effectSystems owns the system until it
// is done.
void cGamePanel::PlayEffectAt(const std::string& effect, const cVector3& position) {
    if (std::unique_ptr<cPanelEffectSystem> system = m_effectsDesc->Play(effect, position))
        m_effectSystems.push_back(std::move(system));
}

void cGamePanel::UpdateEffects(float dt) {
    // The pointer is cleared together with DeleteLater, so the two end effect queries answer false
    // and 0 instead of touching a deleted object.
    if (m_endEffect && !IsAnimationPlaying(m_endEffect, kPlayEffect)) {
        m_endEffect->DeleteLater();
        m_endEffect = nullptr;
    }
    std::erase_if(m_effectObjects, [](cGameObject* effect) {
        if (effect->GetKeyframeAnimator().IsAnyPlaying() || effect->GetVisualAnimator().IsAnyPlaying())
            return false;
        effect->DeleteLater();
        return true;
    });
    // Updating comes before the removal, so a system that finishes in this step is gone before the
    // next drawing.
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
    // The old setting is put back afterwards, so that later drawing does not inherit the disabled
    // depth test.
    const bool depthTest = graphics->GetDepthTest();
    graphics->SetDepthTest(false);
    for (const auto& system : m_effectSystems)
        system->Draw();
    graphics->SetDepthTest(depthTest);
}

void cGamePanel::ShowHouseButton(bool show) {
    GetKeyframeAnimator().Play(show ? "show_house" : "hide_house");
}

cGameObject* cGamePanel::GetMinigameCaption() const {
    cGameObject* subPanel = m_subPanels[PANEL_TYPE_MINIGAME];
    return subPanel ? subPanel->GetNode().FindChild("minigame") : nullptr;
}

void cGamePanel::SetMinigameText(const std::string& textId) {
    cGameObject* caption = GetMinigameCaption();
    if (!caption) {
        LOG_ERROR("GamePanel: no mini-game caption for text %s", textId.c_str());
        return;
    }
    caption->GetProperties().SetByName("text_id", textId);
}

void cGamePanel::ShowWordsUnderDiaryTabs(bool show) {
    // The two list panels are switched whole, but of the mini-game panel only the caption is.
    // Parts that were not found are null and skipped.
    for (cGameObject* words :
         {m_subPanels[PANEL_TYPE_ISPY], m_subPanels[PANEL_TYPE_SPIRITS], GetMinigameCaption()})
        if (words)
            words->GetProperties().SetVisible(show);
}

// The goals are refilled even when the animation is not wanted, and FillGoals also restarts the
// window's fade-in.
void cGamePanel::PlayAimAnimation(bool play) {
    if (m_goalsForm)
        m_goalsForm->FillGoals();
    if (play)
        SetAnimation(this, "aim_anim");
}

void cGamePanel::PlayDiaryUpdate(cGameObject* object) {
    SetAnimation(object, "diary_update");
}
