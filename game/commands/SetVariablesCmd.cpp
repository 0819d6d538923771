/*
 * Writes script variables through pointers kept between runs. Parsing fills m_assignments and
 * m_targets side by side, one entry each per assignment, and Start expands each value and hands it
 * to Assign with the shared index. Assign reuses the kept slot while everything recorded beside it
 * still matches, and otherwise resolves the path again. Hint collection is separate and depends on
 * the enclosing state, not on the values.
 */
#include "game/commands/SetVariablesCmd.h"

#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/script/ScriptHost.h"
#include "game/script/StateDeclaration.h"
#include "game/state/LocationRecord.h"

#include <string_view>

namespace {

// States whose assignments set a location up rather than answer the player.
bool IsStartUpState(const std::string& name) {
    return name == "startup" || name == "firstrun" || name == "on_run";
}

}  // namespace

const char* cSetVariablesCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("set_variables");
    return keyword;
}

bool cSetVariablesCmd::ParseItem(const cXmlNode& item) {
    const cXmlNode* name = item.FindAttribute("name");
    if (!name)
        return true;
    std::string path(name->GetValue());
    std::string value = GetXmlAttribute(&item, "arg", "");
    // With an "arg", "nohint" is an ordinary variable name and is assigned like the others.
    if (path == "nohint" && value.empty()) {
        m_noHint = true;
        return true;
    }
    // One "#" is removed: "#door.open" becomes "door.open" with head "door". A path without a dot
    // is its own head, as find then returns npos and substr takes the whole text.
    if (!path.empty() && path.front() == '#')
        path.erase(0, 1);
    sTarget target;
    target.head = path.substr(0, path.find('.'));
    m_targets.push_back(std::move(target));
    m_assignments.emplace_back(std::move(path), std::move(value));
    return true;
}

void cSetVariablesCmd::Assign(size_t index, const std::string& value) {
    sTarget& target = m_targets[index];
    cScriptWorld* world = GetScriptWorld();
    const cGameProfile* profile = GetScriptProfile();
    const void* mapForm = world ? world->GetMapForm() : nullptr;
    const void* openForm = world && world->GetTopLocationForm() ? world->FindOpenForm(target.head) : nullptr;
    // The slot points into storage owned elsewhere, so it is dereferenced only when every recorded
    // dependency is unchanged; leaving one out of this test could write through a stale pointer.
    if (target.slot && target.world == world && target.profile == profile &&
        target.recordChanges == GetLocationRecordChanges() && target.mapForm == mapForm &&
        target.openForm == openForm) {
        *target.slot = value;
        return;
    }
    target.slot = FindVariableSlot(m_assignments[index].first);
    // An unresolved path writes nothing and leaves the slot null, so the next run tries again.
    if (!target.slot)
        return;
    *target.slot = value;
    // The value is already written; clearing the slot only makes the next run resolve the path
    // anew.
    if (target.head == "parent") {
        target.slot = nullptr;
        return;
    }
    // Read after the write: a record the write made counts as a change.
    target.world = world;
    target.profile = profile;
    target.recordChanges = GetLocationRecordChanges();
    target.mapForm = mapForm;
    target.openForm = openForm;
}

void cSetVariablesCmd::Start() {
    std::string value;
    for (size_t i = 0; i < m_assignments.size(); ++i) {
        const auto& [path, written] = m_assignments[i];
        value.clear();
        ExpandValue(written, value);
        // Each value is written before the next one is expanded, so a later assignment can read a
        // variable set earlier in the same list.
        Assign(i, value);
        cScriptWorld* world = GetScriptWorld();
        if (!world)
            continue;
        // "#music" is what "##music" leaves after its first "#".
        if ((path == "music" || path == "#music") && GetHost())
            world->ResumeGameMusic();
        // The value as written: a map enabled through another variable
        // does not play the animation.
        if (path == "global.map_enabled" && written == "true")
            world->PlayDiaryUpdate();
    }
}

void cSetVariablesCmd::CollectHints(cHintNode& node) {
    if (m_noHint) {
        CollectChildrenHints(node);
        return;
    }
    for (const cCommand* parent = GetParent(); parent; parent = parent->GetParent()) {
        const auto* state = dynamic_cast<const cStateDeclaration*>(parent);
        if (!state)
            continue;
        if (IsStartUpState(state->GetName())) {
            CollectChildrenHints(node);
            return;
        }
        // Only the nearest enclosing state counts: an ordinary state nested in "startup" still
        // makes the assignment a player action.
        break;
    }
    AddActionNode(node);
}

void cSetVariablesCmd::Describe(std::string& text) {
    cCommand::Describe(text);
    text += '(';
    for (const auto& [path, value] : m_assignments) {
        text += path;
        text += '=';
        text += value;
        text += ',';
    }
    text += ')';
}
