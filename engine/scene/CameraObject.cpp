/*
 * Keeps a view transform in step with a scene object and hands it to the draw walk and to mouse
 * picking. Projection setters only raise a flag; Update lets the base class move the object first,
 * then rebuilds the projection if flagged, and the camera matrix last. The pick ray goes out
 * through the active object manager, whose own camera also lends its view to orthographic ones.
 */
#include "engine/scene/CameraObject.h"

#include "engine/app/Input.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/ObjectManager.h"

cCameraObject::cCameraObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    cPropertyTable& properties = GetProperties();
    properties.BindFloatCallbacks("fov", this, &cCameraObject::GetFov, &cCameraObject::SetFov);
    properties.BindFloatCallbacks("znear", this, &cCameraObject::GetZNear, &cCameraObject::SetZNear);
    properties.BindFloatCallbacks("zfar", this, &cCameraObject::GetZFar, &cCameraObject::SetZFar);
    properties.BindFloatCallbacks("aspect", this, &cCameraObject::GetAspect, &cCameraObject::SetAspect);
    properties.BindBoolCallbacks("ortho", this, &cCameraObject::IsOrtho, &cCameraObject::SetOrtho);
    properties.BindBoolCallbacks("zenable", this, &cCameraObject::GetZEnable, &cCameraObject::SetZEnable);
    properties.BindBoolCallbacks("pick_ray", this, &cCameraObject::MakesPickRay,
                                 &cCameraObject::SetMakesPickRay);
    // Bound straight to the field, so a new offset raises no changed flag and shows only when the
    // camera matrix is next rebuilt.
    properties.BindMatrix("offset", &m_offset);
}

void cCameraObject::OnLoaded() {
    cObjectManager* manager = cObjectManager::GetActive();
    // World matrices come first, from the root down, because the camera matrix may be built from
    // this object's world matrix.
    UpdateWorldAll(manager ? manager->GetRoot() : this);
    UpdateCameraMatrix();
    Reorder(true);
}

void cCameraObject::OnPreInput() {
    if (!m_makesPickRay || !cInput::IsCreated())
        return;
    const cVector3& mouse = cInput::Instance()->GetMousePosition();
    WritePickRay(mouse.x, mouse.y);
}

void cCameraObject::WritePickRay(float x, float y) {
    cObjectManager* manager = cObjectManager::GetActive();
    // Without a device there is no viewport to shoot through.
    if (!manager || !cGraphics::IsCreated())
        return;
    const sRay ray = m_view.ScreenToRay(x, y);
    manager->SetPickRay(ray.origin.x, ray.origin.y, ray.origin.z, ray.direction.x, ray.direction.y,
                        ray.direction.z);
}

void cCameraObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    camera = &m_view;
    cGameObject::CollectRenderables(list, camera);
}

void cCameraObject::Update(float dt) {
    // Taken first: an animation that ends in this update still moved the
    // camera, and its last pose must reach the view.
    const bool wasPlaying = GetKeyframeAnimator().IsAnyPlaying();
    cGameObject::Update(dt);
    if (m_projectionChanged) {
        m_projectionChanged = false;
        if (m_ortho) {
            CopyManagerCameraView();
        } else {
            float aspect = m_aspect;
            if (cGraphics::IsCreated()) {
                const sIntRect& screen = cGraphics::Instance()->GetScreenRect();
                const int width = screen.right - screen.left;
                const int height = screen.bottom - screen.top;
                // An empty screen keeps the stored aspect, 4:3 by default; 1920 by 1080 gives
                // about 1.78.
                if (width > 0 && height > 0)
                    aspect = static_cast<float>(width) / static_cast<float>(height);
            }
            m_view.SetPerspective(m_fov, aspect, m_zNear, m_zFar);
        }
    } else if (!wasPlaying) {
        // An idle camera keeps its view: moving the object without a keyframe clip needs a call to
        // UpdateCameraMatrix.
        return;
    }
    // Also follows the ortho copy, so the camera matrix is again this object's own.
    UpdateCameraMatrix();
}

void cCameraObject::UpdateCameraMatrix() {
    const cObjectTransform& transform = GetTransform();
    const cMatrix& own = m_useWorldMatrix ? transform.GetWorldMatrix() : transform.GetLocalMatrix();
    // Offset on the left applies in the object's own space: 5 along z stays on the object's z axis
    // however it is turned.
    m_view.SetCameraMatrix(m_offset * own);
}

bool cCameraObject::CopyManagerCameraView() {
    cObjectManager* manager = cObjectManager::GetActive();
    cCameraObject* shared = manager ? manager->GetCameraObject() : nullptr;
    // The manager's own camera has no other view to copy, so it keeps what it has.
    if (!shared || shared == this)
        return false;
    m_view.Assign(shared->GetView());
    return true;
}
