#include "game/commands/CallCmd.h"

#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/script/HintNode.h"
#include "game/script/ScenarioManager.h"
#include "game/script/ScriptCache.h"

#include <algorithm>

const char* cCallCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("call");
    return keyword;
}

bool cCallCmd::ParseItem(const cXmlNode& item) {
    if (const cXmlNode* name = item.FindAttribute("name"))
        m_name = name->GetValue();
    return true;
}

eCommandCode cCallCmd::Run(cCommand*& reported) {
    // Resumed after the called state ended: the call itself is done now.
    if (m_processing)
        return cCommand::Run(reported);

    cScenarioManager* manager = GetManager();
    cScriptThread* thread = manager ? manager->GetCurrentThread() : nullptr;
    if (!thread) {
        LOG_ERROR("script: call of state '%s' outside a running script thread of location '%s'",
                  m_name.c_str(), GetLocationName().c_str());
        return cCommand::Run(reported);
    }
    if (thread->m_frames.size() >= cScenarioManager::kMaxCallDepth) {
        LOG_ERROR("script: call of state '%s' in location '%s' nests deeper than %zu states", m_name.c_str(),
                  GetLocationName().c_str(), cScenarioManager::kMaxCallDepth);
        return cCommand::Run(reported);
    }
    const size_t callerFrame = thread->m_frames.size() - 1;
    if (!manager->CallState(m_name)) {
        LOG_WARNING("script: call of state '%s' that location '%s' does not have", m_name.c_str(),
                    GetLocationName().c_str());
        return cCommand::Run(reported);
    }
    cCommand* called = manager->FindState("");
    const eCommandCode code = called ? called->Run(reported) : eCommandCode::NotExecuted;
    if (code != eCommandCode::Wait) {
        manager->PopFrame();
        return cCommand::Run(reported);
    }
    // The thread now stands in the called state; when that state ends, the
    // caller's frame resumes here.
    m_processing = true;
    thread->m_frames[callerFrame].current = this;
    return eCommandCode::Wait;
}

cCommand* cCallCmd::FindCalledState() const {
    if (cScenarioManager* manager = GetManager())
        return manager->FindState(m_name);
    const cScenarioScript* script = cScriptCache::Get()->FindCachedScript(GetLocationName());
    return script ? script->FindState(m_name) : nullptr;
}

void cCallCmd::CollectHints(cHintNode& node) {
    cCommand* called = FindCalledState();
    if (!called)
        return;
    std::vector<const cCommand*>& entered = GetHintContext().m_enteredStates;
    if (std::find(entered.begin(), entered.end(), called) != entered.end())
        return;
    entered.push_back(called);
    called->CollectHints(node);
}
