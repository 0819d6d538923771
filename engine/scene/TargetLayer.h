#pragma once
// What the objects that draw their subtree into a render target and show it
// through their mesh visual (the render target and the screen camera) do
// alike: the object's colour tints the picture as a whole, targets the
// subtree pushed in the update wait off the stack until the draw, each
// object draws into targets of its own (in the frame's target passes, before
// the back buffer's draws; two taken in turn, see cAlternatingTarget), and
// the draw ends by putting a target on screen.
//
// Main thread only, like the tree.

#include <cstddef>
#include <cstdint>
#include <memory>

class cDirectXTexture;
class cGameObject;
class cMeshVisual;
class cViewTransform;

// The object's world colour becomes the visual's tint, and the subtree is
// drawn at the parent's colour so that it is not tinted twice.
void TintLayerThroughVisual(cGameObject& object, cMeshVisual& visual);

// The render-target stack's depth now (0 without graphics).
size_t RenderTargetDepth();

// Pops the targets pushed since the depth given; returns their number.
size_t PopTargetsPushedSince(size_t depthBefore);

// Pushes that many temporary targets again, each cleared as given.
void PushTargetsAgain(size_t count, uint32_t clearFlags, uint32_t clearColour);

// The end of drawing into the target: the object's own drawing, the view
// put back, and drawing returned to the target below (or the back buffer).
void FinishLayerPass(cGameObject& object, cMeshVisual& visual, cViewTransform* view);

// The object's own target of width x height pixels (0 x 0: screen-sized),
// made at the first use and made again when the size asked for (or the
// screen's) changed since; one the device refused is left to the next
// reset, which makes it again.
cDirectXTexture* OwnTarget(std::unique_ptr<cDirectXTexture>& target, int width = 0, int height = 0);

// Two targets an object draws into in turn, showing the picture of the
// previous frame. A rasteriser that draws the frames' work in order (the
// software one does) can only give a picture drawn in this frame once the
// whole previous frame is drawn, so the first draw that samples it waits for
// that; last frame's picture is ready. The picture shown is thus one frame
// (and at most one update) old, except when none such of the same size
// exists (the first frame, a size change, frames without a pass, several
// updates between two frames): then it is the one just drawn.
class cAlternatingTarget {
public:
    // The target for this frame's pass (made or remade as OwnTarget does),
    // remembered as drawn in this frame.
    cDirectXTexture* Next(int width = 0, int height = 0);
    // The target the last pass drew into (null before any).
    cDirectXTexture* Latest() const { return m_targets[m_latest].get(); }
    // The device refused the target the last pass drew into: the owner
    // draws its subtree on the back buffer instead.
    bool IsRefused() const;
    // What to show now: last frame's picture when there is one of the
    // latest's size, else the latest.
    cDirectXTexture* Shown() const;
    // Frees both pictures.
    void Reset();

private:
    std::unique_ptr<cDirectXTexture> m_targets[2];
    uint64_t m_drawnFrame[2] = {0, 0};
    uint64_t m_drawnUpdate[2] = {0, 0};
    int m_latest = 0;
};

// The target on screen through the visual with the depth test off.
void ShowLayerTexture(cMeshVisual& visual, cDirectXTexture* texture);
