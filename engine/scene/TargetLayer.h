#pragma once
// What the objects that draw their subtree into a render target and show it
// through their mesh visual (the render target and the screen camera) do
// alike: the object's colour tints the picture as a whole, targets the
// subtree pushed in the update wait off the stack until the draw, each
// object draws into a screen-sized target of its own (in the frame's target
// passes, before the back buffer's draws), and the draw ends by putting the
// target on screen.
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

// The target on screen through the visual with the depth test off.
void ShowLayerTexture(cMeshVisual& visual, cDirectXTexture* texture);
