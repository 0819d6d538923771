#include "engine/scene/GamePostEffect.h"

#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"

cViewTransform* ManagerCameraView() {
    cObjectManager* manager = cObjectManager::GetActive();
    cCameraObject* camera = manager ? manager->GetCameraObject() : nullptr;
    return camera ? &camera->GetView() : nullptr;
}

cGamePostEffect::cGamePostEffect(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_postEffect);
}

cGamePostEffect::~cGamePostEffect() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cGamePostEffect::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    if (GetTransform().GetWorldColor().a > kInvisibleAlpha)
        m_postEffect.PushTarget();
    cViewTransform* view = ManagerCameraView();
    if (!view)
        view = camera;
    CollectSelfAndChildren(list, view, true);
}
