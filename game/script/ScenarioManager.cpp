#include "game/script/ScenarioManager.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "game/state/GameProfile.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace {

// Path indices are stored little-endian as they are, whatever the byte-swap
// switch says: only the counts and lengths around them follow it.
bool WritePath(cStream& stream, const std::vector<int32_t>& path) {
    if (!WriteU32(stream, static_cast<uint32_t>(path.size())))
        return false;
    for (int32_t index : path) {
        const uint32_t bits = static_cast<uint32_t>(index);
        const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16),
                                  uint8_t(bits >> 24)};
        if (stream.Write(bytes, 4) != 4)
            return false;
    }
    return true;
}

bool ReadPath(cStream& stream, std::vector<int32_t>& path) {
    path.clear();
    uint32_t length = 0;
    if (!ReadU32(stream, length) || length > stream.Remaining() / 4)
        return false;
    path.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t bits = 0;
        if (!ReadU32(stream, bits))
            return false;
        path.push_back(static_cast<int32_t>(bits));
    }
    return true;
}

const cCommand* RootOf(const cCommand* command) {
    while (command && command->GetParent())
        command = command->GetParent();
    return command;
}

// The smallest stored thread: its frame count, one frame (an empty state
// name and an empty path) and its empty thread-command path.
constexpr uint32_t kMinThreadSize = 4 + 4 + 4 + 4;
// The smallest stored frame: an empty state name and an empty path.
constexpr uint32_t kMinFrameSize = 4 + 4;

}  // namespace

cScenarioManager::cScenarioManager(cScriptHost& host, std::string locationName)
    : m_host(host), m_locationName(std::move(locationName)) {}

cScenarioManager::~cScenarioManager() {
    // Another manager may have bound the script since (a new form of the same
    // location); its binding is not ours to clear.
    if (m_script && m_script->GetBinding().manager == this)
        m_script->Unbind();
}

bool cScenarioManager::BindScript() {
    if (m_script && m_script->GetBinding().manager == this)
        m_script->Unbind();
    m_threads.clear();
    m_script = cScriptCache::Get()->GetScript(m_locationName);
    if (!m_script) {
        LOG_ERROR("cScenarioManager: location '%s' has no script", m_locationName.c_str());
        return false;
    }
    m_script->BindLocation(&m_host, this, m_locationName);
    if (!m_script->HasStates() || !m_script->FindState("startup")) {
        LOG_ERROR("cScenarioManager: the script of location '%s' has no state \"startup\"",
                  m_locationName.c_str());
        return false;
    }
    return true;
}

void cScenarioManager::Start(cGameProfile* profile) {
    if (profile && profile->LoadScriptThreads(m_locationName, *this))
        return;
    Restart("startup");
}

void cScenarioManager::Restart(const std::string& stateName) {
    if (!m_script) {
        LOG_ERROR("cScenarioManager: Can not restart script \"%s\" to state \"%s\": script does not exist",
                  m_locationName.c_str(), stateName.c_str());
        return;
    }
    m_script->SetCurrentState(stateName);
    if (m_updating) {
        // Asked from inside a step: the frame in progress drops the threads
        // when that step is over, and the new state runs from the next frame.
        m_dropAllThreads = true;
        return;
    }
    m_threads.clear();
    Update();
}

void cScenarioManager::SwitchState(const std::string& stateName) {
    if (!m_script) {
        LOG_ERROR("cScenarioManager: location '%s' switches to state \"%s\" without a script",
                  m_locationName.c_str(), stateName.c_str());
        return;
    }
    if (m_script->SwitchCurrentState(stateName))
        return;
    LOG_ERROR("cScenarioManager: location '%s' has no state \"%s\"; its script threads are dropped",
              m_locationName.c_str(), stateName.c_str());
    // The thread that asked is still inside its step, so during Update the
    // threads only go once that step is over.
    if (m_updating)
        m_dropAllThreads = true;
    else
        m_threads.clear();
}

void cScenarioManager::RunOnRun() {
    RunStateNow("on_run");
}

void cScenarioManager::RunStateNow(const std::string& stateName) {
    cStateDeclaration* state = m_script ? m_script->FindState(stateName) : nullptr;
    if (!state)
        return;
    cScriptThread thread(state);
    cScriptThread* const previous = m_currentThread;
    m_currentThread = &thread;
    thread.Step();
    m_currentThread = previous;
    if (!thread.IsAlive())
        return;
    // Nothing would ever resume the wait, and its flags would park that
    // branch for good: the state is freed to run whole again next time.
    LOG_ERROR(
        "cScenarioManager: can't use any delay command in on_run/on_ispy (state \"%s\" of location '%s')",
        stateName.c_str(), m_locationName.c_str());
    for (const sScriptFrame& frame : thread.m_frames) {
        if (frame.root)
            frame.root->ResetTree();
    }
}

