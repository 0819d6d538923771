#pragma once
// The engine's edit box dialog ("edit_box"): a title, a prompt and a
// one-line edit box (an "editbox" object) for a name, with "ok" and "cancel"
// buttons and the caller's handlers "on_accept", "on_cancel" and "on_edit".
// "ok" is enabled only while the text holds more than blanks; Enter accepts
// like "ok" (only then; the edit box's "on_enter", so that what was typed
// before Enter is in the value it accepts), Escape cancels like "cancel" even while the caller
// has disabled "cancel". Every change of the text runs on_edit. How long
// the text may be and which characters it takes are the model's attributes
// of the edit box ("max_length", "allow_any_char", "allow_paste").
//
// Ownership: created once by cStandardDialogs and owned by the tree from the
// attach on. The caller's handlers are replaced at each showing before the
// initial value is written, so the check that writing it runs reaches the
// new on_edit, never one of an earlier caller that may be gone. Main thread
// only.

#include "engine/widgets/DialogForm.h"

#include <string>

class cEditBoxDialog : public cDialogForm {
public:
    // Built from the model "edit_box"; its buttons and the edit box's
    // "on_change" are bound.
    cEditBoxDialog();

    // Texts are UTF-8; a missing object is skipped. SetValue writes the edit
    // box, which runs the value check.
    void SetTitle(const std::string& title);
    void SetText(const std::string& text);
    void SetValue(const std::string& value);
    // The edit box's text without characters up to U+0020 at either end;
    // empty without an edit box.
    void GetValue(std::string& out);
    // The text holds more than blanks (as of the last check).
    bool IsValueValid() const { return m_valueValid; }

    // Title, text, the three handlers, then the initial value (the check
    // sets "ok" and calls the new on_edit), then shown over its siblings with
    // "cancel" enabled again. False (nothing changes) while the dialog is
    // appearing or working.
    bool ShowEdit(const std::string& title, const std::string& text, const std::string& value,
                  cDelegateHandle onAccept, cDelegateHandle onCancel, cDelegateHandle onEdit);

    bool HandleInput() override;

private:
    bool OnOkClicked(cGameObject* button);
    bool OnCancelClicked(cGameObject* button);
    bool OnValueChanged(cGameObject* editBox);
    bool OnEnter(cGameObject* editBox);
    void Accept();
    void Cancel();

    bool m_valueValid = false;
};
