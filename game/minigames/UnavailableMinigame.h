#pragma once
// The stand-in for a registered mini-game this build cannot play yet: an
// empty mini-game form that, each time it is shown, logs that the mini-game
// is not available and skips itself. The script goes on as after any skip
// (the result is "win"); no won mini-game is counted.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "game/minigames/HardcodeForm.h"

class cUnavailableMinigame : public cHardcodeForm {
public:
    using cHardcodeForm::cHardcodeForm;

    void Show() override;
};
