#pragma once
// What the objects that draw their subtree into a render target and show it
// through their mesh visual (the render target and the screen camera) do
// alike: the object's colour tints the picture as a whole, targets the
// subtree pushed in the update wait off the stack until the draw, and the
// draw ends by putting the target on screen.
//
// Main thread only, like the tree.

#include <cstddef>
#include <cstdint>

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

// The object's own drawing, the view put back, then the target onto the
// screen (texture null: the temporary target the visual pushed) with the
// depth test off.
void FinishLayerDraw(cGameObject& object, cMeshVisual& visual, cViewTransform* view,
                     cDirectXTexture* texture);
