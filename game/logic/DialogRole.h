#pragma once
// Conversations as the game screen, its locations, the panel and the script
// commands reach them: the role the dialog manager (game/conversation/DialogManager.h)
// plays while the game screen is published. It is also the dialog overlay
// (Overlay.h): open while a conversation is queued or one of its windows
// shows. The built-in answers: no conversation runs, every request is lost.
//
// A conversation is one topic of a named dialog (a location's name for the
// script's dialogs, "special" and "hint" for the heroine's remarks).
//
// The game main form makes the manager among its companions through the
// installed factory (start-up installs game/conversation's), so this folder names no
// class of game/conversation.
//
// Main thread only. Reached with GetRole<cDialogRole>() (RoleSlot.h).

#include "game/logic/Overlay.h"

#include <string>

class cGameObject;

class cDialogRole : public cOverlay {
public:
    // The shadow form's modes the script's "dialog" command chooses.
    static constexpr int kShadowModeBack = 3;
    static constexpr int kShadowModeClickToContinue = 5;

    // Starts the topic at once, or at the manager's next show while it is
    // hidden. The screen's StartDialog decides whether to call it.
    virtual void StartDialog(const std::string& /*dialog*/, const std::string& /*topic*/) {}
    // One-phrase topics: a line of the text table ("ask"), or a literal
    // text under the topic "temp-id".
    virtual void AddQuestion(const std::string& /*dialog*/, const std::string& /*speaker*/,
                             const std::string& /*topic*/) {}
    virtual void AddTempPhrase(const std::string& /*dialog*/, const std::string& /*speaker*/,
                               const std::u16string& /*text*/) {}
    // Later phrases of the speaker show in the window of the other name.
    virtual void MapSpeaker(const std::string& /*speaker*/, const std::string& /*window*/) {}

    // The running conversation is a single remark (a one-phrase topic):
    // a new request may cut it short.
    virtual bool IsActive() const { return false; }
    // A phrase waits or a speaker window shows.
    virtual bool HasPendingDialog() const { return false; }
    // No phrase waits, a window shows and the player asked to go on.
    virtual bool IsAtLastPhrase() const { return false; }
    virtual bool IsScriptedDialog() const { return false; }
    virtual bool IsHeroineSpeaking() const { return false; }
    // The mouse is over a visible click area of the speaking window.
    virtual bool IsWindowAnimating() const { return false; }
    // The mouse is over a part of the conversation on screen: its text
    // panel, its skip and continue buttons, a speaker window's click area.
    // A click there is the conversation's, not the scene's below it.
    virtual bool IsMouseOverConversation() const { return false; }
    // The topic of the running conversation; empty when none runs.
    virtual const std::string& GetCurrentTopic() const {
        static const std::string kNone;
        return kNone;
    }

    // The "dialog" command's settings for the conversation it starts: the
    // skip button keeps that many last phrases (0: skips all); with click
    // anywhere any accepted click goes on, else one on a click area.
    virtual void SetSkipKeep(int /*count*/) {}
    virtual void SetClickAnywhere(bool /*anywhere*/) {}
    virtual void SetShadowMode(int /*mode*/) {}
    virtual void CloseShadow() {}
    // The player asks for the next phrase.
    virtual void Continue() {}
    // The skip button: drops the queued phrases but the kept last ones.
    virtual void Skip() {}

    // Stops at once, leaving the shadow form and the sound.
    virtual void Abort() {}
    // Stops and closes everything (the panel's menu button).
    virtual void EndDialog() {}
    // Every window hidden, no conversation current and none queued (a
    // location switch).
    virtual void Reset() {}
};

// How every part of the game asks for a conversation: a running single
// remark gives way; while a conversation is queued or shows, the request
// is dropped (logged, false); else the tooltip clears and the installed
// dialog manager starts the topic.
bool RequestDialog(const std::string& dialog, const std::string& topic);

// Builds the dialog manager for the game screen being built (its owner),
// which holds it as a scene object of the tree. May run on the loader
// thread that builds the game screen. Null when none can be made.
using cDialogManagerFactory = cDialogRole* (*)(cGameObject* owner);
void SetDialogManagerFactory(cDialogManagerFactory factory);
cDialogManagerFactory GetDialogManagerFactory();
