#include "game/puzzles/PuzzleTypes.h"

#include "engine/scene/FactoryRegistry.h"
#include "game/puzzles/CodePadObject.h"

void RegisterPuzzleTypes(cFactoryRegistry& registry) {
    registry.AddObjectType<cDataCodePad>(cDataCodePad::kTypeName);
}
