#include "game/panel/GamePanel.h"

#include "game/logic/RoleSlot.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanelParts.h"
#include "game/panel/HintButton.h"

using namespace game_panel_parts;

// ---- cGamePanelLink ----

void cGamePanel::SetPublished(bool published) {
    if (published) {
        SetGamePanelLink(this);
        InstallRole<cIspyListsRole>(m_ispyManager.get());
        return;
    }
    if (HasGamePanel() && &GetGamePanelLink() == static_cast<cGamePanelLink*>(this))
        SetGamePanelLink(nullptr);
    UninstallRole<cIspyListsRole>(m_ispyManager.get());
}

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
    return IsAnimationPlaying(this, "panel_disappear");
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

void cGamePanel::HideHint() {
    if (m_hintButton)
        m_hintButton->HideHint();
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
