/*
 * Ties the inventory slot class to its type name in the given registry.
 */
#include "game/panel/PanelObjectTypes.h"

#include "engine/scene/FactoryRegistry.h"
#include "game/panel/InventoryItem.h"

void RegisterPanelObjectTypes(cFactoryRegistry& registry) {
    registry.AddObjectType<cInventoryItem>(cInventoryItem::kTypeName);
}
