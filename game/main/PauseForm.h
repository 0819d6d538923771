#pragma once
// The form "pause_game" that covers the game while its window is inactive.
// It holds the input for as long as it shows: modal while it appears, works
// or disappears, and not modal once it is back in none or closed, so the
// location under it takes no click until it has gone.
//
// Ownership: the object tree owns it (a child of the screen camera); the
// game object only points at it. Main thread only.

#include "engine/widgets/GameForm.h"

class cPauseForm : public cGameForm {
public:
    static constexpr const char* kName = "pause_game";
    // Over every screen, the cursor's excepted.
    static constexpr int kSort = 10000;

    using cGameForm::cGameForm;

    // Modal first, then the state: a frame never sees the form shown and
    // the location still taking input.
    void SelectState(int state) override;
    // Appearing, working or disappearing.
    bool IsShowing() const;
};
