/*
 * Fills in and shows a one-button box. The click and the Enter key both end in Answer, which runs
 * the handler stored by ShowMessage and then closes the form.
 */
#include "engine/widgets/MessageBoxOk.h"

cMessageBoxOk::cMessageBoxOk() : cDialogForm("Message Box ( Ok )", "mb_ok") {
    BindClick("window_profile_small/ok", &cMessageBoxOk::OnOkClicked);
}

void cMessageBoxOk::SetTitle(const std::string& title) {
    SetChildText(kMessageTitlePath, title);
}

void cMessageBoxOk::SetText(const std::string& text) {
    SetChildText(kMessageTextPath, text);
}

bool cMessageBoxOk::ShowMessage(const std::string& title, const std::string& text, cDelegateHandle onOk) {
    if (!CanShow())
        return false;
    SetTitle(title);
    SetText(text);
    SetEventHandler("on_ok", std::move(onOk));
    Present();
    return true;
}

bool cMessageBoxOk::HandleInput() {
    if (EnterWentDown())
        Answer();
    return false;
}

bool cMessageBoxOk::OnOkClicked(cGameObject* /*button*/) {
    Answer();
    return true;
}

void cMessageBoxOk::Answer() {
    // After Enter the button still sees the same frame's input, so Answer can be called twice in
    // one frame; this test comes before the handler runs.
    if (!IsAnswering())
        return;
    InvokeHandler("on_ok");
    Close();
}
