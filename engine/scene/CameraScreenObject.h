#pragma once
// The screen camera ("camera_screen"): shows its subtree inside the part of
// the screen its own bounds cover, as seen by its child "camera" when that
// is a "camera_ex". Two ways:
//  - through a target (attribute "use_rt", the default): the subtree is
//    drawn into the object's own render target, into a top-left area of the
//    inset's pixel size, in the frame's target passes (before the back
//    buffer's draws, see TargetPass.h), and the mesh visual
//    puts that area of the previous frame's picture (two targets drawn in
//    turn, see cAlternatingTarget) on the object's model (or over the whole viewport
//    without a model), tinted by the object's alpha;
//  - clipped: the child's projection is squeezed onto the inset's screen
//    rectangle and the scissor test cuts away whatever falls outside the
//    screen, so an inset partly off screen shows only its visible part.
// The child's aspect follows the bounds (width / height). Bounds without
// height (or width) have no aspect: while the child exists and the bounds
// are flat, nothing is drawn. Without a "camera_ex" child the subtree is
// drawn from the current view, unclipped.
//
// The frame's draw sees this object as one entry; its subtree is collected
// into the object's own list when it is drawn into the target (or, clipped,
// when Render draws it). Render targets the
// subtree pushed during the update are popped at the end of the update and
// pushed again (cleared) before the subtree draws, so the stack is
// balanced between the update and the draw.
//
// Main thread only.

#include "engine/scene/GameObject.h"
#include "engine/scene/MeshVisual.h"
#include "engine/scene/RenderList.h"
#include "engine/scene/TargetLayer.h"
#include "engine/scene/TargetPass.h"

#include <cstddef>
#include <memory>

class cCameraExObject;
class cDirectXTexture;

class cCameraScreenObject : public cGameObject, public cTargetPass {
public:
    // Room for this many entries is reserved in the object's own list.
    static constexpr size_t kReservedEntries = 30000;

    cCameraScreenObject(const std::string& name, cGameObject* parent);
    ~cCameraScreenObject() override;

    // Finds the child "camera"; a "camera_ex" one is remembered and stops
    // making pick rays.
    void OnLoaded() override;
    const char* GetTypeName() const override { return "camera_screen"; }
    // Through a target: the subtree into the target, seen by the camera.
    bool RenderTargetPass(cViewTransform* camera) override;
    void Render() override;
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    void Update(float dt) override;

    // The target on screen (drawn first when no target pass drew it this
    // frame), or the subtree clipped on the screen.
    void DrawThroughTarget();
    void DrawClipped();
    // The subtree into the own target; false (nothing drawn) for flat bounds.
    bool DrawIntoTarget();

    cMeshVisual& GetMeshVisual() { return m_visual; }
    // The "camera_ex" child found by OnLoaded while it is still a child of
    // this object; null otherwise.
    cCameraExObject* CameraEx() const;
    bool GetUseRenderTarget() const { return m_useRenderTarget; }
    const RenderList& GetOwnList() const { return m_list; }

private:
    // The subtree into the own list, drawn from the view given.
    void RenderOwnSubtree(cViewTransform* view);
    // The child's "aspect" attribute, as text.
    void SetChildAspect(float aspect);

    cMeshVisual m_visual;
    RenderList m_list;
    bool m_collectingOwnList = false;
    bool m_useRenderTarget = true;
    cCameraExObject* m_cameraEx = nullptr;
    size_t m_pushedTargets = 0;
    cAlternatingTarget m_target;
    // The frame's target pass ran since the last Render, and drew.
    bool m_passDone = false;
    bool m_targetDrawn = false;
};
