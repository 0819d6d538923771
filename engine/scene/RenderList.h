#pragma once
// The flat list a frame's draw is made from. The collection walk
// (cGameObject::CollectRenderables) appends one entry per object that
// draws, with the camera that was current in the walk when the object was
// met; the screen view sorts the list and draws it in that order.
//
// Entries own nothing: they point into the object tree and at the cameras'
// view transforms, and are only valid until the tree next changes. Main
// thread only.

#include <cstdint>
#include <vector>

class cGameObject;
class cViewTransform;

// The key of an entry drawn as opaque; translucent entries keep 0.
constexpr uint32_t kOpaqueRenderKey = 0x80000000u;
// World alpha at or below this draws nothing: such an object and its subtree
// are neither collected (outside debug mode) nor under the mouse.
constexpr float kInvisibleAlpha = 0.0001f;

struct sRenderEntry {
    cGameObject* object = nullptr;
    // The camera to apply before drawing; null before any camera object
    // was met in the walk (the caller's view stays in force).
    cViewTransform* camera = nullptr;
    uint32_t key = 0;
};

using RenderList = std::vector<sRenderEntry>;

// The draw order: smaller draw-order value (m_sort) first; for equal values
// opaque entries (larger key, compared unsigned) first; for equal keys the
// larger world z first, so translucent objects are drawn far to near. Not a
// stable order: entries equal in all three keep no defined order.
bool DrawsBefore(const sRenderEntry& a, const sRenderEntry& b);
// Sorts in place by DrawsBefore; entries equal in all three keys keep the
// walk's order. Each entry's keys are read once into a packed number and the
// numbers are sorted; the scratch for that is kept per thread, so a frame
// allocates nothing once its list has been sorted at that length before.
void SortRenderList(RenderList& list);
