#include "engine/scene/GameSubscene.h"

#include "core/Log.h"
#include "core/StringIdRegistry.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneResource.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The models whose subscene children this thread is building, outermost
// first.
thread_local std::vector<std::string> t_building;

}  // namespace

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
    const std::string modelName = value.substr(0, slash);
    if (std::find(t_building.begin(), t_building.end(), modelName) != t_building.end()) {
        LOG_ERROR("subscene loop: %s in object: %s includes itself", value.c_str(), GetName().c_str());
        return;
    }
    if (static_cast<int>(t_building.size()) >= kMaxNesting) {
        LOG_ERROR("subscene nested deeper than %d: %s in object: %s", kMaxNesting, value.c_str(),
                  GetName().c_str());
        return;
    }

    // Held while the children are built from its nodes.
    cResourceRef<cSceneResource> model(modelName);
    const cSceneNode* node = nullptr;
    if (model)
        node = slash == std::string::npos ? model->GetRootNode() : model->FindNode(value);
    if (!node) {
        LOG_ERROR("missing subscene: %s in object: %s", value.c_str(), GetName().c_str());
        return;
    }

    t_building.push_back(modelName);
    cObjectManager* manager = GetObjectManager();
    const bool effectPathOn = manager->IsEffectPathOn();
    const cFactoryRegistry& registry = manager->GetRegistry();
    for (const cSceneNode& child : node->GetChildren()) {
        if (!SceneConditionAllows(child.condition, effectPathOn))
            continue;
        cGameObject* created = registry.Create(registry.FindIndex(child.GetType()), child.GetName(), this);
        if (!created) {
            LOG_ERROR("Parent: %s", GetName().c_str());
            LOG_ERROR("Create object failed: %s, %s ", child.GetName(), child.GetType());
            continue;
        }
        created->GetProperties().SetEnabled(child.enable);
        created->GetProperties().SetVisible(child.visible);
        LoadObjectFromNode(*created, child);
    }
    t_building.pop_back();
}
