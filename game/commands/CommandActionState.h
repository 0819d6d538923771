#pragma once
// What the actions of one "command" keep between its passes: the answer its
// Start left, the click count, the hover flag, the forms it waits on. Owned
// by the command; the action functions (CommandActions.h) read and write it.
// Main thread only.

#include "game/script/Command.h"

class cFakeForm;

struct sCommandActionState {
    // What Update answers unless its own action decides.
    eCommandCode m_status = eCommandCode::NotExecuted;
    // "click": the location time of the last press counted (or of the
    // count's start) and the presses counted so far.
    double m_lastClickTime = 0.0;
    int m_clickCount = 0;
    // "mouse_over" saw the pointer over its object in an earlier pass.
    bool m_hovering = false;
    // "ask_need_help": the help question is shown and not yet answered.
    bool m_askShown = false;
    // A missing action or missing arguments are logged once per command, not
    // every pass.
    bool m_reportedMissing = false;
    // True the first time only: what a command reports about its script is
    // logged once, not every pass.
    bool FirstReport() {
        const bool first = !m_reportedMissing;
        m_reportedMissing = true;
        return first;
    }
    // "play_movie" leaves the movie form on screen when it is over.
    bool m_keepMovie = false;
    // "play_movie" stopped the location's loop sounds, to resume them after.
    bool m_stoppedLoopSounds = false;
    // "fake_window"'s card while it is up; its "on_delete" clears it.
    cFakeForm* m_fakeForm = nullptr;
};
