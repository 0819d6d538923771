#include "engine/scene/GamePostEffect.h"

#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"

cViewTransform* ManagerCameraView(cViewTransform* fallback) {
    cObjectManager* manager = cObjectManager::GetActive();
    cCameraObject* camera = manager ? manager->GetCameraObject() : nullptr;
    return camera ? &camera->GetView() : fallback;
}

cGamePostEffect::cGamePostEffect(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_postEffect);
}

cGamePostEffect::~cGamePostEffect() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cGamePostEffect::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    const size_t before = list.size();
    cViewTransform* view = ManagerCameraView(camera);
    CollectSelfAndChildren(list, view, true);
    // Only an object that will be drawn may push: its Render pops. One that
    // is invisible or culled is not in the list.
    if (list.size() > before && list[before].object == this)
        m_postEffect.PushTarget();
}
