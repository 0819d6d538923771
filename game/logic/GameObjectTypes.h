#pragma once
// The scene object types the game adds to the engine's built-in ones, so
// that location scene models can name them by keyword. Start-up registers
// them once, on the main thread, before any location is built.

class cFactoryRegistry;

// "character" (cCharacter) and "light" (cLightObject).
void RegisterGameObjectTypes(cFactoryRegistry& registry);
