#pragma once
// The phrase bubble as the game screen reaches it: a small modal speech
// bubble with the speaker's portrait and one localised line, which the
// "dialog" command shows for an item "window" with "speaker:text id" and
// waits on until the player has closed it. The form itself lives in
// game/conversation (PhraseBubbleForm.h); the game main form makes the one bubble
// among its companions through the factory start-up installs, so this
// folder names no class of game/conversation.
//
// Main thread only (the factory may run on the loader thread that builds
// the game screen).

#include <string>

class cGameObject;

class cPhraseBubble {
public:
    virtual ~cPhraseBubble() = default;

    // Shows the speaker's portrait alone and the text of the id, then opens
    // the bubble.
    virtual void ShowBubble(const std::string& speaker, const std::string& textId) = 0;
    // Opening or open: the player has not closed it yet.
    virtual bool IsBubbleShown() const = 0;
    // The scene object the tree holds (the game screen watches it go).
    virtual cGameObject* GetBubbleObject() = 0;
};

// Builds the bubble under the parent given (the tree owns it from the next
// update on). Null when none can be made.
using cPhraseBubbleFactory = cPhraseBubble* (*)(cGameObject* parent);
void SetPhraseBubbleFactory(cPhraseBubbleFactory factory);
cPhraseBubbleFactory GetPhraseBubbleFactory();
