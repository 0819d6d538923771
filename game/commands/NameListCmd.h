#pragma once
// The base of the commands whose items are a plain list of names: every
// "item" appends its "name" ("" when absent), in document order. "enable",
// "disable", "isvisible", "isenabled" and the inventory commands name their
// objects or items this way.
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
