#include "engine/scene/ShapeInspector.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"

namespace {

// Below this world alpha nothing is drawn, so nothing is under the mouse.
constexpr float kInvisibleAlpha = 0.0001f;

bool HitsOwnShape(cGameObject& object) {
    float ray[6];
    object.GetLocalPickRay(ray);
    return object.GetTransform().GetCollisionRef().HitTest(
        sRay(cVector3(ray[0], ray[1], ray[2]), cVector3(ray[3], ray[4], ray[5])));
}

// The entry the collection walk would make, as far as the order needs it.
sRenderEntry Entry(cGameObject& object) {
    const bool opaque =
        object.GetProperties().HasFlag(PF_OPAQUE) && object.GetTransform().GetWorldColor().a == 1.0f;
    return sRenderEntry{&object, nullptr, opaque ? kOpaqueRenderKey : 0u};
}

void FindTopmost(cGameObject& object, cGameObject*& best) {
    if (!object.IsVisible() || !object.IsEnabled() ||
        object.GetTransform().GetWorldColor().a <= kInvisibleAlpha ||
        object.GetProperties().GetByName("transparent") == "true")
        return;
    // The draw order decides which of two hit objects is seen on top; on a
    // tie the later one in the walk (a child, a later sibling) wins.
    if (HitsOwnShape(object) && (!best || !DrawsBefore(Entry(object), Entry(*best))))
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
