#pragma once
// "state": makes another state of the script current.
//
// <state name="open"/> asks the location's scenario manager to switch: the
// named state runs from the next fresh pass on while the running threads go
// on; a name the script lacks drops every thread by the end of the frame.
// The command counts as executed, so its children never run, and the hint
// search sees it as a switch to that state.

#include "game/script/Command.h"

#include <string>

class cStateCmd : public cCommand {
public:
    static const char* Keyword();

    // Reads the element's own "name" before its children; items are ignored.
    bool Parse(const cXmlNode& element) override;
    void Start() override;
    eCommandCode Update() override { return eCommandCode::Executed; }
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    const std::string& GetStateName() const { return m_name; }

private:
    std::string m_name;
};
