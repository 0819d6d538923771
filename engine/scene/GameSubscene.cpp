#include "engine/scene/GameSubscene.h"

#include "core/Log.h"
#include "core/StringIdRegistry.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneResource.h"

#include <string>

cGameSubscene::cGameSubscene(const std::string& name, cGameObject* parent) : cGeometryObject(name, parent) {}

bool cGameSubscene::SetAttribute(int id, const std::string& value) {
    if (id == StringId("scene")) {
        Build(value);
        return true;
    }
    return cGeometryObject::SetAttribute(id, value);
}

void cGameSubscene::Build(const std::string& value) {
    const size_t slash = value.find('/');
    // Held while the children are built from its nodes.
    cResourceRef<cSceneResource> model(value.substr(0, slash));
    const cSceneNode* node = nullptr;
    if (model)
        node = slash == std::string::npos ? model->GetRootNode() : model->FindNode(value);
    if (!node) {
        LOG_ERROR("missing subscene: %s in object: %s", value.c_str(), GetName().c_str());
        return;
    }
    // A model that leads back to itself is refused (and logged) there.
    LoadChildrenFromNode(*this, *node);
}
