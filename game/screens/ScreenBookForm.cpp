#include "game/screens/ScreenBookForm.h"

#include "core/Log.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"

cScreenBookForm::cScreenBookForm(const std::string& name, cGameObject* parent, const std::string& modelName)
    : cModalForm(name, parent) {
    if (!modelName.empty()) {
        cResourceRef<cSceneResource> model(modelName);
        if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
            LoadObjectFromNode(*this, *root);
        else
            LOG_ERROR("book screen \"%s\": no model \"%s\"", name.c_str(), modelName.c_str());
    }
    if (cGameObject* close = GetNode().FindDescendant("close"))
        close->SetEventHandler("on_click", MakeDelegate(this, &cScreenBookForm::OnCloseClick));
}

bool cScreenBookForm::OnCloseClick(cGameObject* /*object*/) {
    if (m_onClose)
        m_onClose->Invoke(this);
    return true;
}
