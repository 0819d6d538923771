#include "engine/scene/ShapeInspector.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"

namespace {

// The entry the collection walk would make, as far as the order needs it.
sRenderEntry Entry(cGameObject& object) {
    return sRenderEntry{&object, nullptr, object.GetRenderKey()};
}

void FindTopmost(cGameObject& object, cGameObject*& best) {
    if (!object.IsVisible() || !object.IsEnabled() ||
        object.GetTransform().GetWorldColor().a <= kInvisibleAlpha ||
        object.GetProperties().GetByName("transparent") == "true")
        return;
    // The draw order decides which of two hit objects is seen on top; on a
    // tie the later one in the walk (a child, a later sibling) wins.
    if (object.HitTestOwnModel() && (!best || !DrawsBefore(Entry(object), Entry(*best))))
        best = &object;
    for (cGameObject* child : object.GetNode().GetChildren())
        FindTopmost(*child, best);
}

bool Contains(cGameObject& root, const cGameObject* object) {
    if (&root == object)
        return true;
    for (cGameObject* child : root.GetNode().GetChildren())
        if (Contains(*child, object))
            return true;
    return false;
}

}  // namespace

cGameObject* FindObjectUnderPickRay(cGameObject* root) {
    cGameObject* best = nullptr;
    if (root)
        FindTopmost(*root, best);
    return best;
}

void cShapeInspector::Update(cObjectManager& manager) {
    cGameObject* root = manager.GetRoot();
    cGameObject* under = manager.GetShowShapes() ? FindObjectUnderPickRay(root) : nullptr;
    if (under == m_outlined)
        return;
    // An object destroyed since it was outlined is not touched.
    if (m_outlined && root && Contains(*root, m_outlined) && m_outlined->GetDebugMode() == 2)
        m_outlined->SetDebugMode(0);
    m_outlined = under;
    if (under)
        under->SetDebugMode(2);
}
