/*
 * Connects the panel to the rest of the game and disconnects it again. Installing skips the slot
 * types when no object manager is active; uninstalling clears both factories and the picture
 * models but leaves the registered object types in place.
 */
#include "game/panel/PanelStartup.h"

#include "engine/scene/ObjectManager.h"
#include "game/logic/GameScreenLinks.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryModels.h"
#include "game/panel/PanelObjectTypes.h"
#include "game/panel/EffectsDesc.h"
#include "game/panel/PanelParticleEffects.h"

void InstallGamePanel() {
    // The panel's model names its slots by type keyword.
    if (cObjectManager* objects = cObjectManager::GetActive())
        RegisterPanelObjectTypes(objects->GetRegistry());
    SetGamePanelFactory([](cGameObject* parent) -> cGamePanelLink* { return new cGamePanel(parent); });
    GetInventoryModels().Add("inventory");
    GetInventoryModels().Add("inventory_vx");
    InstallPanelParticleEffects();
}

void UninstallGamePanel() {
    SetGamePanelFactory(nullptr);
    SetPanelEffectFactory(nullptr);
    GetInventoryModels().Clear();
}