void cScenarioManager::Update() {
    if (m_updating) {
        LOG_ERROR("cScenarioManager: location '%s' updated from inside its own update",
                  m_locationName.c_str());
        return;
    }
    m_updating = true;

    auto keepsStepping = [this] {
        return m_host.GetFormState() == eScriptFormState::Working && !m_stopRequested && !m_dropAllThreads &&
               !m_threads.empty();
    };
    for (auto it = m_threads.begin(); it != m_threads.end() && !m_dropAllThreads;) {
        if (!it->IsAlive() || it->m_killed) {
            it = m_threads.erase(it);
        } else {
            m_currentThread = &*it;
            it->Step();
            // Only other threads can have gone during the step (an abort), so
            // this one's position is still good.
            ++it;
        }
        if (!keepsStepping())
            break;
    }

    const int formState = static_cast<int>(m_host.GetFormState());
    const bool formRuns = formState >= static_cast<int>(eScriptFormState::None) &&
                          formState <= static_cast<int>(eScriptFormState::Working);
    // A pass stops at the first branch that starts waiting, so the branches
    // after it (the clicks) would miss a press made in that very frame. The
    // parked branch is skipped by the next pass; each repeat parks one more,
    // and the cap only guards against a branch that waits without parking.
    constexpr int kMaxFreshPassesPerPress = 16;
    m_pressTaken = false;
    for (int pass = 0; pass < kMaxFreshPassesPerPress; ++pass) {
        if (!m_script || !m_script->GetCurrentState() || m_stopRequested || m_dropAllThreads || !formRuns)
            break;
        m_threads.emplace_back(m_script->GetCurrentState());
        const auto fresh = std::prev(m_threads.end());
        m_currentThread = &*fresh;
        fresh->Step();
        const bool parked = fresh->IsAlive() && !fresh->m_killed;
        if (!parked)
            m_threads.erase(fresh);
        if (!parked || m_pressTaken || !m_host.WasPrimaryButtonPressed())
            break;
    }

    if (m_dropAllThreads)
        m_threads.clear();
    m_dropAllThreads = false;
    m_currentThread = nullptr;
    m_stopRequested = false;
    m_updating = false;
}

void cScenarioManager::InterruptAll() {
    if (!m_script)
        return;
    for (const auto& [name, state] : m_script->GetStates())
        state->Interrupt();
}

cCommand* cScenarioManager::FindState(const std::string& name) const {
    if (name.empty() && m_currentThread && !m_currentThread->m_frames.empty())
        return m_currentThread->m_frames.back().root;
    return m_script ? m_script->FindState(name) : nullptr;
}

bool cScenarioManager::CallState(const std::string& name) {
    cStateDeclaration* state = m_script ? m_script->FindState(name) : nullptr;
    if (!state || !m_currentThread)
        return false;
    // A state that calls itself, directly or round about, would recurse
    // until the stack is gone; no sane script nests calls this deep.
    if (m_currentThread->m_frames.size() >= kMaxCallDepth) {
        LOG_ERROR("cScenarioManager: location '%s' nests calls deeper than %zu at state \"%s\"",
                  m_locationName.c_str(), kMaxCallDepth, name.c_str());
        return false;
    }
    m_currentThread->m_frames.push_back(sScriptFrame{state, state});
    return true;
}

void cScenarioManager::PopFrame() {
    if (m_currentThread && m_currentThread->m_frames.size() > 1)
        m_currentThread->m_frames.pop_back();
}

void cScenarioManager::KillThread(const std::string& name) {
    for (cScriptThread& thread : m_threads) {
        if (!thread.m_threadCommand || thread.m_threadCommand->GetThreadName() != name)
            continue;
        thread.m_killed = true;
        thread.m_threadCommand->ResetTree();
    }
}

bool cScenarioManager::IsThreadRunning(const std::string& name) const {
    for (const cScriptThread& thread : m_threads) {
        if (thread.m_threadCommand && thread.m_threadCommand->GetThreadName() == name)
            return true;
    }
    return false;
}

void cScenarioManager::AbortOtherThreads() {
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (&*it == m_currentThread) {
            ++it;
            continue;
        }
        for (const sScriptFrame& frame : it->m_frames) {
            if (frame.current && frame.current != frame.root)
                frame.current->Reset();
        }
        it = m_threads.erase(it);
    }
}

bool cScenarioManager::WriteThreads(cStream& stream) {
    if (!m_updating) {
        for (auto it = m_threads.begin(); it != m_threads.end();)
            it = it->m_killed ? m_threads.erase(it) : std::next(it);
    }
    if (m_script) {
        if (cGameProfile* profile = GetScriptProfile())
            m_script->SaveState(*profile);
    }

    bool written = WriteU32(stream, static_cast<uint32_t>(m_threads.size()));
    std::vector<int32_t> path;
    for (const cScriptThread& thread : m_threads) {
        written = written && WriteU32(stream, static_cast<uint32_t>(thread.m_frames.size()));
        for (const sScriptFrame& frame : thread.m_frames) {
            const auto* state = dynamic_cast<const cStateDeclaration*>(frame.root);
            written = written && WriteString(stream, state ? state->GetName() : std::string());
            path.clear();
            if (frame.current)
                frame.current->GetPath(path);
            written = written && WritePath(stream, path);
        }
        path.clear();
        // The stored path is read back from the bottom frame's state; a
        // "thread" command of a called state cannot be found that way, so
        // the thread keeps running unnamed after a load.
        const cCommand* threadCommand = thread.m_threadCommand;
        if (threadCommand && !thread.m_frames.empty() &&
            RootOf(threadCommand) == thread.m_frames.front().root)
            threadCommand->GetPath(path);
        written = written && WritePath(stream, path);
    }
    if (!written)
        LOG_ERROR("cScenarioManager: cannot write the script threads of location '%s'",
                  m_locationName.c_str());
    return written;
}

