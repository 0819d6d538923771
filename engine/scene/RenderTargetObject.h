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
// Hold ("hold" set): the layer is active and keeps the picture of its
// subtree from one frame to the next, drawing the subtree again only when
// that picture went stale: the first draw, a device reset (which loses what
// targets hold), a new screen size, textures reloaded in another format, or
// a change the subtree's fingerprint shows (an object shown, hidden, moved,
// recoloured, given another model or text; see SubtreeFingerprint.h). While
// anything in the subtree plays or loads, it is drawn every frame. So a
// still backdrop of many blended layers costs one screen-sized quad a frame.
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

#include "engine/graphics/DeviceListener.h"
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

    // The animation of the visual plays, force or hold is set, and enabled.
    bool IsActive() const;
    void SetForce(bool force) { m_force = force; }
    // How often the subtree was drawn into the held picture.
    uint64_t GetHeldDrawCount() const { return m_heldDraws; }
    bool IsCaptured() const { return m_captured; }
    const std::shared_ptr<cDirectXTexture>& GetCapturedTexture() const { return m_capturedTexture; }
    cMeshVisual& GetMeshVisual() { return m_visual; }
    const RenderList& GetOwnList() const { return m_list; }

private:
    // Marks the held picture stale when the device loses it.
    class cHeldPictureWatch : public cDeviceListener {
    public:
        void OnLost() override { stale = true; }
        void OnReset() override { stale = true; }
        bool stale = true;
        bool listening = false;
    };

    // Hold applies: capture once takes precedence.
    bool IsHolding() const { return m_hold && !m_captureOnce; }
    // Whether the held picture can be shown as it is; remembers the
    // fingerprint for the draw that renews it.
    bool CheckHeldPicture(const cViewTransform* camera);

    cMeshVisual m_visual;
    RenderList m_list;
    size_t m_pushedTargets = 0;
    bool m_force = false;
    bool m_hold = false;
    std::unique_ptr<cDirectXTexture> m_heldTarget;
    cHeldPictureWatch m_heldWatch;
    uint64_t m_heldHash = 0;
    uint64_t m_pendingHash = 0;
    bool m_pendingMoving = false;
    // The held picture is what the subtree draws now, as of the last
    // collection: shown without drawing the subtree.
    bool m_heldCurrent = false;
    uint64_t m_heldDraws = 0;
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
