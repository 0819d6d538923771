#pragma once
// The draw of the object tree. The tree is not drawn in tree order: each
// frame its visible part is flattened into a render list, the list is
// sorted by draw-order value, opacity and depth (RenderList.h), and each
// entry is drawn with its camera and with lighting only where the object
// asks for it. The same draw runs on lists of the caller's for render
// targets and screen cameras.
//
// Owned by the object manager, built and destroyed with it; it keeps a
// reference to the manager's scene-light list. The frame's list lives from
// one Render to the next and must not be used after the tree changed.
//
// Main thread only, inside the graphics frame. No lock is taken: loader
// threads reach the tree only through the attach queue, which the update
// empties.

#include "engine/scene/RenderList.h"

#include <cstddef>

class cGameObject;
class cSceneLightList;
class cViewTransform;

class cScreenView {
public:
    // Room for this many entries is reserved once; the list grows past it
    // when a frame needs more.
    static constexpr size_t kReservedEntries = 50000;

    explicit cScreenView(cSceneLightList& lights);
    cScreenView(const cScreenView&) = delete;
    cScreenView& operator=(const cScreenView&) = delete;

    // The frame's draw of the whole tree below root (null draws nothing).
    // The graphics lighting state is read first and restored at the end.
    void Render(cGameObject* root);
    // Collects root and its visible subtree into list (appended to: pass it empty),
    // starting the walk with camera as the current one, switches the scene
    // lights, sorts the list and draws it.
    void DrawList(cGameObject* root, RenderList& list, cViewTransform* camera);

    const RenderList& GetFrameList() const { return m_list; }
    // Lighting as it was at the start of the last Render: light_rec objects
    // are only lit when it was on.
    bool GetFrameLighting() const { return m_lighting; }

private:
    cSceneLightList& m_lights;
    RenderList m_list;
    bool m_lighting = false;
};
