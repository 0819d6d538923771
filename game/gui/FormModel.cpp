/*
 * Fills a form from a named scene model. A missing resource and one without a root node are
 * treated alike: logged, with the form left untouched.
 */
#include "game/gui/FormModel.h"

#include "core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"

bool LoadFormModel(cGameObject& form, const char* model) {
    cResourceRef<cSceneResource> resource(model);
    const cSceneNode* root = resource ? resource->GetRootNode() : nullptr;
    if (!root) {
        LOG_ERROR("%s: can not load model \"%s\"", form.GetName().c_str(), model);
        return false;
    }
    LoadObjectFromNode(form, *root);
    return true;
}
