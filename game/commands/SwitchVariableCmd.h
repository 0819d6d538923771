#pragma once
// "switch_variable": answers a variable's value, so that the children whose
// "result" lists that value run.
//
// <switch_variable><item name="#global.weather"/>
//     <animation result="rain,storm"> ... </animation> ...
// The item's "name" is the variable path (the last item wins; a leading "#"
// is removed when the command runs). When the path's scope has no record in
// the profile the command keeps its last answer. The hint search follows
// the branch that the value opens now.

#include "game/script/Command.h"

#include <string>

class cSwitchVariableCmd : public cCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;
    // The base text, then "(" path ")".
    void Describe(std::string& text) override;

    const std::string& GetVariablePath() const { return m_variable; }

private:
    std::string m_variable;  // as written, for the log
    std::string m_path;      // without its leading "#", as read at every run
};
