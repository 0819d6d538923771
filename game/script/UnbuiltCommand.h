#pragma once
// The stand-in for a keyword whose command class this build does not have.
//
// It parses like any command (its attributes and "item" elements are kept,
// its children are built), so a script using the keyword still loads and its
// tree keeps its shape for saves and paths. When run it tells the log once
// per instance that the command is missing and answers "not executed": its
// children never run on a state the real command would have set up, and the
// commands after it in its parent still get their turn, as they would when
// the real command had nothing to do.

#include "game/script/Command.h"

#include <string>
#include <utility>
#include <vector>

class cUnbuiltCommand : public cCommand {
public:
    // keyword: the factory's static text of the keyword.
    explicit cUnbuiltCommand(const char* keyword) : m_keyword(keyword) {}

    void Start() override;
    eCommandCode Update() override { return eCommandCode::NotExecuted; }
    bool ParseItem(const cXmlNode& item) override;
    bool Parse(const cXmlNode& element) override;
    const char* GetKeyword() const override { return m_keyword; }

    // The element's attributes in document order, "result" included.
    const std::vector<std::pair<std::string, std::string>>& GetAttributes() const { return m_attributes; }
    // The attributes of each "item" element in document order.
    const std::vector<std::vector<std::pair<std::string, std::string>>>& GetItems() const { return m_items; }

private:
    const char* m_keyword;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<std::vector<std::pair<std::string, std::string>>> m_items;
    bool m_reported = false;
};
