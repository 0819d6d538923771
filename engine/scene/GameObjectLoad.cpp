#include "engine/scene/GameObjectLoad.h"

#include "core/Log.h"
#include "core/StringIdRegistry.h"
#include "engine/model/ModelTexturesAhead.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneModel.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One model being built on this thread: the model and the object it is
// built into.
struct sModelBuild {
    const cSceneModel* model = nullptr;
    std::string object;
};

// The models whose objects this thread is building, outermost first. An
// object that builds a model by name while its own model loads (a subscene,
// a playlist entry, a form's child window) would build a model that leads
// back to one on this list inside itself until the stack ran out. Loader
// threads each keep their own list.
thread_local std::vector<sModelBuild> t_building;

const char* ModelName(const cSceneModel* model) {
    const cSceneNode* root = model->GetRootNode();
    return root ? root->GetName() : "";
}

// Puts the model of the node on the list for the life of the scope; refused,
// with a log line naming the chain, when that model is being built already
// or the chain is too long. A node of no model (built by hand) is not
// listed.
class cModelBuildScope {
public:
    cModelBuildScope(const cSceneNode& node, const cGameObject& object) {
        const cSceneModel* model = node.model;
        if (!model)
            return;
        const bool loop = std::any_of(t_building.begin(), t_building.end(),
                                      [model](const sModelBuild& build) { return build.model == model; });
        if (loop || static_cast<int>(t_building.size()) >= kMaxModelNesting) {
            std::string chain;
            for (const sModelBuild& build : t_building)
                chain += std::string(ModelName(build.model)) + " (in " + build.object + ") > ";
            chain += std::string(ModelName(model)) + " (in " + object.GetName() + ")";
            if (loop)
                LOG_ERROR("model loop: %s is built inside itself; %s gets no model: %s", ModelName(model),
                          object.GetName().c_str(), chain.c_str());
            else
                LOG_ERROR("models nested deeper than %d; %s gets no model: %s", kMaxModelNesting,
                          object.GetName().c_str(), chain.c_str());
            m_refused = true;
            return;
        }
        t_building.push_back({model, object.GetName()});
        m_listed = true;
    }
    ~cModelBuildScope() {
        if (m_listed)
            t_building.pop_back();
    }
    cModelBuildScope(const cModelBuildScope&) = delete;
    cModelBuildScope& operator=(const cModelBuildScope&) = delete;

    bool IsRefused() const { return m_refused; }

private:
    bool m_listed = false;
    bool m_refused = false;
};

// Children always come after their parent in a checked model, so a load
// ends; but a pack may still hold a chain of thousands of nodes, and each
// level is a stack frame (loader threads included). No authored screen comes
// near this depth.
constexpr int kMaxLoadDepth = 256;

void LoadChildren(cGameObject& object, const cSceneNode& node, int depth);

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

    LoadChildren(object, node, depth);
    object.OnLoaded();
}

void LoadChildren(cGameObject& object, const cSceneNode& node, int depth) {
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

namespace {

// The pictures of every model the subtree takes decode in parallel while the
// objects are built one by one; unless the pictures bind at their first draw
// (the manager's model textures off), when only those drawn are decoded.
cModelTexturesAhead PicturesAhead(const cSceneNode& node) {
    cObjectManager* manager = GetObjectManager();
    std::vector<std::string> models;
    if (manager->GetLoadModelTextures())
        CollectModelNames(node, manager->IsEffectPathOn(), 0, models);
    return cModelTexturesAhead(models);
}

}  // namespace

std::unique_ptr<cModelTexturesAhead> DecodePicturesAhead(const cSceneNode& node) {
    if (!GetObjectManager()->GetLoadModelTextures())
        return nullptr;
    return std::make_unique<cModelTexturesAhead>(PicturesAhead(node));
}

bool LoadObjectFromNode(cGameObject& object, const cSceneNode& node) {
    const cModelBuildScope scope(node, object);
    if (scope.IsRefused())
        return false;
    const cModelTexturesAhead ahead = PicturesAhead(node);
    Load(object, node, 0);
    return true;
}

bool LoadChildrenFromNode(cGameObject& object, const cSceneNode& node) {
    const cModelBuildScope scope(node, object);
    if (scope.IsRefused())
        return false;
    const cModelTexturesAhead ahead = PicturesAhead(node);
    LoadChildren(object, node, 0);
    return true;
}
