#pragma once
// One location's scenario script: its named states, the current one, and
// the binding every command of it points at.
//
// The script file's root element holds one element per state (its tag
// carries no meaning, its "name" attribute names it; a later state of the
// same name replaces an earlier one). "startup" is where a location starts,
// "on_run" runs each time it is shown. A script is built once into the
// script cache and keeps its current state and its commands' flags while
// the game runs; it is bound to the location's host while that location is
// open.
//
// Its saved state lives in the current profile's record of the location
// (the script-state stream): the state count, then per state in ascending
// byte order of names the name and the record of its tree, then the current
// state's name. A save can come from a build whose script differed: a state
// whose saved commands no longer fit its tree starts afresh alone, and a
// saved state the script lacks is kept as it was saved and written back with
// every later save, so a build that knows it again finds it. A blob whose
// shape is broken (a lying count, an entry without an end) is discarded with
// the location's saved threads, and the script starts fresh.
//
// Main thread only.

#include "game/script/ScriptHost.h"
#include "game/script/StateDeclaration.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class cGameProfile;
class cXmlDocument;

class cScenarioScript {
public:
    // Builds the states from the document's root element; name is the
    // script's (and its location's) name. A state whose tree failed to
    // parse keeps the commands parsed before the failure (logged).
    void Build(const cXmlDocument& document, const std::string& name);

    // There are states and a name.
    bool HasStates() const { return !m_states.empty() && !m_name.empty(); }
    cStateDeclaration* FindState(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<cStateDeclaration>>& GetStates() const { return m_states; }
    cStateDeclaration* GetCurrentState() const { return m_currentState; }
    // "" when there is no current state.
    std::string GetCurrentStateName() const;
    // Clears every command's flags, then makes the state current; a missing
    // name leaves no current state.
    void SetCurrentState(const std::string& name);
    // Makes the state current without touching any flag (the "state"
    // command); false and nothing changes when the script lacks it.
    bool SwitchCurrentState(const std::string& name);

    // host and manager: the open location's; the binding's location name
    // becomes locationName when it is not empty. Every command is bound
    // (parents before children).
    void BindLocation(cScriptHost* host, cScenarioManager* manager, const std::string& locationName);
    void Unbind();

    // Writes the script-state blob at the start of the profile's record of
    // the script (made when missing); the stream keeps no older bytes.
    void SaveState(cGameProfile& profile) const;
    // Restores the blob of the profile's record. Nothing saved: true, the
    // script is unchanged. Each saved state that fits its tree gets its flags
    // back; one that does not is cleared (logged) and remembered as
    // restarted, and one the script lacks is kept unused (logged). The saved
    // current state becomes current when the script has it. A blob damaged
    // beyond that is logged, the record's script state and threads are
    // discarded, every flag is cleared and there is no current state; the
    // answer is still true, since the script can start fresh. False only
    // when reading would need a script without a name.
    bool LoadState(cGameProfile& profile);
    // The states the last LoadState cleared because their saved commands did
    // not fit, handed over once: the saved threads standing in them are read
    // against that list when the location starts.
    std::set<std::string> TakeRestartedStates() { return std::exchange(m_restartedStates, {}); }
    // A state the save holds and the script lacks.
    bool IsKeptUnused(const std::string& name) const { return m_keptStates.count(name) != 0; }

    const std::string& GetName() const { return m_name; }
    sScriptBinding& GetBinding() { return m_binding; }

private:
    void ResetAll();

    std::string m_name;
    std::map<std::string, std::unique_ptr<cStateDeclaration>> m_states;
    cStateDeclaration* m_currentState = nullptr;
    sScriptBinding m_binding;
    // Saved states the script lacks: name, then the saved record as it was.
    std::map<std::string, std::vector<uint8_t>> m_keptStates;
    std::set<std::string> m_restartedStates;
};
