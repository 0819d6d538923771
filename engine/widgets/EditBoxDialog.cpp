/*
 * Asks the player for one line of text and hands the answer to the caller's handlers. ShowEdit
 * fills the texts, stores the handlers and writes the start value; each change of the edit box
 * then re-checks the value and reports "on_edit". The ok button and Enter end in Accept, the
 * cancel button and Escape in Cancel. The caller's handlers get no object, so an owner reads the
 * text through GetValue.
 */
#include "engine/widgets/EditBoxDialog.h"

#include "core/TextConvert.h"

namespace {

const char* const kTitlePath = "window_profile_small_q/text_title";
const char* const kTextPath = "window_profile_small_q/text_window";
const char* const kEditPath = "window_profile_small_q/edit_box";
const char* const kOkPath = "window_profile_small_q/ok";
const char* const kCancelPath = "window_profile_small_q/cancel";

}  // namespace

cEditBoxDialog::cEditBoxDialog() : cDialogForm("Edit Box", "edit_box") {
    BindClick(kOkPath, &cEditBoxDialog::OnOkClicked);
    BindClick(kCancelPath, &cEditBoxDialog::OnCancelClicked);
    SetHandlerByPath(kEditPath, "on_change", MakeDelegate(this, &cEditBoxDialog::OnValueChanged));
    // Enter comes from the edit box, after the text typed before it.
    SetHandlerByPath(kEditPath, "on_enter", MakeDelegate(this, &cEditBoxDialog::OnEnter));
}

void cEditBoxDialog::SetTitle(const std::string& title) {
    SetChildText(kTitlePath, title);
}

void cEditBoxDialog::SetText(const std::string& text) {
    SetChildText(kTextPath, text);
}

void cEditBoxDialog::SetValue(const std::string& value) {
    SetChildText(kEditPath, value);
}

void cEditBoxDialog::GetValue(std::string& out) {
    out.clear();
    cGameObject* editBox = GetNode().FindByPath(kEditPath);
    if (!editBox)
        return;
    // Trimmed as UTF-16, then converted back: "  Bob " gives "Bob", and spaces alone give an empty
    // string, which OnValueChanged counts as invalid.
    WideToUtf8(TrimDialogText(Utf8ToWideString(editBox->GetProperties().GetByName("text"))), out);
}

bool cEditBoxDialog::ShowEdit(const std::string& title, const std::string& text, const std::string& value,
                              cDelegateHandle onAccept, cDelegateHandle onCancel, cDelegateHandle onEdit) {
    // Tested before anything is written, so a refused request leaves the texts and handlers of the
    // running showing untouched.
    if (!CanShow())
        return false;
    SetTitle(title);
    SetText(text);
    // The handlers first: writing the value runs the check, which calls
    // on_edit, and the one stored from an earlier showing may belong to an
    // owner that is gone.
    SetEventHandler("on_accept", std::move(onAccept));
    SetEventHandler("on_cancel", std::move(onCancel));
    SetEventHandler("on_edit", std::move(onEdit));
    // The edit box fires "on_change" even for an unchanged text, so each showing renews
    // m_valueValid and the ok button's state.
    SetValue(value);
    Present();
    // A caller may have disabled it for an earlier showing.
    if (cGameObject* cancel = GetNode().FindDescendant("cancel"))
        cancel->GetProperties().SetEnabled(true);
    return true;
}

bool cEditBoxDialog::HandleInput() {
    if (EscapeWentDown())
        Cancel();
    return false;
}

bool cEditBoxDialog::OnEnter(cGameObject* /*editBox*/) {
    // Enter bypasses the ok button, so its disabled state cannot stop an empty value here; the
    // flag does.
    if (m_valueValid)
        Accept();
    return true;
}

bool cEditBoxDialog::OnOkClicked(cGameObject* /*button*/) {
    Accept();
    return true;
}

bool cEditBoxDialog::OnCancelClicked(cGameObject* /*button*/) {
    Cancel();
    return true;
}

bool cEditBoxDialog::OnValueChanged(cGameObject* /*editBox*/) {
    std::string value;
    GetValue(value);
    m_valueValid = !value.empty();
    if (cGameObject* ok = GetNode().FindByPath(kOkPath))
        ok->GetProperties().SetEnabled(m_valueValid);
    InvokeHandler("on_edit");
    return true;
}

void cEditBoxDialog::Accept() {
    if (!IsAnswering())
        return;
    // The handler runs before Close, while IsAnswering still holds.
    InvokeHandler("on_accept");
    Close();
}

void cEditBoxDialog::Cancel() {
    if (!IsAnswering())
        return;
    InvokeHandler("on_cancel");
    Close();
}
