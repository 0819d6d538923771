#pragma once
// "event": reacts once to a named event of its location.
//
// <event name="on_show"> ... </event> lets its children run (gated as usual)
// in the pass that finds the event among the location record's pending
// events, and takes it out of the set, so each raised event is consumed by
// the first event command that sees it. Otherwise it is not executed. The
// game raises the events; the command only consumes them. It and its whole
// subtree stay out of the hint search: what an event triggers is no action
// the player can take.

#include "game/script/Command.h"

#include <string>

class cEventCmd : public cCommand {
public:
    static const char* Keyword();

    // Reads the element's own "name" before its children; items are ignored.
    bool Parse(const cXmlNode& element) override;
    void Start() override {}
    eCommandCode Update() override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& /*node*/) override {}
    // The base text, then "(" name ")".
    void Describe(std::string& text) override;

private:
    std::string m_name;
};
