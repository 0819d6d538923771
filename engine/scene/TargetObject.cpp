/*
 * Feeds the target geometry in two steps: the collection walk gives it the inverse world matrix
 * and builds, and Render gives it the world matrix and draws what was built. A collection
 * therefore has to come before each draw.
 */
#include "engine/scene/TargetObject.h"

cTargetObject::cTargetObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    // Write-only: reading the attribute back gives nothing.
    GetProperties().BindBoolCallbacks<cTargetObject>("texture_update", this, nullptr,
                                                     &cTargetObject::SetTextureUpdate);
}

cTargetObject::~cTargetObject() = default;

void cTargetObject::OnLoaded() {
    SetGeometryTexture(kTargetVertexFormat, GetProperties().GetByName("texture"));
}

void cTargetObject::SetGeometryTexture(uint32_t fvf, const std::string& textureName) {
    m_geometry.SetTexture(fvf, textureName);
}

void cTargetObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    // Drawn in the outer list's order whatever its alpha: the subtree decides
    // what shows.
    list.push_back({this, camera, 0});
    // Emptied first, so entries of the previous walk are not merged again.
    m_list.clear();
    CollectSelfAndChildren(m_list, camera, false);
    SortRenderList(m_list);
    // Set before Build, which merges into this object's local space.
    m_geometry.SetOwnerInverse(GetTransform().GetInverseWorld());
    m_geometry.Build(m_list, list);
}

void cTargetObject::Render() {
    m_geometry.SetOwnerWorld(GetTransform().GetWorldMatrix());
    m_geometry.Render();
}
