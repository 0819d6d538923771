#pragma once
// The loading form: the screen overlay shown while the game builds a large
// screen in the background. Every loader thread of the engine shows it as it
// starts and closes it as it ends (LoaderThread.h); while it shows, the
// model's "progress" animation plays. It is made once at start-up and kept,
// hidden between loads.
//
// Ownership: queued for attachment under the object manager's "camera"
// object, the tree owns it from the next update on. The constructor may run
// on a worker thread: it touches nothing of the tree but the attach queue
// (which takes the tree's lock). Show and Close on the main thread.

#include "engine/widgets/GameForm.h"

#include <string>

class cLoadingForm : public cGameForm {
public:
    // Built from the model "loading" when it exists (without it the form is
    // still made and shown; it draws nothing), then queued under the parent.
    cLoadingForm(const std::string& name, cGameObject* parent);

    // Appear, then "progress" on the keyframe and the visual animations.
    void Show() override;
};

// Makes the one loading form, named "loading", under the object manager's
// camera and hands it to the loader threads (SetLoadingForm). Main thread,
// once at start-up.
cLoadingForm* CreateLoadingForm();
