#pragma once
// Registers the puzzle object types with the object factory, so that the
// location scenes place them by type name.

class cFactoryRegistry;

void RegisterPuzzleTypes(cFactoryRegistry& registry);
