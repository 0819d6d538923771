#pragma once
// "dialog": plays a topic of the location's dialog (the dialog named after
// the script's location) and waits until it is over.
//
//   <dialog><item name="keeper_portrait"/><item name="skip" arg="2"/></dialog>
//
// Items: "skip" (the skip button keeps the last "arg" phrases, 1 without
// "arg"), "silent" (no fly-out sound), "ctc" (the large panel: only a click
// on a speaker window or the mark goes on), "window" with "arg"
// "speaker:text id" (the phrase bubble); any other name is the topic.
//
// Before it starts it waits while another conversation is pending, the
// diary, a tutorial page or the strategy guide is open. It closes the
// dialog shadow once the last phrase has been continued or the topic has
// changed, and finishes when the topic is no longer current. A saved game
// that stood in it resumes after the start: nothing starts again, and the
// command finishes at once (no conversation is current after a load).
//
// The bubble item shows the game screen's phrase bubble at once (nothing
// holds it back) and waits until the player has closed it; a screen without
// a bubble logs the line and the script goes on. Resumed from a save, the
// bubble is closed and the command finishes.
//
// Main thread only.

#include "game/script/Command.h"

#include <cstdint>
#include <string>

class cDialogCmd : public cCommand {
public:
    static const char* Keyword();
    // The sound of the shadow coming in.
    static constexpr const char* kFlyoutSound = "l02_mv_flyout";

    enum eMode : int32_t { kDialog = 0, kClickToContinue = 1, kBubble = 2 };

    void Start() override { m_started = false; }
    eCommandCode Update() override;
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    // The children's reports alone: the conversation itself asks nothing.
    void CollectHints(cHintNode& node) override { CollectChildrenHints(node); }

    const std::string& GetTopic() const { return m_topic; }
    int32_t GetMode() const { return m_mode; }
    const std::string& GetBubbleSpeaker() const { return m_bubbleSpeaker; }
    int32_t GetSkipKeep() const { return m_skipKeep; }
    bool IsSilent() const { return m_silent; }

private:
    // Why the start waits (for the log), or null.
    const char* StartBlocker() const;

    std::string m_topic;
    int32_t m_mode = kDialog;
    std::string m_bubbleSpeaker;
    int32_t m_skipKeep = 0;
    bool m_shadowOpen = false;
    bool m_silent = false;
    // True until Start: a command restored from a save has started.
    bool m_started = true;
};
