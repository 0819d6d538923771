#include "engine/scene/CameraScreenObject.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/CameraExObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/PropertyTableBindings.h"
#include "engine/scene/TargetLayer.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest inset side worked out, in pixels: far beyond any target, and
// small enough to stay an int whatever the projection gave.
constexpr float kMaxInsetPixels = 65536.0f;

// The matrix from world space to clip space the view transform draws with;
// without one, what the graphics service was last given.
cMatrix WorldToClip(const cViewTransform* view) {
    if (view)
        return view->GetView() * view->GetProjection();
    const cGraphics* graphics = GetGraphics();
    return graphics->GetViewMatrix() * graphics->GetProjectionMatrix();
}

// A point through m, divided by w and mapped from -1..1 to 0..1 (y up).
// False for a point in the camera's plane, which has no screen place.
bool ProjectToUnit(const cVector3& point, const cMatrix& m, cVector3& out) {
    sVector4 clip(point, 1.0f);
    Vec4Transform(clip, clip, m);
    if (clip.w == 0.0f)
        return false;
    out = cVector3(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, clip.z / clip.w);
    return true;
}

int ToPixels(float value) {
    return static_cast<int>(std::clamp(value, -kMaxInsetPixels, kMaxInsetPixels));
}

// Width over height of a box seen from the front; false for a flat box
// (no height or no width), whose aspect does not exist.
bool BoxAspect(const cBox& box, float& aspect) {
    const float width = box.m_max.x - box.m_min.x;
    const float height = box.m_max.y - box.m_min.y;
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    aspect = width / height;
    return true;
}

}  // namespace

cCameraScreenObject::cCameraScreenObject(const std::string& name, cGameObject* parent)
    : cGameObject(name, parent) {
    SetVisual(&m_visual);
    m_list.reserve(kReservedEntries);
    GetProperties().BindBool("use_rt", &m_useRenderTarget);
}

cCameraScreenObject::~cCameraScreenObject() {
    // The visual is a member: it is gone before the base destructor runs.
    SetVisual(nullptr);
}

void cCameraScreenObject::OnLoaded() {
    m_cameraEx = nullptr;
    cGameObject* child = GetNode().FindChild("camera");
    if (child && std::strcmp(child->GetTypeName(), "camera_ex") == 0) {
        m_cameraEx = static_cast<cCameraExObject*>(child);
        // The mouse is over the screen, not over the inset's picture.
        m_cameraEx->SetMakesPickRay(false);
    }
}

cCameraExObject* cCameraScreenObject::CameraEx() const {
    if (!m_cameraEx)
        return nullptr;
    // A child that was destroyed or moved away since OnLoaded is not ours.
    const auto& children = GetNode().GetChildren();
    return std::find(children.begin(), children.end(), m_cameraEx) != children.end() ? m_cameraEx : nullptr;
}

void cCameraScreenObject::Update(float dt) {
    const size_t before = RenderTargetDepth();
    cGameObject::Update(dt);
    TintLayerThroughVisual(*this, m_visual);
    // Targets the subtree pushed for its draw come off until Render pushes
    // them again, so the stack stays balanced outside this object's draw.
    m_pushedTargets = PopTargetsPushedSince(before);
}

void cCameraScreenObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    if (m_collectingOwnList) {
        for (size_t i = 0; i < GetNode().GetChildCount(); ++i) {
            cGameObject* child = GetNode().GetChild(i);
            if (child->IsVisible())
                child->CollectRenderables(m_list, camera);
        }
        return;
    }
    const cColor& colour = GetTransform().GetWorldColor();
    if (colour.a <= kInvisibleAlpha && GetDebugMode() == 0)
        return;
    list.push_back({this, camera, GetRenderKey()});
    if (m_useRenderTarget)
        RequestTargetPass(this, camera);
}

bool cCameraScreenObject::RenderTargetPass(cViewTransform* camera) {
    // A target the device refused leaves the subtree on the back buffer:
    // drawn in its place in the list (by Render), not before everything.
    if (m_target.IsRefused())
        return false;
    if (camera)
        camera->Apply();
    m_targetDrawn = DrawIntoTarget();
    m_passDone = true;
    return true;
}

void cCameraScreenObject::Render() {
    if (m_useRenderTarget)
        DrawThroughTarget();
    else
        DrawClipped();
}

void cCameraScreenObject::DrawThroughTarget() {
    // Drawn by itself, outside a list's target passes: the target first.
    if (!m_passDone)
        m_targetDrawn = DrawIntoTarget();
    m_passDone = false;
    if (!m_targetDrawn)
        return;
    PushTargetsAgain(m_pushedTargets, GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0);
    GetGraphics()->SetScissorTest(false);
    ShowLayerTexture(m_visual, m_target.Shown());
}

void cCameraScreenObject::SetChildAspect(float aspect) {
    if (cCameraExObject* child = CameraEx())
        child->GetProperties().SetByName("aspect", FormatFloatText(aspect));
}

