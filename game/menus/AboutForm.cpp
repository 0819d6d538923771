/*
 * Shows the about window with the build's version in it. The constructor loads the form model
 * first, because the version line is looked up by name among the loaded objects, and queues the
 * form for the camera last.
 */
#include "game/menus/AboutForm.h"

#include "core/TextConvert.h"
#include "engine/app/BuildInfo.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/FormModel.h"

void SetVersionText(cGameObject& form) {
    cGameObject* line = form.GetNode().FindDescendant("text_version");
    if (!line)
        return;
    // A text of "Version" and a build version of "1.2" give "Version 1.2".
    const std::string text = WideToUtf8String(GetTextManager()->GetText("about/about_version")) + " " +
                             GetBuildInfo()->GetVersion();
    line->GetProperties().SetByName("text", text);
}

cAboutForm::cAboutForm() : cModalForm(kFormName, nullptr) {
    LoadFormModel(*this, kModel);
    SetHandlerByName("ok", "on_click", MakeDelegate(this, &cAboutForm::OnOk));
    SetVersionText(*this);
    m_deleteOnClose = true;
    GetObjectManager()->QueueAttach(this, GetObjectManager()->GetCamera(), cDelegateHandle());
}

bool cAboutForm::OnOk(cGameObject* /*clicked*/) {
    // A second click while the window goes away changes nothing.
    if (GetState() == gfsAppear || GetState() == gfsWorking)
        Close();
    // True is returned whether or not this click closed the window.
    return true;
}

cAboutForm* OpenAboutForm() {
    auto* form = new cAboutForm();
    form->Show();
    return form;
}
