#pragma once
// The extended camera ("camera_ex"): a camera that follows its world matrix,
// takes its aspect from the "aspect" attribute and multiplies an extra
// projection matrix after the perspective, so a screen camera can fit its
// picture into a rectangle of the screen. It refreshes its camera matrix in
// every update.
//
// Main thread only.

#include "engine/scene/CameraObject.h"

class cCameraExObject : public cCameraObject {
public:
    cCameraExObject(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return "camera_ex"; }
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    void Update(float dt) override;

    // Perspective (fov, aspect, znear, zfar) x extra projection, or the
    // manager camera's view when ortho; clears the changed flag.
    void UpdateProjection();

    // Takes effect at the next projection rebuild.
    void SetExtraProjection(const cMatrix& extra) {
        m_extraProjection = extra;
        m_projectionChanged = true;
    }
    const cMatrix& GetExtraProjection() const { return m_extraProjection; }

private:
    cMatrix m_extraProjection;
};
