#pragma once
// The form that takes the input for itself: every dialog and menu window.
// Show puts it on top of the object manager's modal stack, so only it and
// its subtree handle input; Close takes it off at once, so the form under it
// gets the input back while this one is still disappearing.
//
// Main thread only, like the modal stack.

#include "engine/widgets/GameForm.h"

#include <string>

class cModalForm : public cGameForm {
public:
    cModalForm(const std::string& name, cGameObject* parent) : cGameForm(name, parent) {}

    void Show() override;
    void Close() override;
};
