#pragma once
// The engine's yes/no box ("mb_yn"): a title, a question and the caller's
// "on_yes" and "on_no" handlers. "yes" or Enter answers yes, "no" or Escape
// answers no; then the box closes. Its input handler keeps the buttons out
// of any frame in which Enter or Escape went down, so a key never also
// reaches a button. Shown through StandardDialogs.h.
//
// Ownership: created once by cStandardDialogs and owned by the tree from the
// attach on. Main thread only.

#include "engine/widgets/DialogForm.h"

#include <string>

class cMessageBoxYesNo : public cDialogForm {
public:
    // Built from the model "mb_yn"; its "yes" and "no" buttons are bound.
    cMessageBoxYesNo();

    // Texts are UTF-8; a missing text object is skipped.
    void SetTitle(const std::string& title);
    void SetText(const std::string& text);

    // Title, text and both handlers (empty ones do nothing), then shown over
    // its siblings. False (nothing changes) while the box is appearing or
    // working.
    bool ShowQuestion(const std::string& title, const std::string& text, cDelegateHandle onYes,
                      cDelegateHandle onNo);

    bool HandleInput() override;

private:
    bool OnYesClicked(cGameObject* button);
    bool OnNoClicked(cGameObject* button);
    void Answer(bool yes);
};
