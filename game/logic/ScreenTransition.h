#pragma once
// The screen transition: the old picture of the screen is captured and
// faded over the new one while a screen or a location changes. The screens
// layer draws it over the render target it owns and installs it at start-up;
// until one is installed the change is a plain cut, which counts as captured
// at once, so the form navigator and the game screen switch without waiting.
//
// Main thread only.

#include <string>

class cGameForm;

class cScreenTransition {
public:
    virtual ~cScreenTransition() = default;

    // When idle and the form is not null: starts a transition over the form,
    // showing the named transition model (empty: none). Otherwise nothing.
    virtual void BeginWithModel(cGameForm* form, const std::string& model) = 0;
    void Begin(cGameForm* form) { BeginWithModel(form, std::string()); }
    // In its idle step: a new transition may begin.
    virtual bool IsIdle() const = 0;
    // The old picture is held: neither waiting to capture it nor waiting
    // for the form it covers. The old screen may go from now on.
    virtual bool IsCaptured() const = 0;
    // The old picture has been taken and is shown in front of the form it
    // was taken of, from the frame after the one that took it until the
    // transition ends. Whatever the old screen draws meanwhile shows only
    // through the picture's fade.
    virtual bool HasPicture() const { return false; }
};

// Null goes back to the cut; the transition must outlive its installation.
void SetScreenTransition(cScreenTransition* transition);
// The installed transition, or the cut; never null.
cScreenTransition& GetScreenTransition();
