#include "engine/scene/GameObjectLoad.h"

#include "core/Log.h"
#include "core/StringIdRegistry.h"
#include "engine/model/ModelTexturesAhead.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneNode.h"

#include <string>
#include <vector>

namespace {

// Children always come after their parent in a checked model, so a load
// ends; but a pack may still hold a chain of thousands of nodes, and each
// level is a stack frame (loader threads included). No authored screen comes
// near this depth.
constexpr int kMaxLoadDepth = 256;

void Load(cGameObject& object, const cSceneNode& node, int depth) {
    if (node.modelName != -1)
        object.SetModel(node.GetModelName());

    if (cAnimatedVisual* visual = object.GetAnimatedVisual()) {
        for (const cSceneMotion& motion : node.GetMotions())
            visual->SetSpeed(node.GetString(motion.name), motion.speed);
    }

    cObjectTransform& transform = object.GetTransform();
    const sSceneColour& colour = node.GetColour();
    transform.SetLocalMatrix(node.GetMatrix());
    transform.SetColor(colour.r, colour.g, colour.b, colour.a);
    bool matrixChanged = false;
    bool colourChanged = false;
    transform.UpdateWorldMatrix(matrixChanged);
    transform.UpdateWorldColour(colourChanged);

    if (node.motion != -1)
        object.GetKeyframeAnimator().Bind(node.GetMotion());
    if (cKeyframeClipPlayer* player = object.GetKeyframeAnimator().GetPlayer())
        if (!node.GetClips().empty())
            player->AddClips(node.GetClips());

    // Every attribute reaches the object before its children exist, so a
    // creator's bindings and SetAttribute see them in file order.
    cPropertyTable& properties = object.GetProperties();
    for (const cSceneProperty& property : node.GetProperties())
        properties.Set(StringId(node.GetString(property.name)), node.GetString(property.value));

    cObjectManager* manager = GetObjectManager();
    const bool effectPathOn = manager->IsEffectPathOn();
    for (const cSceneNode& child : node.GetChildren()) {
        if (!SceneConditionAllows(child.condition, effectPathOn))
            continue;
        if (depth + 1 >= kMaxLoadDepth) {
            LOG_ERROR("Create object failed: %s, %s: nested deeper than %d levels", child.GetName(),
                      child.GetType(), kMaxLoadDepth);
            continue;
        }
        const cFactoryRegistry& registry = manager->GetRegistry();
        cGameObject* created = registry.Create(registry.FindIndex(child.GetType()), child.GetName(), &object);
        if (!created) {
            LOG_ERROR("Parent: %s", object.GetName().c_str());
            LOG_ERROR("Create object failed: %s, %s ", child.GetName(), child.GetType());
            continue;
        }
        created->GetProperties().SetEnabled(child.enable);
        created->GetProperties().SetVisible(child.visible);
        Load(*created, child, depth + 1);
    }

    object.OnLoaded();
}

// The model names of the node and of the descendants a load builds.
void CollectModelNames(const cSceneNode& node, bool effectPathOn, int depth,
                       std::vector<std::string>& models) {
    if (node.modelName != -1)
        models.emplace_back(node.GetModelName());
    for (const cSceneNode& child : node.GetChildren())
        if (SceneConditionAllows(child.condition, effectPathOn) && depth + 1 < kMaxLoadDepth)
            CollectModelNames(child, effectPathOn, depth + 1, models);
}

}  // namespace

bool SceneConditionAllows(uint32_t condition, bool effectPathOn) {
    switch (condition) {
    case SCENE_MUST_BE:
        return effectPathOn;
    case SCENE_MUST_NOT_BE:
        return !effectPathOn;
    default:
        return true;
    }
}

void LoadObjectFromNode(cGameObject& object, const cSceneNode& node) {
    // The pictures of every model the subtree takes decode in parallel while
    // the objects are built one by one; unless the pictures bind at their
    // first draw (the manager's model textures off), when only those drawn
    // are decoded.
    cObjectManager* manager = GetObjectManager();
    std::vector<std::string> models;
    if (manager->GetLoadModelTextures())
        CollectModelNames(node, manager->IsEffectPathOn(), 0, models);
    const cModelTexturesAhead ahead(models);
    Load(object, node, 0);
}
