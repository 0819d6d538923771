/*
 * A modal question that reports its answer as an "on_yes" or "on_no" event. Buttons and keys
 * (Enter for yes, Escape for no) all lead to Answer, which closes the dialog and fires the event.
 */
#include "game/gui/YesNoDialog.h"

#include "core/Log.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/WidgetInput.h"
#include "platform/input/KeyCodes.h"

cYesNoDialog::cYesNoDialog(const std::string& name) : cModalForm(name, nullptr) {
    m_keepWorking = true;
    // The dialog's name is also the name of its scene model.
    cResourceRef<cSceneResource> model(name);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    else
        LOG_ERROR("cYesNoDialog: no scene model %s", name.c_str());
    SetHandlerByName("yes", "on_click", MakeDelegate(this, &cYesNoDialog::OnYesClick));
    SetHandlerByName("no", "on_click", MakeDelegate(this, &cYesNoDialog::OnNoClick));
    // It is built without a parent, so it has to be queued for the root of the tree.
    if (cObjectManager* objects = cObjectManager::GetActive())
        objects->QueueAttach(this, objects->GetRoot(), cDelegateHandle());
}

void cYesNoDialog::Answer(const char* eventName) {
    const int state = GetState();
    // An answer counts only while the dialog is appearing or working; later ones fire no event.
    if (state != gfsAppear && state != gfsWorking)
        return;
    Close();
    FireEvent(eventName);
}

void cYesNoDialog::OnYes() {
    Answer("on_yes");
}

void cYesNoDialog::OnNo() {
    Answer("on_no");
}

bool cYesNoDialog::HandleInput() {
    if (WidgetInputWentDown(kInputCodeEnter)) {
        OnYes();
        return true;
    }
    if (WidgetInputWentDown(InputCode(kInputKeyboard, kDikEscape))) {
        OnNo();
        return true;
    }
    return cModalForm::HandleInput();
}

bool cYesNoDialog::OnYesClick(cGameObject*) {
    OnYes();
    return true;
}

bool cYesNoDialog::OnNoClick(cGameObject*) {
    OnNo();
    return true;
}
