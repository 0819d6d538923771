/*
 * Runs a spirits list on its own sub-panel. Open fades that panel in, Bind makes the location's
 * spirits inventory current and fills it, and Finish switches back to the normal inventory. The
 * location is remembered from Bind to Finish; without one, Finish leaves the inventories alone and
 * only switches the panel.
 */
#include "game/panel/SpiritsIspyControl.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryManagerBase.h"

namespace {

constexpr const char* kSpiritsShowAnimation = "show";
constexpr float kFadeSeconds = 0.5f;

}  // namespace

SpiritsIspyControl::SpiritsIspyControl(const std::string& listName, cIspyControlHost* manager)
    : cIspyControl(listName, manager) {
    cGameObject* root = manager ? manager->GetPanelRoot() : nullptr;
    m_spiritsPanel = root ? root->GetNode().FindDescendant(kPanelName) : nullptr;
    if (!m_spiritsPanel)
        LOG_ERROR("\"%s\" object NOT FOUND in game_panel.", kPanelName);
    m_panel = m_spiritsPanel;
}

void SpiritsIspyControl::Open() {
    cIspyControl::Open();
    SetAnimation(m_spiritsPanel, kSpiritsShowAnimation);
    if (m_manager)
        m_manager->SwitchPanel(PANEL_TYPE_SPIRITS, kFadeSeconds, 0.0f);
    m_complete = false;
}

void SpiritsIspyControl::Bind(cLocationForm* location) {
    m_location = location;
    if (!m_manager || !location)
        return;
    if (cInventoryManagerBase* spirits = m_manager->UseSpiritsInventory(location, true)) {
        // The order matters: SpiritsInventoryManager binds its slots in Activate, and
        // RestoreFromProfile needs them to show the saved spirits.
        spirits->Activate();
        spirits->RestoreFromProfile();
    }
}

void SpiritsIspyControl::Finish() {
    if (m_location && m_manager) {
        // Deselects before the switch below, while the inventory used during the scene can still
        // be the current one.
        if (cInventoryManagerBase* inventory = m_manager->GetInventoryManager())
            inventory->Deselect();
        m_manager->UseSpiritsInventory(m_location, false);
        // The location may go right after this; a later Bind sets it again.
        m_location = nullptr;
    }
    if (m_manager)
        m_manager->SwitchPanel(PANEL_TYPE_INVENTORY, kFadeSeconds, 0.0f);
    m_complete = true;
    cIspyControl::Finish();
}
