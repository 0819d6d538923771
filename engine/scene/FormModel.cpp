/*
 * Builds objects from scene models and swaps a texture on a model that is already built. Both
 * loaders find the model's root node by name and hand it to LoadObjectFromNode, one filling an
 * existing form, the other a new child.
 */
#include "engine/scene/FormModel.h"

#include "core/Log.h"
#include "engine/model/ModelInstance.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/Visual.h"

// The local reference holds the resource while its nodes are being read. A missing model is logged
// here, whereas AddModelChild just returns null.
bool LoadFormModel(cGameObject& form, const std::string& model) {
    cResourceRef<cSceneResource> resource(model);
    const cSceneNode* root = resource ? resource->GetRootNode() : nullptr;
    if (!root) {
        LOG_ERROR("%s: can not load model \"%s\"", form.GetName().c_str(), model.c_str());
        return false;
    }
    return LoadObjectFromNode(form, *root);
}

cGameObject* AddModelChild(cGameObject& parent, const std::string& model, const std::string& name) {
    cResourceRef<cSceneResource> resource(model);
    const cSceneNode* root = resource ? resource->GetRootNode() : nullptr;
    if (!root)
        return nullptr;
    // The child is given its parent before loading, so a failed load has to delete it again.
    auto* child = new cGameObject(name.empty() ? model : name, &parent);
    if (LoadObjectFromNode(*child, *root))
        return child;
    // A model that leads back to one being built: the parent keeps no
    // half-made child.
    delete child;
    return nullptr;
}

// Changes stage 0 of the first material only; false means nothing was changed.
bool SetFirstStageTexture(cGameObject* object, cTextureResource* texture) {
    cVisual* visual = object ? object->GetVisual() : nullptr;
    cModelInstance* instance = visual ? visual->GetModelInstance() : nullptr;
    if (!texture || !instance || instance->GetMaterials().empty())
        return false;
    instance->GetMaterials().front().SetStageResource(0, texture);
    return true;
}
