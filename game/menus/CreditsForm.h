#pragma once
// The credits: the scene "credits_scene" plays its roll "movie_credits"
// over the whole screen. While it works the main menu is hidden and silent
// (its theme stopped, every other sound paused); when it goes the menu comes
// back with its theme and the sounds go on. A press of the left mouse button
// or the end of the roll closes it; it deletes itself once closed.
//
// Main thread only.

#include "engine/widgets/ModalForm.h"

class cCreditsForm : public cModalForm {
public:
    static constexpr const char* kFormName = "credits_scene";
    static constexpr const char* kModel = "credits_scene";
    static constexpr const char* kRoll = "movie_credits";

    // Under the screen camera object; shown by its creator.
    cCreditsForm();

    void Show() override;
    void SelectState(int state) override;
    // Never consumes the input.
    bool HandleInput() override;

    bool IsRollPlaying();
};

// Builds the credits and shows them: what the main menu's credits button
// does.
cCreditsForm* OpenCreditsForm();
