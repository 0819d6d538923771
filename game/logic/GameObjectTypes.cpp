/*
 * Links the game's own object classes to their type names in the registry that is passed in.
 */
#include "game/logic/GameObjectTypes.h"

#include "engine/scene/FactoryRegistry.h"
#include "game/logic/Character.h"
#include "game/logic/LightObject.h"

void RegisterGameObjectTypes(cFactoryRegistry& registry) {
    registry.AddObjectType<cCharacter>(cCharacter::kTypeName);
    registry.AddObjectType<cLightObject>(cLightObject::kTypeName);
}
