/*
 * Loads the model first and only then looks up "close", since the search can find only nodes that
 * already exist, and a model without that node just gets no click handler.
 */
#include "game/screens/ScreenBookForm.h"

#include "engine/scene/FormModel.h"

cScreenBookForm::cScreenBookForm(const std::string& name, cGameObject* parent, const std::string& modelName)
    : cModalForm(name, parent) {
    if (!modelName.empty())
        LoadFormModel(*this, modelName);
    if (cGameObject* close = GetNode().FindDescendant("close"))
        close->SetEventHandler("on_click", MakeDelegate(this, &cScreenBookForm::OnCloseClick));
}

bool cScreenBookForm::OnCloseClick(cGameObject* /*object*/) {
    if (m_onClose)
        m_onClose->Invoke(this);
    return true;
}
