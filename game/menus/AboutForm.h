#pragma once
// The small windows of the menus: the "about" window with the game's
// version, and the version line it shares with the credits.
//
// Main thread only.

#include "engine/widgets/ModalForm.h"

#include <string>

// The localised "about/about_version", one space and the build version, in
// the descendant "text_version" of the form when it has one.
void SetVersionText(cGameObject& form);

// The "about" window (model "about"): its "ok" button closes it, and it
// deletes itself once closed. Built without a parent and queued for
// attachment under the screen camera object; its creator shows it at once.
class cAboutForm : public cModalForm {
public:
    static constexpr const char* kFormName = "about";
    static constexpr const char* kModel = "about";

    cAboutForm();

private:
    bool OnOk(cGameObject* clicked);
};

// Builds the about window and shows it: what the options window's "about"
// button does.
cAboutForm* OpenAboutForm();
