/*
 * Keeps the one installed hooks pointer for the process, null until something sets it.
 */
#include "game/state/EmitterStateHooks.h"

namespace {
cEmitterStateHooks* g_emitterStateHooks = nullptr;
}

void SetEmitterStateHooks(cEmitterStateHooks* hooks) {
    g_emitterStateHooks = hooks;
}

cEmitterStateHooks* GetEmitterStateHooks() {
    return g_emitterStateHooks;
}