void cCameraScreenObject::RenderOwnSubtree(cViewTransform* view) {
    cObjectManager* manager = cObjectManager::GetActive();
    m_list.clear();
    if (!manager)
        return;
    m_collectingOwnList = true;
    manager->RenderSubtree(this, m_list, view);
    m_collectingOwnList = false;
}

bool cCameraScreenObject::DrawIntoTarget() {
    cGraphics* graphics = GetGraphics();
    cCameraExObject* child = CameraEx();
    float aspect = 1.0f;
    // Flat bounds have no aspect and no inset: nothing to show. The
    // subtree's targets stay off the stack, as nothing below draws.
    if (child && !BoxAspect(GetTransform().GetLocalBounds(), aspect))
        return false;

    graphics->SetScissorTest(false);
    cViewTransform* view = graphics->GetCurrentViewTransform();

    // With a camera the target is the inset's size: only its pixels are
    // cleared and drawn. Without one the picture covers the screen.
    sGpuViewport inset{0, 0, 0, 0, 0.0f, 1.0f};
    if (child) {
        SetChildAspect(aspect);
        // The inset's pixel width is that of its bottom edge on screen; the
        // target area gets the same shape as the bounds.
        const cBox& bounds = GetTransform().GetLocalBounds();
        const cMatrix toClip = GetTransform().GetWorldMatrix() * WorldToClip(view);
        cVector3 left, right;
        if (ProjectToUnit(cVector3(bounds.m_min.x, bounds.m_min.y, bounds.m_min.z), toClip, left) &&
            ProjectToUnit(cVector3(bounds.m_max.x, bounds.m_min.y, bounds.m_min.z), toClip, right)) {
            const cVector3 edge(right.x - left.x, right.y - left.y, right.z - left.z);
            const float width = edge.Length() * static_cast<float>(graphics->GetCurrentViewport().width);
            inset.width = std::max(ToPixels(width), 0);
            inset.height = std::max(ToPixels(static_cast<float>(inset.width) / aspect), 0);
        }
        m_visual.SetTargetViewport(inset);
    }

    // Never larger than the screen-sized target that would hold it.
    int screenWidth = 0, screenHeight = 0;
    GetScreenTargetSize(screenWidth, screenHeight);
    m_visual.BeginTarget(
        0, m_target.Next(std::min(inset.width, screenWidth), std::min(inset.height, screenHeight)));
    graphics->ClearDepthStencil();
    RenderOwnSubtree(view);
    graphics->ClearDepthStencil();
    FinishLayerPass(*this, m_visual, view);
    return true;
}

void cCameraScreenObject::DrawClipped() {
    cGraphics* graphics = GetGraphics();
    cViewTransform* view = graphics->GetCurrentViewTransform();
    const sGpuViewport viewport = graphics->GetCurrentViewport();
    cCameraExObject* child = CameraEx();

    cViewTransform childView;
    if (child) {
        cObjectTransform& transform = GetTransform();
        transform.UpdateBounds();
        const cBox& bounds = transform.GetWorldBounds();
        float aspect = 1.0f;
        cVector3 low, high;
        const cMatrix toClip = WorldToClip(view);
        // Flat bounds, an empty viewport or a corner in the camera's plane:
        // the inset has no place on screen, so nothing is drawn.
        if (!BoxAspect(bounds, aspect) || viewport.width <= 0 || viewport.height <= 0 ||
            !ProjectToUnit(bounds.m_min, toClip, low) || !ProjectToUnit(bounds.m_max, toClip, high))
            return;
        childView.Assign(child->GetView());
        SetChildAspect(aspect);

        const float width = static_cast<float>(viewport.width);
        const float height = static_cast<float>(viewport.height);
        const int x0 = ToPixels(width * low.x);
        const int x1 = ToPixels(width * high.x);
        const int top = ToPixels(height * (1.0f - high.y));
        const int bottom = ToPixels(height * (1.0f - low.y));

        // The child's picture is squeezed onto the whole rectangle...
        const float cx = static_cast<float>(x0 + x1) * 0.5f / width;
        const float cy = static_cast<float>(top + bottom) * 0.5f / height;
        cMatrix extra;
        extra.SetScaleTranslation(
            cVector3(2.0f * cx - 1.0f, 1.0f - 2.0f * cy, 0.0f),
            cVector3(static_cast<float>(x1 - x0) / width, static_cast<float>(bottom - top) / height, 1.0f));
        child->SetExtraProjection(extra);
        // ...and cut to the part of it on screen.
        const sIntRect clip{viewport.x + std::clamp(x0, 0, viewport.width),
                            viewport.y + std::clamp(top, 0, viewport.height),
                            viewport.x + std::clamp(x1, 0, viewport.width),
                            viewport.y + std::clamp(bottom, 0, viewport.height)};
        child->GetView().SetViewportRect(true, clip);
    }

    graphics->ClearDepthStencil();
    RenderOwnSubtree(view);
    graphics->ClearDepthStencil();

    if (child) {
        child->GetView().Assign(childView);
        child->SetExtraProjection(cMatrix::Identity());
        graphics->SetScissorTest(false);
    }
    graphics->SetViewport(viewport);
    if (view && graphics->GetCurrentViewTransform() != view)
        view->Apply();
}
