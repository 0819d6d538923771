#pragma once
// The camera object ("camera"): a scene object that owns a view transform
// and makes it current for everything the draw collects after it, its
// subtree first, until the next camera in the walk. It also turns the mouse
// position into the pick ray the objects below it test against. The object
// manager owns one camera, the parent of forms, dialogs and the cursor.
//
// Attributes: "fov" (degrees), "znear", "zfar", "aspect", "ortho" rebuild the
// projection at the next update; "zenable" overrides the depth test when
// the view is applied; "offset" is a matrix put in front of the object's own;
// "pick_ray" false keeps a camera whose pictures take no clicks from writing
// the pick ray.
// A plain camera takes its aspect from the logical screen, not "aspect".
//
// Main thread only.

#include "core/Matrix.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/GameObject.h"

class cCameraObject : public cGameObject {
public:
    cCameraObject(const std::string& name, cGameObject* parent);

    void OnLoaded() override;
    // Writes the pick ray from the mouse position when this camera makes
    // pick rays and there is an input service and a screen.
    void OnPreInput() override;
    const char* GetTypeName() const override { return "camera"; }
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    void Update(float dt) override;

    // The manager's pick ray through the screen point (window pixels); does
    // nothing without a manager or a graphics service.
    void WritePickRay(float x, float y);
    // Camera matrix = offset x (world or local matrix); the view is its inverse.
    void UpdateCameraMatrix();

    cViewTransform& GetView() { return m_view; }
    const cViewTransform& GetView() const { return m_view; }
    void SetMakesPickRay(bool on) { m_makesPickRay = on; }
    bool MakesPickRay() const { return m_makesPickRay; }
    bool IsProjectionChanged() const { return m_projectionChanged; }

    float GetFov() const { return m_fov; }
    void SetFov(float degrees) {
        m_fov = degrees;
        m_projectionChanged = true;
    }
    float GetZNear() const { return m_zNear; }
    void SetZNear(float zNear) {
        m_zNear = zNear;
        m_projectionChanged = true;
    }
    float GetZFar() const { return m_zFar; }
    void SetZFar(float zFar) {
        m_zFar = zFar;
        m_projectionChanged = true;
    }
    float GetAspect() const { return m_aspect; }
    void SetAspect(float aspect) {
        m_aspect = aspect;
        m_projectionChanged = true;
    }
    bool IsOrtho() const { return m_ortho; }
    void SetOrtho(bool ortho) {
        m_ortho = ortho;
        m_projectionChanged = true;
    }
    bool GetZEnable() const { return m_view.GetDepthTest(); }
    void SetZEnable(bool on) { m_view.SetDepthOverride(true, on); }
    const cMatrix& GetOffset() const { return m_offset; }

    // The field of view a camera without "fov" gets. Wider than the eye's,
    // but a camera that forgets the attribute still shows its scene instead
    // of a magnified speck.
    static constexpr float kDefaultFov = 90.0f;

protected:
    // The orthographic cameras share the manager camera's screen mapping;
    // false (view untouched) when there is none.
    bool CopyManagerCameraView();

    cViewTransform m_view;
    cMatrix m_offset;
    float m_aspect = 4.0f / 3.0f;
    float m_fov = kDefaultFov;
    float m_zNear = 1.0f;
    float m_zFar = 1000.0f;
    bool m_useWorldMatrix = false;
    bool m_makesPickRay = true;
    bool m_projectionChanged = false;
    bool m_ortho = false;
};
