/*
 * Keeps a camera's matrices, clip region and depth choice, and hands them to the graphics service
 * in Apply. Setters that change a matrix rebuild the frustum at once, while clip and depth setters
 * only store values until the next Apply. Culling, box clipping and both screen conversions go
 * through ViewProjection, which adds the display orientation; Apply sends the projection without
 * it. The matrix work runs without the service, but Apply and the ScreenToRay that takes no
 * viewport need it.
 */
#include "engine/graphics/ViewTransform.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The orientation record of the graphics service, when there is one. Math
// done before the service exists (or after it is gone) sees no turn.
const cOrientationTransform* OrientationRecord() {
    return cGraphics::IsCreated() ? &GetGraphics()->GetOrientationTransform() : nullptr;
}

// Truncates a pixel position to an integer. A corner close to the camera's
// plane projects far outside any target; keep it representable (the scissor
// setter clamps it to the target).
int ToPixel(float v) {
    constexpr float kLimit = 1 << 30;
    // NaN passes through clamp unchanged, and converting it or an out-of-range float to int is
    // undefined, so both are dealt with before the cast.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

cViewTransform::cViewTransform() = default;

void cViewTransform::SetOrtho(float left, float top, float width, float height, float zNear, float zFar) {
    OrthoOffCenter(m_projection, left, left + width, top, top + height, zNear, zFar);
    m_far = zFar;
    Update(true);
}

void cViewTransform::SetPerspective(float fovDegrees, float aspect, float zNear, float zFar) {
    PerspectiveFov(m_projection, fovDegrees * kDegreesToRadians, aspect, zNear, zFar);
    m_far = zFar;
    Update(true);
}

void cViewTransform::SetProjectionMatrix(const cMatrix& projection) {
    // m_far is left alone: GetFar goes on returning the distance from the last SetOrtho or
    // SetPerspective.
    m_projection = projection;
    Update(true);
}

void cViewTransform::SetCameraMatrix(const cMatrix& camera) {
    if (!camera.Inverse(m_view))
        LOG_WARNING("cViewTransform::SetCameraMatrix: camera matrix cannot be inverted; view kept");
    Update(true);
}

void cViewTransform::SetViewportRect(bool clip, const sIntRect& rect) {
    m_clip = clip;
    m_clipByBox = false;
    m_clipRect = rect;
}

void cViewTransform::SetViewportBox(bool clip, const cBox& box) {
    m_clip = clip;
    // m_clipRect keeps its earlier value until Apply projects the box, and it is what Apply sends
    // if the box is empty.
    m_clipByBox = true;
    m_clipBox = box;
}

void cViewTransform::SetDepthOverride(bool override, bool depthTest) {
    m_depthOverride = override;
    m_depthTest = depthTest;
}

cMatrix cViewTransform::ViewProjection() const {
    // Multiply changes its matrix in place, so it works on a copy and m_projection stays as it was
    // set.
    cMatrix projection = m_projection;
    if (const cOrientationTransform* record = OrientationRecord())
        projection.Multiply(record->GetProjection());
    return m_view * projection;
}

void cViewTransform::BuildFrustum() {
    m_frustum.SetFromMatrix(ViewProjection());
}

void cViewTransform::Update(bool force) {
    const cOrientationTransform* record = OrientationRecord();
    int orientation = record ? record->GetOrientation() : 0;
    bool flag = record ? record->GetFlag() : false;
    // Only the orientation is compared, so a setter that changed a matrix must force the rebuild.
    // Without a service the orientation reads 0, which differs from the initial -1, so the first
    // unforced call still builds.
    if (!force && orientation == m_orientationSeen && flag == m_orientationFlagSeen)
        return;
    m_orientationSeen = orientation;
    m_orientationFlagSeen = flag;
    BuildFrustum();
}

const cFrustum& cViewTransform::GetFrustum() {
    Update(false);
    return m_frustum;
}

void cViewTransform::Apply() {
    cGraphics* graphics = GetGraphics();
    graphics->SetViewMatrix(m_view);
    graphics->SetProjectionMatrix(m_projection);
    graphics->SetScissorTest(m_clip);

    if (m_clip && m_clipByBox && !m_clipBox.IsEmpty()) {
        cMatrix viewProjection = ViewProjection();
        sVector4 lo(m_clipBox.m_min.x, m_clipBox.m_min.y, m_clipBox.m_min.z, 1.0f);
        sVector4 hi(m_clipBox.m_max.x, m_clipBox.m_max.y, m_clipBox.m_max.z, 1.0f);
        Vec4Transform(lo, lo, viewProjection);
        Vec4Transform(hi, hi, viewProjection);
        // A corner in the camera's plane has no screen position: keep the
        // last rectangle rather than divide by zero.
        if (lo.w != 0.0f && hi.w != 0.0f) {
            // Maps clip positions from -1 .. 1 to 0 .. 1 and turns y over, as screen y runs down.
            // In a viewport at x 0, 800 wide, corners at -0.5 and 0.5 become 0.25 and 0.75, which
            // gives left 200 and right 600.
            float sx0 = 0.5f * (lo.x / lo.w) + 0.5f, sy0 = 0.5f - 0.5f * (lo.y / lo.w);
            float sx1 = 0.5f * (hi.x / hi.w) + 0.5f, sy1 = 0.5f - 0.5f * (hi.y / hi.w);
            const sGpuViewport& vp = graphics->GetCurrentViewport();
            float w = static_cast<float>(vp.width), h = static_cast<float>(vp.height);
            // The y flip and the camera's turn can swap the two corners, so min and max put the
            // edges in order.
            m_clipRect.left = ToPixel(vp.x + w * std::min(sx0, sx1));
            m_clipRect.top = ToPixel(vp.y + h * std::min(sy0, sy1));
            m_clipRect.right = ToPixel(vp.x + w * std::max(sx0, sx1));
            m_clipRect.bottom = ToPixel(vp.y + h * std::max(sy0, sy1));
        }
    }
    if (m_clip)
        graphics->SetScissorRect(m_clipRect);
    // The depth test only where something is deep: a flat layer is drawn in
    // its sort order, and the depth buffer it would test is never cleared
    // for it (cGraphics clears it before the first draw that tests it).
    graphics->SetDepthTest(m_depthOverride ? m_depthTest : !IsFlat());
    graphics->SetCurrentViewTransform(this);
}

bool cViewTransform::ScreenToRay(float x, float y, const cMatrix& m, const sGpuViewport& viewport,
                                 sRay& out) const {
    // These values are divisors below: an empty side or a zero depth range has no inverse mapping.
    if (viewport.width <= 0 || viewport.height <= 0 || viewport.maxZ == viewport.minZ)
        return false;
    cMatrix inverse;
    // With m first in the product, the inverse leads from clip space straight back to the space of
    // m.
    if (!(m * ViewProjection()).Inverse(inverse))
        return false;
    // Undoes the viewport mapping: x 400 in a viewport at 0, 800 wide, gives 0, the middle; y at
    // the top edge gives 1.
    float nx = (x - static_cast<float>(viewport.x)) * 2.0f / static_cast<float>(viewport.width) - 1.0f;
    float ny = 1.0f - (y - static_cast<float>(viewport.y)) * 2.0f / static_cast<float>(viewport.height);
    float depth = viewport.maxZ - viewport.minZ;
    // Window depths 0 and 1 are turned back into clip depths; with minZ 0 and maxZ 1 they stay 0
    // and 1.
    cVector3 nearPoint = Vec3Transform(cVector3(nx, ny, (0.0f - viewport.minZ) / depth), inverse);
    cVector3 farPoint = Vec3Transform(cVector3(nx, ny, (1.0f - viewport.minZ) / depth), inverse);
    out = sRay(nearPoint, farPoint - nearPoint);
    return true;
}

sRay cViewTransform::ScreenToRay(float x, float y, const cMatrix& m) const {
    sRay ray;
    // On failure the ray is not written, so the caller gets it as default-constructed.
    if (!ScreenToRay(x, y, m, GetGraphics()->GetViewport(), ray))
        LOG_WARNING("cViewTransform::ScreenToRay: no ray at %g, %g (degenerate camera or empty viewport)",
                    static_cast<double>(x), static_cast<double>(y));
    return ray;
}

bool cViewTransform::WorldToScreen(const cVector3& point, const cMatrix& m, const sGpuViewport& viewport,
                                   cVector3& out) const {
    sVector4 clip(point.x, point.y, point.z, 1.0f);
    Vec4Transform(clip, clip, m * ViewProjection());
    if (clip.w == 0.0f)
        return false;
    float nx = clip.x / clip.w, ny = clip.y / clip.w, nz = clip.z / clip.w;
    // In a viewport at x 100, 800 wide, nx 0.5 gives 100 + 1.5 * 0.5 * 800 = 700, and ScreenToRay
    // turns 700 back into 0.5. The two formulas must change together.
    out.x = static_cast<float>(viewport.x) + (nx + 1.0f) * 0.5f * static_cast<float>(viewport.width);
    out.y = static_cast<float>(viewport.y) + (1.0f - ny) * 0.5f * static_cast<float>(viewport.height);
    out.z = viewport.minZ + nz * (viewport.maxZ - viewport.minZ);
    return true;
}
