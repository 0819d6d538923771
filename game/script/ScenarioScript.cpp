#include "game/script/ScenarioScript.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"
#include "game/script/SavedStateLayout.h"
#include "game/state/GameProfile.h"

namespace {

// The smallest stored state entry: an empty name (4 bytes) and the root's
// record (keyword length 4, the keyword, two flag bytes). Bounds the stored
// count before anything is read, so a lying count fails at once.
constexpr uint32_t kMinStateEntrySize = 4 + 4 + 2;

}  // namespace

void cScenarioScript::Build(const cXmlDocument& document, const std::string& name) {
    m_name = name;
    m_currentState = nullptr;
    m_states.clear();
    m_keptStates.clear();
    m_restartedStates.clear();
    m_binding = sScriptBinding{name, nullptr, nullptr};
    for (const cXmlNode* element = document.GetRoot().GetFirstChild(); element;
         element = element->GetNext()) {
        auto state = std::make_unique<cStateDeclaration>();
        // A state that fails part-way keeps what it parsed before the fault;
        // the parse has logged the command that failed.
        if (!state->Build(*element))
            LOG_ERROR("script '%s': state '%s' is incomplete", name.c_str(), state->GetName().c_str());
        state->SetContextTree(&m_binding);
        // A later state of the same name replaces the earlier one, which is
        // unreachable from then on and so released at once.
        m_states[state->GetName()] = std::move(state);
    }
}

cStateDeclaration* cScenarioScript::FindState(const std::string& name) const {
    const auto found = m_states.find(name);
    return found == m_states.end() ? nullptr : found->second.get();
}

std::string cScenarioScript::GetCurrentStateName() const {
    for (const auto& [name, state] : m_states) {
        if (state.get() == m_currentState)
            return name;
    }
    return {};
}

void cScenarioScript::SetCurrentState(const std::string& name) {
    ResetAll();
    m_currentState = FindState(name);
}

bool cScenarioScript::SwitchCurrentState(const std::string& name) {
    cStateDeclaration* state = FindState(name);
    if (!state)
        return false;
    m_currentState = state;
    return true;
}

void cScenarioScript::BindLocation(cScriptHost* host, cScenarioManager* manager,
                                   const std::string& locationName) {
    m_binding.host = host;
    m_binding.manager = manager;
    if (!locationName.empty())
        m_binding.locationName = locationName;
    for (const auto& [name, state] : m_states)
        state->BindTree(&m_binding);
}

void cScenarioScript::Unbind() {
    m_binding.host = nullptr;
    m_binding.manager = nullptr;
    for (const auto& [name, state] : m_states)
        state->UnbindTree();
}

void cScenarioScript::SaveState(cGameProfile& profile) const {
    cMemoryStream& stream = profile.GetLocationProfile(m_name).m_scriptState;
    // Replaced whole: a shorter blob must not leave the tail of an older one.
    stream.SetSize(0);
    bool written = WriteU32(stream, static_cast<uint32_t>(m_states.size() + m_keptStates.size()));
    // Both maps are in the byte order of the names that readers expect, and
    // no name is in both, so merging them keeps that order.
    auto state = m_states.begin();
    auto kept = m_keptStates.begin();
    while (written && (state != m_states.end() || kept != m_keptStates.end())) {
        if (kept == m_keptStates.end() || (state != m_states.end() && state->first < kept->first)) {
            written = WriteString(stream, state->first) && state->second->Save(stream);
            ++state;
        } else {
            const auto size = static_cast<uint32_t>(kept->second.size());
            written = WriteString(stream, kept->first) && stream.Write(kept->second.data(), size) == size;
            ++kept;
        }
    }
    written = written && WriteString(stream, GetCurrentStateName());
    if (!written)
        LOG_ERROR("script: cannot write the script state of location '%s'", m_name.c_str());
}

bool cScenarioScript::LoadState(cGameProfile& profile) {
    m_keptStates.clear();
    m_restartedStates.clear();
    if (m_name.empty()) {
        LOG_ERROR("script: a script without a name has no saved state to read");
        return false;
    }
    LocationFormProfile* record = profile.FindLocationProfile(m_name);
    if (!record || record->m_scriptState.GetSize() == 0)
        return true;

    cMemoryStream& stream = record->m_scriptState;
    stream.Seek(0, eSeekOrigin::Start);
    // A blob that cannot be taken apart is answered by forgetting it (and
    // the threads that point into it) and letting the location start fresh.
    auto discard = [&](const std::string& why) {
        LOG_ERROR("damaged script state for location '%s': %s", m_name.c_str(), why.c_str());
        record->m_scriptState.SetSize(0);
        record->m_threads.SetSize(0);
        ResetAll();
        m_currentState = nullptr;
        m_keptStates.clear();
        m_restartedStates.clear();
        return true;
    };

    uint32_t count = 0;
    if (!ReadU32(stream, count) || count > stream.Remaining() / kMinStateEntrySize)
        return discard("bad state count");
    const cSavedStateLayout layout(stream.GetData(), stream.GetSize());
    for (uint32_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        if (!layout.StartsEntry(stream.GetPosition()))
            return discard("entry " + std::to_string(i) + " is no saved state");
        // StartsEntry has checked that the name is there whole.
        std::string name;
        ReadPackString(stream, name);
        const uint32_t recordAt = stream.GetPosition();
        cStateDeclaration* state = FindState(name);
        if (state && state->Load(stream)) {
            // The tree read whole: it fits when exactly its entry was used up.
            const uint32_t at = stream.GetPosition();
            if (last ? layout.StartsClosingName(at) : layout.StartsEntry(at))
                continue;
        }
        // The saved commands do not fit the script's (or it lacks the state):
        // the entry's end is found by what follows it.
        const uint32_t searchFrom = recordAt + cSavedStateLayout::RootKeywordSize();
        const uint32_t end = last ? layout.FindClosingName(searchFrom) : layout.FindEntry(searchFrom, name);
        if (end == cSavedStateLayout::kNotFound)
            return discard("the saved state '" + name + "' has no end");
        if (state) {
            state->ResetTree();
            m_restartedStates.insert(name);
            LOG_WARNING(
                "script '%s': the commands of state '%s' changed since the game was saved; it starts afresh",
                m_name.c_str(), name.c_str());
        } else {
            // Kept bytes are written back among other entries, where they
            // must end where they end now: the last entry's record is only
            // bounded by the blob's end, so nothing in it may look like the
            // start of a later entry.
            const uint8_t* bytes = stream.GetData();
            const cSavedStateLayout record(bytes + recordAt, end - recordAt);
            if (record.FindEntry(cSavedStateLayout::RootKeywordSize(), name) != cSavedStateLayout::kNotFound)
                return discard("the saved state '" + name + "' holds the start of another");
            m_keptStates[name].assign(bytes + recordAt, bytes + end);
            LOG_WARNING("script '%s': the saved state '%s' is no state of this script; kept unused",
                        m_name.c_str(), name.c_str());
        }
        stream.Seek(static_cast<int32_t>(end), eSeekOrigin::Start);
    }
    std::string current;
    if (!ReadPackString(stream, current))
        return discard("current state cut short");
    // An unknown current name keeps the current state as it was; with none
    // to keep, nothing would ever run here again, so the location starts
    // fresh.
    if (cStateDeclaration* state = FindState(current))
        m_currentState = state;
    else if (!current.empty() && !m_currentState)
        return discard("the current state '" + current + "' is no state of this script");
    return true;
}

void cScenarioScript::ResetAll() {
    for (const auto& [name, state] : m_states)
        state->ResetTree();
}
