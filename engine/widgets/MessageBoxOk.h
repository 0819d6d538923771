#pragma once
// The engine's message box with one OK button ("mb_ok"): a title, a text and
// the caller's "on_ok" handler, run when the player clicks "ok" or presses
// Enter; then the box closes. Escape does nothing: a message must be
// acknowledged. Shown through StandardDialogs.h.
//
// Ownership: created once by cStandardDialogs and owned by the tree from the
// attach on. Main thread only.

#include "engine/widgets/DialogForm.h"

#include <string>

class cMessageBoxOk : public cDialogForm {
public:
    // Built from the model "mb_ok"; its "ok" button is bound.
    cMessageBoxOk();

    // Texts are UTF-8; a missing text object is skipped.
    void SetTitle(const std::string& title);
    void SetText(const std::string& text);

    // Title, text and handler (an empty one does nothing), then shown over
    // its siblings. False (nothing changes) while the box is appearing or
    // working.
    bool ShowMessage(const std::string& title, const std::string& text, cDelegateHandle onOk);

    // Enter acts like "ok"; the buttons still get the frame's input.
    bool HandleInput() override;

private:
    bool OnOkClicked(cGameObject* button);
    void Answer();
};
