#pragma once
// The scene object types of the game panel, so that the panel's scene model
// can name them by keyword. Start-up registers them once, on the main thread,
// beside the game's other object types and before the panel is built.

class cFactoryRegistry;

// "inventory" (cInventoryItem): the inventory slots.
void RegisterPanelObjectTypes(cFactoryRegistry& registry);
