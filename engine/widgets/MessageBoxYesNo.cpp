/*
 * Fills in and shows a two-button question. Clicks and keys all come down to one bool passed to
 * Answer, which picks one of the two handlers stored by ShowQuestion, runs it and closes the form.
 */
#include "engine/widgets/MessageBoxYesNo.h"

cMessageBoxYesNo::cMessageBoxYesNo() : cDialogForm("Message Box (Yes/No )", "mb_yn") {
    BindClick("window_profile_small/yes", &cMessageBoxYesNo::OnYesClicked);
    BindClick("window_profile_small/no", &cMessageBoxYesNo::OnNoClicked);
}

void cMessageBoxYesNo::SetTitle(const std::string& title) {
    SetChildText(kMessageTitlePath, title);
}

void cMessageBoxYesNo::SetText(const std::string& text) {
    SetChildText(kMessageTextPath, text);
}

bool cMessageBoxYesNo::ShowQuestion(const std::string& title, const std::string& text, cDelegateHandle onYes,
                                    cDelegateHandle onNo) {
    if (!CanShow())
        return false;
    SetTitle(title);
    SetText(text);
    SetEventHandler("on_yes", std::move(onYes));
    SetEventHandler("on_no", std::move(onNo));
    Present();
    return true;
}

bool cMessageBoxYesNo::HandleInput() {
    // Enter is tested first, so when both keys went down in one frame the answer is yes and Escape
    // is not looked at.
    if (EnterWentDown()) {
        Answer(true);
        return true;
    }
    if (EscapeWentDown()) {
        Answer(false);
        return true;
    }
    return false;
}

bool cMessageBoxYesNo::OnYesClicked(cGameObject* /*button*/) {
    Answer(true);
    return true;
}

bool cMessageBoxYesNo::OnNoClicked(cGameObject* /*button*/) {
    Answer(false);
    return true;
}

void cMessageBoxYesNo::Answer(bool yes) {
    if (!IsAnswering())
        return;
    // One handler runs per answer, and it runs before Close, so it is called while the box is
    // still answering.
    InvokeHandler(yes ? "on_yes" : "on_no");
    Close();
}