bool cScenarioManager::ReadThreads(cStream& stream) {
    if (stream.Remaining() == 0)
        return false;
    if (m_updating) {
        LOG_ERROR("cScenarioManager: location '%s' reads its threads during its update",
                  m_locationName.c_str());
        return false;
    }
    // The blob is outside input: it is read whole into a list of its own, so
    // that a damaged one leaves no half-built thread behind.
    auto fail = [this](const char* what) {
        LOG_ERROR("damaged script threads for location '%s': %s", m_locationName.c_str(), what);
        m_threads.clear();
        return false;
    };
    if (!m_script)
        return fail("no script is bound");
    // States whose saved commands did not fit the script: a thread that
    // stood in one goes on from that state's beginning.
    const std::set<std::string> restarted = m_script->TakeRestartedStates();

    uint32_t threadCount = 0;
    if (!ReadU32(stream, threadCount) || threadCount > stream.Remaining() / kMinThreadSize)
        return fail("bad thread count");
    std::list<cScriptThread> threads;
    // A saved frame: its state (null when the script lacks it) and its path.
    struct sSavedFrame {
        cStateDeclaration* state = nullptr;
        std::vector<int32_t> path;
    };
    std::vector<sSavedFrame> saved;
    std::vector<int32_t> threadPath;
    for (uint32_t t = 0; t < threadCount; ++t) {
        uint32_t frameCount = 0;
        if (!ReadU32(stream, frameCount) || frameCount == 0 || frameCount > kMaxCallDepth ||
            frameCount > stream.Remaining() / kMinFrameSize)
            return fail("bad frame count");
        saved.assign(frameCount, sSavedFrame{});
        bool inDroppedState = false;
        for (sSavedFrame& frame : saved) {
            std::string name;
            if (!ReadPackString(stream, name))
                return fail("state name cut short");
            frame.state = m_script->FindState(name);
            // Only a state the save holds and the script lacks is a later
            // build's change; any other unknown name is damage.
            if (!frame.state && !m_script->IsKeptUnused(name))
                return fail("a frame names a state the script lacks");
            inDroppedState = inDroppedState || !frame.state;
            if (!ReadPath(stream, frame.path))
                return fail("bad command path");
        }
        if (!ReadPath(stream, threadPath))
            return fail("bad thread command path");

        // Frames up to the first restarted state are kept; one whose state
        // the script lacks ends the whole thread.
        auto inRestartedState = [&restarted](const sSavedFrame& frame) {
            return frame.state && restarted.count(frame.state->GetName()) != 0;
        };
        const size_t kept =
            size_t(std::find_if(saved.begin(), saved.end(), inRestartedState) - saved.begin());
        cScriptThread thread;
        for (size_t f = 0; f < saved.size(); ++f) {
            sSavedFrame& frame = saved[f];
            if (!frame.state || inRestartedState(frame))
                continue;
            cCommand* current = frame.state->FindByPath(frame.path);
            if (!current)
                return fail("a command path leads nowhere");
            if (inDroppedState || f > kept) {
                // Nothing will resume this frame's wait: its branch is freed.
                if (current != frame.state)
                    current->Reset();
                continue;
            }
            thread.m_frames.push_back(sScriptFrame{frame.state, current});
        }
        if (inDroppedState) {
            LOG_WARNING("script '%s': a saved thread stood in a state the script lacks; it ends",
                        m_locationName.c_str());
            continue;
        }
        if (kept < saved.size()) {
            cStateDeclaration* state = saved[kept].state;
            LOG_WARNING("script '%s': a saved thread goes on from the beginning of state '%s'",
                        m_locationName.c_str(), state->GetName().c_str());
            // A thread that would stand at the root of its only state has
            // ended; the current state's fresh passes start that state again.
            if (kept == 0)
                continue;
            thread.m_frames.push_back(sScriptFrame{state, state});
        }
        if (!threadPath.empty()) {
            cCommand* named = thread.m_frames.front().root->FindByPath(threadPath);
            thread.m_threadCommand = dynamic_cast<cThreadCommandBase*>(named);
            if (!thread.m_threadCommand)
                return fail("the thread command path leads to another command");
        }
        threads.push_back(std::move(thread));
    }
    m_threads = std::move(threads);
    return true;
}
