/*
 * Reads the target state's name at parse time and hands it to the scenario manager when the
 * command starts.
 */
#include "game/commands/StateCmd.h"

#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/script/HintNode.h"
#include "game/script/ScenarioManager.h"

const char* cStateCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("state");
    return keyword;
}

bool cStateCmd::Parse(const cXmlNode& element) {
    m_name = GetXmlAttribute(&element, "name", "");
    return cCommand::Parse(element);
}

void cStateCmd::Start() {
    cScenarioManager* manager = GetManager();
    // Without a manager the request is logged and dropped, not kept for later; Update answers
    // Executed all the same.
    if (!manager) {
        LOG_ERROR("script: state '%s' asked for outside a running location '%s'", m_name.c_str(),
                  GetLocationName().c_str());
        return;
    }
    manager->SwitchState(m_name);
}

void cStateCmd::CollectHints(cHintNode& node) {
    // The children never run, so they have nothing to report.
    node.AppendChild(eHintKind::SwitchState, m_name, {}, {}, GetHintContext().m_position);
}
