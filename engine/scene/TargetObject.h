#pragma once
// The "target_object" object: gathers the drawable objects of its subtree,
// lets its target geometry merge their triangles into one vertex and index
// buffer in its own local space, and draws the merged runs itself, so a group
// of small pictures sharing textures costs a few draw calls. What cannot be
// merged goes back to the outer render list and draws as usual. With a
// "texture" attribute every merged triangle is drawn in one call with that
// texture. "texture_update" set makes the merge follow texture scrolling.
//
// The object always enters the outer list (it has no visual); its subtree is
// collected into its own list, rebuilt and drawn every frame. Main thread.

#include "engine/scene/GameObject.h"
#include "engine/scene/TargetGeometry.h"

class cTargetObject : public cGameObject {
public:
    cTargetObject(const std::string& name, cGameObject* parent);
    ~cTargetObject() override;

    void OnLoaded() override;
    const char* GetTypeName() const override { return "target_object"; }
    void Render() override;
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    void SetGeometryTexture(uint32_t fvf, const std::string& textureName);

    cTargetGeometry& GetGeometry() { return m_geometry; }
    const RenderList& GetOwnList() const { return m_list; }

private:
    void SetTextureUpdate(bool update) { m_geometry.SetTextureUpdate(update); }

    cTargetGeometry m_geometry;
    RenderList m_list;
};
