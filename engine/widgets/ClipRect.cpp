#include "engine/widgets/ClipRect.h"

#include "engine/scene/ObjectManager.h"

cClipRect::cClipRect(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_picture);
    m_camera = new cCameraObject(name, this);
    // The camera only clips: the pick ray stays the one of the camera above,
    // which sees the same view.
    m_camera->SetMakesPickRay(false);
    cObjectManager* manager = cObjectManager::GetActive();
    if (manager && manager->GetCameraObject())
        m_camera->GetView().Assign(manager->GetCameraObject()->GetView());
}

cClipRect::~cClipRect() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cClipRect::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    if (m_picture.IsLoadPending())
        m_picture.LoadTextures();

    cViewTransform& view = m_camera->GetView();
    if (camera)
        view.Assign(*camera);
    cObjectTransform& transform = GetTransform();
    if (transform.AreBoundsDirty())
        transform.UpdateBounds();
    const cBox& bounds = transform.GetWorldBounds();
    view.SetViewportBox(true, cBox(cVector3(bounds.m_min.x, bounds.m_min.y, 0.0f),
                                   cVector3(bounds.m_max.x, bounds.m_max.y, 1.0f)));

    cViewTransform* previous = camera;
    camera = &view;
    cGameObject::CollectRenderables(list, camera);
    camera = previous;
}
