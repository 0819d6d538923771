/*
 * Looks a variable up on each Start and leaves its value in m_result for the children's gate.
 * ParseItem keeps the path twice, as written for Describe and without the "#" for the lookups.
 */
#include "game/commands/SwitchVariableCmd.h"

#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"

const char* cSwitchVariableCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("switch_variable");
    return keyword;
}

bool cSwitchVariableCmd::ParseItem(const cXmlNode& item) {
    if (const cXmlNode* name = item.FindAttribute("name")) {
        m_variable = name->GetValue();
        m_path = m_variable;
        // Just one "#" goes: "#global.weather" is looked up as "global.weather", "##a" as "#a".
        if (!m_path.empty() && m_path.front() == '#')
            m_path.erase(0, 1);
    }
    return true;
}

void cSwitchVariableCmd::Start() {
    GetVariable(m_path, m_result);
}

void cSwitchVariableCmd::CollectHints(cHintNode& node) {
    // The search must not change the answer the next run keeps.
    std::string value = m_result;
    GetVariable(m_path, value);
    CollectBranchHints(node, value);
}

void cSwitchVariableCmd::Describe(std::string& text) {
    cCommand::Describe(text);
    text += '(';
    text += m_variable;
    text += ')';
}
