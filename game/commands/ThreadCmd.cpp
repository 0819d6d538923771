#include "game/commands/ThreadCmd.h"

#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/script/HintNode.h"
#include "game/script/ScenarioManager.h"

namespace {

const char* AnswerText(bool running) {
    return running ? "true" : "false";
}

}  // namespace

const char* cThreadCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("thread");
    return keyword;
}

bool cThreadCmd::ParseItem(const cXmlNode& item) {
    const std::string mode = GetXmlAttribute(&item, "name", "");
    if (mode == "run")
        m_mode = eThreadMode::Run;
    else if (mode == "kill")
        m_mode = eThreadMode::Kill;
    else if (mode == "is_working")
        m_mode = eThreadMode::IsWorking;
    m_name = GetXmlAttribute(&item, "arg", "");
    return true;
}

bool cThreadCmd::IsNamedThreadRunning() const {
    const cScenarioManager* manager = GetManager();
    return manager && manager->IsThreadRunning(m_name);
}

void cThreadCmd::Start() {
    switch (m_mode) {
    case eThreadMode::Kill:
        if (!m_name.empty()) {
            if (cScenarioManager* manager = GetManager())
                manager->KillThread(m_name);
        }
        break;
    case eThreadMode::IsWorking:
        m_result = AnswerText(IsNamedThreadRunning());
        break;
    case eThreadMode::Run:
        break;
    }
}

eCommandCode cThreadCmd::Run(cCommand*& reported) {
    if (m_mode != eThreadMode::Run)
        return cCommand::Run(reported);
    if (m_blocked && !m_processing)
        return eCommandCode::NotExecuted;

    cScenarioManager* manager = GetManager();
    cScriptThread* thread = manager ? manager->GetCurrentThread() : nullptr;
    if (thread)
        thread->m_threadCommand = this;
    // In run mode Start does nothing and Update is done at once, so the base
    // protocol is exactly the walk over the children; this command never
    // waits itself, so its flags come out as they went in. Only a command
    // without children differs: the base counts it as executed.
    const eCommandCode code = m_children.empty() ? eCommandCode::NotExecuted : cCommand::Run(reported);
    if (code == eCommandCode::NotExecuted && thread)
        thread->m_threadCommand = nullptr;
    return code;
}

void cThreadCmd::CollectHints(cHintNode& node) {
    if (m_mode != eThreadMode::IsWorking) {
        AddActionNode(node);
        return;
    }
    CollectBranchHints(node, AnswerText(IsNamedThreadRunning()));
}
