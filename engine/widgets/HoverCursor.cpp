#include "engine/widgets/HoverCursor.h"

#include "core/StringIdRegistry.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"

namespace {

struct sHoverSearch {
    int attributeId = 0;
    // The top of the modal stack; null when no modal form is up.
    const cGameObject* modalTop = nullptr;
    bool found = false;
    float z = 0.0f;
    std::string name;
};

// The object is the modal top or lies below it.
bool IsInside(const cGameObject* object, const cGameObject* top) {
    for (; object; object = object->GetParent())
        if (object == top)
            return true;
    return false;
}

// takesInput: the input walk reaches the object's subtree (no modal form is
// up, or this is the modal form's subtree).
void Search(cGameObject* object, sHoverSearch& search, bool takesInput) {
    // The input walk passes over what is hidden or disabled, and over all
    // but the modal form's subtree: a click there does nothing, so nothing
    // there offers its cursor either.
    if (!object->IsVisible() || !object->IsEnabled())
        return;
    takesInput = takesInput || object == search.modalTop;
    // What cannot be seen is not under the mouse.
    if (takesInput && object->GetTransform().GetWorldColor().a > kInvisibleAlpha) {
        std::string name;
        object->GetProperties().Get(search.attributeId, name);
        if (!name.empty()) {
            const float z = object->GetTransform().GetWorldMatrix().GetTranslation().z;
            if ((!search.found || z <= search.z) && IsMouseOverObject(object)) {
                search.found = true;
                search.z = z;
                search.name = std::move(name);
            }
        }
    }
    for (cGameObject* child : object->GetNode().GetChildren())
        // The pick ray is the root camera's: a subtree seen through another
        // camera shows elsewhere than that ray says.
        if (!dynamic_cast<cCameraObject*>(child))
            Search(child, search, takesInput);
}

}  // namespace

std::string FindHoverCursor(cGameObject* root) {
    if (!root)
        return {};
    sHoverSearch search;
    search.attributeId = StringId("cursor");
    if (const cObjectManager* objects = cObjectManager::GetActive())
        search.modalTop = objects->GetModalTop();
    Search(root, search, !search.modalTop || IsInside(root, search.modalTop));
    return search.name;
}
