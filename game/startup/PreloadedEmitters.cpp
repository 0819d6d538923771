/*
 * Fills and hands out a list of parentless, invisible emitter objects.
 */
#include "game/startup/PreloadedEmitters.h"

#include "engine/scene/EmitterObject.h"

// Defaulted here because destroying the unique_ptr elements needs the full cGameObject type, which
// the header only declares.
cPreloadedEmitters::cPreloadedEmitters() = default;
cPreloadedEmitters::~cPreloadedEmitters() = default;

void cPreloadedEmitters::AddEmitter(const std::string& emitterResource) {
    if (emitterResource.empty())
        return;
    auto emitter = std::make_unique<cEmitterObject>("emitter", nullptr);
    emitter->GetEmitterVisual().SetEmitter(emitterResource);
    emitter->GetProperties().SetVisible(false);
    m_emitters.push_back(std::move(emitter));
}

cPreloadedEmitters* GetPreloadedEmitters() {
    return cPreloadedEmitters::Get();
}
