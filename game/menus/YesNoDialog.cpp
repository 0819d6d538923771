/*
 * Turns a button click or a key press into one of two events and closes the dialog. Clicks and
 * keys both lead to OnYes or OnNo and from there to Answer, whose state test lets only the first
 * of them through.
 */
#include "game/menus/YesNoDialog.h"

#include "engine/scene/ObjectManager.h"
#include "engine/widgets/WidgetInput.h"
#include "engine/scene/FormModel.h"
#include "platform/input/KeyCodes.h"

cYesNoDialog::cYesNoDialog(const std::string& name) : cModalForm(name, nullptr) {
    m_keepWorking = true;
    LoadFormModel(*this, name);
    SetHandlerByName("yes", "on_click", MakeDelegate(this, &cYesNoDialog::OnYesClick));
    SetHandlerByName("no", "on_click", MakeDelegate(this, &cYesNoDialog::OnNoClick));
    // Without an active object manager the dialog is built but not queued for the tree.
    if (cObjectManager* objects = cObjectManager::GetActive())
        objects->QueueAttach(this, objects->GetRoot(), cDelegateHandle());
}

void cYesNoDialog::Answer(const char* eventName) {
    const int state = GetState();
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
    // Enter is tested first, so if both keys go down together the answer is yes. A key handled
    // here does not reach the base class.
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
