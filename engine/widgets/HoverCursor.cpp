#include "engine/widgets/HoverCursor.h"

#include "core/StringIdRegistry.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RenderList.h"

namespace {

struct sHoverSearch {
    int attributeId = 0;
    bool found = false;
    float z = 0.0f;
    std::string name;
};

void Search(cGameObject* object, sHoverSearch& search) {
    if (!object->IsVisible())
        return;
    if (object->GetTransform().GetWorldColor().a >
        kInvisibleAlpha) {  // what cannot be seen is not under the mouse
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
            Search(child, search);
}

}  // namespace

std::string FindHoverCursor(cGameObject* root) {
    if (!root)
        return {};
    const int attributeId = StringId("cursor");
    sHoverSearch search;
    search.attributeId = attributeId;
    Search(root, search);
    return search.name;
}
