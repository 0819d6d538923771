/*
 * Gives the answers of a visual that lacks a feature: false, null, forward, an identity matrix or
 * an empty box, so callers can ask without knowing the kind. ReloadResources does real work, but
 * only through GetModelInstance, so a kind that overrides that one gets texture reloading with it.
 */
#include "engine/scene/Visual.h"

#include "engine/image/TextureResource.h"
#include "engine/model/ModelInstance.h"

#include <utility>

bool cVisual::SetAttribute(int, const std::string&) {
    return false;
}

bool cVisual::GetAttribute(int, std::string&) {
    return false;
}

void cVisual::SetDirection(bool) {}

void cVisual::SetOwner(cGameObject* owner) {
    m_owner = owner;
}

bool cVisual::IsLoadPending() const {
    return false;
}

bool cVisual::IsForward() const {
    return true;
}

cModelInstance* cVisual::GetModelInstance() {
    return nullptr;
}

cModelInstance* cVisual::GetAltModelInstance() {
    return nullptr;
}

cParticleSystem* cVisual::GetParticleSystem() {
    return nullptr;
}

cTextMesh* cVisual::GetTextMesh() {
    return nullptr;
}

const cMatrix& cVisual::GetMatrix() const {
    return cMatrix::Identity();
}

const cBox& cVisual::GetBounds() const {
    // Static because the caller receives a reference that has to outlive the call.
    static const cBox empty;
    return empty;
}

cParticleEmitter* cVisual::GetParticleEmitter() {
    return nullptr;
}

void cVisual::ReloadResources() {
    cModelInstance* instance = GetModelInstance();
    if (!instance)
        return;
    for (cMaterialController& material : instance->GetMaterials()) {
        // A material without a render pass has no stages to refill.
        const cRenderPassHandle& pass = material.GetRenderPass();
        if (!pass)
            continue;
        // Counted through the const pass: only a stage given another texture
        // changes the pass.
        const int stages = static_cast<int>(std::as_const(*pass).GetStages().size());
        for (int stage = 0; stage < stages; ++stage) {
            const std::string name = material.GetStageTextureName(stage);
            if (name.empty())
                continue;
            // The stage takes a reference of its own; ours goes with the ref.
            cResourceRef<cTextureResource> texture(name);
            // A name that finds no texture leaves the stage with the one it had.
            if (texture)
                material.SetStageResource(stage, texture.Get());
        }
    }
}

void cVisual::LoadTextures() {}
