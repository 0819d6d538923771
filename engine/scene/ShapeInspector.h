#pragma once
// The developer's shape view: while the object manager's show-shapes switch
// is on, the object under the mouse (the one drawn on top among those whose
// own hit shape the manager's pick ray meets) is outlined, debug mode 2,
// and goes back to mode 0 when the mouse leaves it or the switch goes off.
// The game runs it after the frame's input walk and update, in developer
// mode only.
//
// The inspector remembers the outlined object by address only: before it
// touches that object again it checks that the object is still in the tree.
// Main thread only.

class cGameObject;
class cObjectManager;

// The visible, enabled and not fully transparent object below root (root
// included) whose own hit shape the pick ray meets and which draws last;
// objects with "transparent" set to "true" are looked through. Null when
// none is hit.
cGameObject* FindObjectUnderPickRay(cGameObject* root);

class cShapeInspector {
public:
    void Update(cObjectManager& manager);
    cGameObject* GetOutlined() const { return m_outlined; }

private:
    cGameObject* m_outlined = nullptr;
};
