/*
 * Builds the loading overlay from a scene model and starts its animations when it is shown.
 */
#include "game/startup/LoadingForm.h"

#include "engine/scene/GameObjectLoad.h"
#include "engine/widgets/LoaderThread.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"

// The base class gets a null parent because joining the tree is left to QueueAttach, which comes
// last so that the form is queued with its content already loaded.
cLoadingForm::cLoadingForm(const std::string& name, cGameObject* parent) : cGameForm(name, nullptr) {
    cResourceRef<cSceneResource> model("loading");
    if (model)
        if (const cSceneNode* root = model->GetRootNode())
            LoadObjectFromNode(*this, *root);
    GetObjectManager()->QueueAttach(this, parent, cDelegateHandle());
}

void cLoadingForm::Show() {
    cGameForm::Show();
    GetKeyframeAnimator().Play("progress");
    GetVisualAnimator().Play("progress");
}

cLoadingForm* CreateLoadingForm() {
    auto* form = new cLoadingForm("loading", GetObjectManager()->GetCamera());
    SetLoadingForm(form);
    return form;
}
