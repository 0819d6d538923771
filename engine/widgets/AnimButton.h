#pragma once
// The "anim_button" object: a picture button whose looks are animations of
// its subtree, "normal", "mouse_over", "pushed" and "disabled" (followed by
// "_" and the variant number counted from 1 when the button has several
// variants), played on the visuals and as keyframe clips. A look that is
// already current is not started again, so a looping look runs on.
//
// Main thread only.

#include "engine/widgets/PictureButton.h"

#include <string>

class cAnimButton : public cPictureButton {
public:
    cAnimButton(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return "anim_button"; }
    void UpdateStateVisual() override;

    // The animation name of the current look.
    std::string GetLookName() const;
};
