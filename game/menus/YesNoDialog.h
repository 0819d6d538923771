#pragma once
// A modal question of the game with "yes" and "no" buttons, built from the
// scene model named like the form: a choice closes the dialog first and
// then fires "on_yes" or "on_no" with the dialog, so a handler that opens
// another form finds this one already closing. Enter answers yes, Escape
// no. A dialog that is not appearing or working takes no second answer.
//
// Ownership: the tree owns it once attached (the constructor queues it
// under the object manager's root); the owner's child-form slot points at
// it. Main thread only.

#include "engine/widgets/ModalForm.h"

#include <string>

class cYesNoDialog : public cModalForm {
public:
    explicit cYesNoDialog(const std::string& name);

    bool HandleInput() override;

    void OnYes();
    void OnNo();

private:
    void Answer(const char* eventName);
    bool OnYesClick(cGameObject*);
    bool OnNoClick(cGameObject*);
};
