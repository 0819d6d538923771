#pragma once
// "ask": a speaker (the heroine unless an item "form" names another) says
// one question of the text table and the command waits until it is over.
//
//   <ask><item name="keeper_question"/></ask>              the location's dialog
//   <ask><item name="special.portrait_look"/></ask>        dialog "." topic
//   <ask><item name="form" arg="keeper"/><item name="choice_code"/></ask>
//
// The text is "ask"/dialog/topic of the text table (DialogTable.h). Without
// a topic the speaker says "<EMPTY ASK>" and the command waits while the
// heroine speaks. A passive command: it asks nothing of the player's hint.
// An interrupted question ends at its next update; one restored from a
// save finishes at once.
//
// Main thread only.

#include "game/script/Command.h"

#include <string>

class cAskCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override;
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    bool IsPassive() const override { return true; }
    void CollectHints(cHintNode& node) override { CollectChildrenHints(node); }
    void Interrupt() override;

    const std::string& GetQuestion() const { return m_question; }
    const std::string& GetSpeaker() const { return m_speaker; }

private:
    std::string m_question;
    std::string m_speaker = "heroine";
    std::string m_topic;
    bool m_done = false;
};
