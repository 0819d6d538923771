/*
 * Carries out the calls that other game code makes through the panel's link role. Publishing puts
 * the panel and its parts into their role slots, and the remaining calls act on the form, its
 * clips or its parts. Going away is left to the caller to sequence: Disappear starts a clip,
 * IsDisappearing tells whether it still plays, and Release does not wait for it.
 */
#include "game/panel/GamePanel.h"

#include "game/logic/RoleSlot.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanelParts.h"
#include "game/panel/HintButton.h"

using namespace game_panel_parts;

// ---- cGamePanelLink ----

void cGamePanel::SetPublished(bool published) {
    m_published = published;
    if (published) {
        InstallRole<cGamePanelLink>(this);
        // This may be a location's spirits inventory instead of the panel's own, depending on
        // which is current at the call.
        InstallRole<cInventoryRole>(m_inventory);
        InstallRole<cCursorRole>(m_cursorManager);
        InstallRole<cIspyListsRole>(m_ispyManager.get());
        InstallRole<cHintRole>(m_hintButton.get());
        return;
    }
    // Each part is named by its present pointer, so unpublish before parts are freed or cleared.
    UninstallRole<cGamePanelLink>(this);
    UninstallRole<cInventoryRole>(m_inventory);
    UninstallRole<cCursorRole>(m_cursorManager);
    UninstallRole<cIspyListsRole>(m_ispyManager.get());
    UninstallRole<cHintRole>(m_hintButton.get());
}

// Narrower than IsMenuOpen, which also counts standard dialogs and the goals window.
bool cGamePanel::IsMenuVisible() {
    return m_inGameMenu && m_inGameMenu->IsVisible();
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
    SwitchObjectAnimation(this, "panel_appear", "panel_disappear", atOnce);
}

bool cGamePanel::IsDisappearing() {
    return IsAnimationPlaying(this, "panel_disappear");
}

void cGamePanel::Release() {
    DeleteLater();
}

bool cGamePanel::IsMouseOverPanel() {
    return IsMouseOverObject(this);
}

bool cGamePanel::IsMouseOverInventoryPanel() {
    return m_invPanel && m_invPanel->HitTestModel();
}

void cGamePanel::HideHint() {
    if (m_hintButton)
        m_hintButton->HideHint();
}
