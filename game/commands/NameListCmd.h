#pragma once
// The base of the commands whose items are a plain list of names: every
// "item" appends its "name" ("" when absent), in document order. "enable",
// "disable", "isvisible", "isenabled" and the inventory commands name their
// objects or items this way. cNameQuestionCmd is the base of the questions
// over such a list ("isvisible", "isenabled", "isininventory").
//
// Main thread only, like every command.

#include "game/script/Command.h"

#include <string>
#include <vector>

class cNameListCmd : public cCommand {
public:
    bool ParseItem(const cXmlNode& item) override;

    const std::vector<std::string>& GetNames() const { return m_names; }

protected:
    // Appends "(" and each name followed by "," and then ")".
    void DescribeNames(std::string& text) const;

    std::vector<std::string> m_names;
};

// A question over the names: a run answers "true" when Holds, "false"
// otherwise, and the children then run by their "result"; only the children
// that the current answer would run report hints.
class cNameQuestionCmd : public cNameListCmd {
public:
    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    void CollectHints(cHintNode& node) override;
    void Describe(std::string& text) override;

    // The answer as of now.
    virtual bool Holds() const = 0;
};
