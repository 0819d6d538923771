#pragma once
// The "render_target" object: draws its subtree into a texture and shows
// that texture through its mesh visual (on the object's model, or over the
// whole viewport without one), so a group of objects fades, tints or
// deforms as one layer: where two children overlap, the group's alpha is
// applied once to what they made together, not to each of them.
//
// It does so only while it is active: while its visual's animation plays
// or "force" is set (and it is enabled). Otherwise it is a plain group and
// its children are drawn in the frame's list as usual. While active, the
// frame's draw sees the object as one entry: its target pass (before the
// back buffer's draws, see TargetPass.h) collects the
// subtree into the object's own list and draws it into the object's own
// screen-sized target, and its Render puts that target on screen.
//
// Capture once (SetTexture): the first active draw goes into the captured
// texture and every later draw shows that picture, whatever the subtree
// does meanwhile; a frozen screen for transitions.
//
// Render targets the subtree pushed during the update are popped at the end
// of the update and pushed again (cleared) before the subtree draws, so the
// stack is balanced between the update and the draw.
//
// Ownership: the object owns its visual and shares the captured texture
// with whoever handed it over. Main thread only.

#include "engine/graphics/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshVisual.h"
#include "engine/scene/RenderList.h"
#include "engine/scene/TargetLayer.h"
#include "engine/scene/TargetPass.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class cRenderTargetObject : public cGameObject, public cTargetPass {
public:
    // Room for this many entries is reserved in the object's own list.
    static constexpr size_t kReservedEntries = 30000;
    // Its draw-order value: above the ordinary objects' 0, so the layer is
    // drawn over the scene it shares a list with.
    static constexpr int kSortValue = 5;

    cRenderTargetObject(const std::string& name, cGameObject* parent);
    ~cRenderTargetObject() override;

    const char* GetTypeName() const override { return "render_target"; }
    void Update(float dt) override;
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;
    bool RenderTargetPass(cViewTransform* camera) override;
    void Render() override;

    // Arms capture once: the next active draw is kept. When no picture is
    // held yet, the texture given becomes the capture target, or, without
    // one, a new screen-sized render target. A held picture stays.
    void SetTexture(std::shared_ptr<cDirectXTexture> texture);
    // The subtree into the captured texture while capture is armed, else
    // into the object's own target; returns the texture drawn into.
    cDirectXTexture* DrawIntoTarget();

    // The animation of the visual plays or force is set, and enabled.
    bool IsActive() const;
    void SetForce(bool force) { m_force = force; }
    bool GetForce() const { return m_force; }
    void SetEnabledTarget(bool enabled) { m_enabled = enabled; }
    bool IsCaptured() const { return m_captured; }
    const std::shared_ptr<cDirectXTexture>& GetCapturedTexture() const { return m_capturedTexture; }
    uint32_t GetFillColor() const { return m_fillColor; }
    size_t GetPushedTargetCount() const { return m_pushedTargets; }
    cMeshVisual& GetMeshVisual() { return m_visual; }
    const RenderList& GetOwnList() const { return m_list; }

private:
    cMeshVisual m_visual;
    RenderList m_list;
    size_t m_pushedTargets = 0;
    bool m_force = false;
    // Nothing in the data turns it off; kept for callers that pause a layer.
    bool m_enabled = true;
    bool m_collectingOwnList = false;
    // Stored for the data that sets it; the target is always screen-sized.
    bool m_autoSize = false;
    bool m_captureOnce = false;
    bool m_captured = false;
    std::shared_ptr<cDirectXTexture> m_capturedTexture;
    cAlternatingTarget m_target;
    // What this frame's target pass drew into, until Render shows it.
    cDirectXTexture* m_passTexture = nullptr;
    bool m_clearZ = false;
    // A8R8G8B8; transparent black lets what is behind the layer show.
    uint32_t m_fillColor = 0;
};
