#include "engine/scene/CameraExObject.h"

cCameraExObject::cCameraExObject(const std::string& name, cGameObject* parent) : cCameraObject(name, parent) {
    m_useWorldMatrix = true;
}

void cCameraExObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    // A screen camera writes "aspect" and the extra projection just before
    // it draws this subtree; the projection must follow within the frame.
    if (m_projectionChanged)
        UpdateProjection();
    cCameraObject::CollectRenderables(list, camera);
}

void cCameraExObject::Update(float dt) {
    cGameObject::Update(dt);
    if (m_projectionChanged)
        UpdateProjection();
    UpdateCameraMatrix();
}

void cCameraExObject::UpdateProjection() {
    m_projectionChanged = false;
    if (m_ortho) {
        CopyManagerCameraView();
        return;
    }
    m_view.SetPerspective(m_fov, m_aspect, m_zNear, m_zFar);
    m_view.SetProjectionMatrix(m_view.GetProjection() * m_extraProjection);
}
