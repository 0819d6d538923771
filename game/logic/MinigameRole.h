#pragma once
// The mini-game on screen as the game screen's lower floors see it: the
// hint button turns into a skip button while one runs, and its click skips
// it. The mini-game form plays this role from its Show to its Close (the
// form itself is GetActiveMinigame, DiaryRole.h); with nothing installed
// the built-in answer does nothing.
//
// Main thread only. What is installed must outlive its installation.

class cMinigameRole {
public:
    virtual ~cMinigameRole() = default;
    // The player gave up on the mini-game: it counts as finished, not won.
    virtual void SkipMinigame() {}
};
