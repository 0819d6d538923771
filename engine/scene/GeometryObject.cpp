#include "engine/scene/GeometryObject.h"

#include "engine/model/ModelInstance.h"

cGeometryObject::cGeometryObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_picture);
    // Plain geometry does not keep the default flag; a skinned model puts
    // it back when it is bound (cPictureVisual::SetModel).
    GetProperties().SetFlag(PF_DEFAULT, false);
}

cGeometryObject::~cGeometryObject() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cGeometryObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    // A subclass may have put another visual in the slot: ask the one there.
    cVisual* visual = GetVisual();
    cModelInstance* instance = visual ? visual->GetModelInstance() : nullptr;
    const bool drawsItself = visual && (!instance || !instance->GetMaterials().empty());
    CollectSelfAndChildren(list, camera, drawsItself);
}
