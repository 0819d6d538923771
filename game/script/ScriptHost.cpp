/*
 * Holds the one installed script world, unowned, and reaches the current profile through it.
 */
#include "game/script/ScriptHost.h"

namespace {

cScriptWorld* s_world = nullptr;

}  // namespace

void SetScriptWorld(cScriptWorld* world) {
    s_world = world;
}

cScriptWorld* GetScriptWorld() {
    return s_world;
}

cGameProfile* GetScriptProfile() {
    return s_world ? s_world->GetProfile() : nullptr;
}
