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

namespace {

// The called state's root for the hint search: through the manager while the
// location runs, else from the cached script of the location.
cCommand* FindCalledState(const cCommand& caller, const std::string& state) {
    if (cScenarioManager* manager = caller.GetManager())
        return manager->FindState(state);
    const cScenarioScript* script = cScriptCache::Get()->FindCachedScript(caller.GetLocationName());
    return script ? script->FindState(state) : nullptr;
}

const cCommand* RootOf(const cCommand& command) {
    const cCommand* root = &command;
    while (root->GetParent())
        root = root->GetParent();
    return root;
}

}  // namespace

sCallRun RunCalledState(cCommand& caller, const std::string& state, cCommand*& reported) {
    sCallRun run;
    cScenarioManager* manager = caller.GetManager();
    cScriptThread* thread = manager ? manager->GetCurrentThread() : nullptr;
    if (!thread) {
        LOG_ERROR("script: call of state '%s' outside a running script thread of location '%s'",
                  state.c_str(), caller.GetLocationName().c_str());
        return run;
    }
    if (thread->m_frames.size() >= cScenarioManager::kMaxCallDepth) {
        LOG_ERROR("script: call of state '%s' in location '%s' nests deeper than %zu states", state.c_str(),
                  caller.GetLocationName().c_str(), cScenarioManager::kMaxCallDepth);
        return run;
    }
    const size_t callerFrame = thread->m_frames.size() - 1;
    if (!manager->CallState(state)) {
        LOG_WARNING("script: call of state '%s' that location '%s' does not have", state.c_str(),
                    caller.GetLocationName().c_str());
        return run;
    }
    run.called = true;
    cCommand* called = manager->FindState("");
    run.code = called ? called->Run(reported) : eCommandCode::NotExecuted;
    if (run.code != eCommandCode::Wait) {
        manager->PopFrame();
        return run;
    }
    // The thread now stands in the called state; when that state ends, the
    // caller's frame resumes at the caller.
    thread->m_frames[callerFrame].current = &caller;
    return run;
}

void CollectCalledStateHints(const cCommand& caller, const std::string& state, cHintNode& node) {
    cCommand* called = FindCalledState(caller, state);
    if (!called)
        return;
    // The chain of states entered down to this call, starting with the state
    // the collection began in: a state on it would report itself again
    // without end. A state called from two branches is on the chain of
    // neither while the other reports.
    std::vector<const cCommand*>& chain = GetHintContext().m_enteredStates;
    const bool outermost = chain.empty();
    if (outermost)
        chain.push_back(RootOf(caller));
    if (std::find(chain.begin(), chain.end(), called) == chain.end()) {
        chain.push_back(called);
        called->CollectHints(node);
        chain.pop_back();
    }
    if (outermost)
        chain.pop_back();
}

eCommandCode cCallCmd::Run(cCommand*& reported) {
    // Resumed after the called state ended: the call itself is done now.
    if (m_processing)
        return cCommand::Run(reported);
    const sCallRun run = RunCalledState(*this, m_name, reported);
    if (run.called && run.code == eCommandCode::Wait) {
        m_processing = true;
        return eCommandCode::Wait;
    }
    return cCommand::Run(reported);
}

void cCallCmd::CollectHints(cHintNode& node) {
    CollectCalledStateHints(*this, m_name, node);
}
