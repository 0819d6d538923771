/*
 * Gathers item names into a list and answers questions over it through the derived class's Holds,
 * for runs and hints alike.
 */
#include "game/commands/NameListCmd.h"

#include "engine/resources/Xml.h"

bool cNameListCmd::ParseItem(const cXmlNode& item) {
    m_names.push_back(GetXmlAttribute(&item, "name", ""));
    return true;
}

void cNameQuestionCmd::Start() {
    m_result = Holds() ? "true" : "false";
}

void cNameQuestionCmd::CollectHints(cHintNode& node) {
    // Holds is asked again instead of reading m_result, so hints follow the present state even if
    // the command has not run.
    CollectBranchHints(node, Holds() ? "true" : "false");
}

void cNameQuestionCmd::Describe(std::string& text) {
    cCommand::Describe(text);
    DescribeNames(text);
}

void cNameListCmd::DescribeNames(std::string& text) const {
    text += '(';
    for (const std::string& name : m_names) {
        text += name;
        text += ',';
    }
    text += ')';
}
