/*
 * Runs the developer console: each edit of the line rebuilds the suggestion rows, and accepting
 * the line parses it and reads or changes the profile, an object or the inventory. Show gathers
 * what the rows can offer, so it must run before the first edit of a session; lists for other
 * scopes are built on demand and kept until the next Show. The row objects, the full texts behind
 * them, the shown count and the selected index belong together and are reset as the line changes.
 * Visibility changes go both to the live object and to the location's record.
 */
#include "game/panel/CheatsConsole.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/logic/DelayManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryItemInfo.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/panel/CheatGrammar.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryManagerBase.h"
#include "game/panel/InventoryModels.h"
#include "game/script/ClickCommandBase.h"
#include "game/script/ObjectRef.h"
#include "game/script/ScenarioManager.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptHost.h"
#include "game/script/StateDeclaration.h"
#include "game/state/GameProfile.h"
#include "game/state/LocationRecord.h"
#include "platform/input/KeyCodes.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kMaxLength = "80";

cLocationForm* ActiveLocation() {
    return GetInnermostLocation(GetRole<cScreenFlowRole>().GetTopLocation());
}

bool WentDown(int code) {
    const cInput* input = GetInput();
    return input && input->WentDown(code);
}

// Walks the whole command tree. A click command contributes the accepted results of its direct
// children; the second loop then descends into those same children, so click commands nested
// deeper are found too. Duplicates may be added, and Show removes them.
void CollectClickTargets(cCommand& command, std::vector<std::string>& out) {
    if (command.GetKeyword() == cClickCommandBase::Keyword())
        for (const std::unique_ptr<cCommand>& child : command.GetChildren())
            for (const std::string& target : child->GetAcceptedResults())
                if (!target.empty())
                    out.push_back(target);
    for (const std::unique_ptr<cCommand>& child : command.GetChildren())
        CollectClickTargets(*child, out);
}

std::vector<std::string> ChildNames(cGameObject* object) {
    std::vector<std::string> names;
    if (object)
        for (cGameObject* child : object->GetNode().GetChildren())
            names.push_back(child->GetName());
    return names;
}

void ShowBox(const std::string& title, const std::string& text) {
    ShowOkDialog(Utf8ToWideString(title), Utf8ToWideString(text));
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

cCheatsConsole::cCheatsConsole(cGameObject* parent) : cModalForm(kObjectName, parent) {
    // The model comes first: the edit box, title and rows looked up below are objects it brings.
    // Without it the pointers stay null and the row list empty, which the setters and loops allow
    // for.
    cResourceRef<cSceneResource> model(kModelName);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    else
        LOG_WARNING("cheats: no model \"%s\"", kModelName);
    SetAnimationLoop(this, "working", true);
    SetHandlerByName("ok", "on_click", MakeDelegate(this, &cCheatsConsole::OnAccept));
    SetHandlerByName("cancel", "on_click", MakeDelegate(this, &cCheatsConsole::OnCancel));
    SetHandlerByName("edit_box", "on_change", MakeDelegate(this, &cCheatsConsole::OnEditChanged));
    // Enter comes from the line, after the text typed before it.
    SetHandlerByName("edit_box", "on_enter", MakeDelegate(this, &cCheatsConsole::OnEditEnter));
    m_editBox = GetNode().FindDescendant("edit_box");
    m_title = GetNode().FindDescendant("text_title");
    GetNode().CollectNumberedDescendants(m_itemTexts, "item_text_", 1);
    // One text per row object, at the same index. The two lists must keep equal sizes, since
    // OnEditChanged and HandleInput index both with one row number.
    m_shownTexts.resize(m_itemTexts.size());
    GetInventoryModels().ListItems(m_itemNames);
    if (m_editBox) {
        m_editBox->GetProperties().SetByName("max_length", kMaxLength);
        m_editBox->GetProperties().SetByName("allow_any_char", "true");
        m_editBox->GetProperties().SetByName("allow_paste", "true");
    }
    SetTitle("Cheats");
    m_stateNames = {"visible", "hidden"};
}

void cCheatsConsole::SetTitle(const std::string& text) {
    if (m_title)
        m_title->GetProperties().SetByName("text", text);
}

void cCheatsConsole::SetEditText(const std::string& text) {
    if (m_editBox)
        m_editBox->GetProperties().SetByName("text", text);
}

std::string cCheatsConsole::GetEditText() {
    return m_editBox ? m_editBox->GetProperties().GetByName("text") : std::string();
}

void cCheatsConsole::Show() {
    m_clickTargets.clear();
    cLocationForm* location = ActiveLocation();
    if (location)
        if (cScenarioScript* script = location->GetLogic().GetScenario().GetScript())
            for (const auto& [name, state] : script->GetStates())
                CollectClickTargets(*state, m_clickTargets);
    // Sorting comes first because std::unique drops only neighbouring duplicates.
    std::sort(m_clickTargets.begin(), m_clickTargets.end());
    m_clickTargets.erase(std::unique(m_clickTargets.begin(), m_clickTargets.end()), m_clickTargets.end());
    SetEditText("");
    cModalForm::Show();
    m_variableHints.clear();
    m_objectHints.clear();
    cGameProfile* profile = GetScriptProfile();
    m_scope = profile ? profile->GetCurrentLocation() : std::string();
    m_activeLocation = location ? location->GetName() : std::string();
    // Left empty when the active location is also the profile's current one, so that
    // SetObjectState adds a location prefix only when the two differ.
    if (m_activeLocation == m_scope)
        m_activeLocation.clear();
    BuildVariableHints(m_scope, false);
    if (location)
        m_objectHints = ChildNames(location->GetSceneRoot());
    // Other places are offered as prefixes ending in a dot, such as "#hall.". Once that is in the
    // line, the rows can list the variables of "hall". Object hints carry no "*", because
    // CheatObjectCandidates adds it.
    if (profile)
        for (const auto& [name, record] : profile->m_locations)
            if (name != m_scope) {
                m_variableHints[m_scope].push_back("#" + name + ".");
                m_objectHints.push_back(name + ".");
            }
    m_selected = -1;
}

// Appends to the scope's list, so it must run once per scope between clears; Show clears the map
// and VariableHints checks it first. The entry is made even without a profile, which keeps an
// empty list from being built again. For a variable "door" of "hall", the hint is "#hall.door"
// when qualified, else "#door".
void cCheatsConsole::BuildVariableHints(const std::string& scope, bool qualified) {
    std::vector<std::string>& hints = m_variableHints[scope];
    cGameProfile* profile = GetScriptProfile();
    if (!profile)
        return;
    // A scope asked for gets its record, as the script variables do.
    const LocationFormProfile& record = profile->GetLocationProfile(scope);
    for (const auto& [name, value] : record.m_variables)
        hints.push_back(qualified ? "#" + scope + "." + name : "#" + name);
}

const std::vector<std::string>& cCheatsConsole::VariableHints(const std::string& scope) {
    if (!m_variableHints.contains(scope))
        BuildVariableHints(scope, scope != m_scope);
    // References into a std::map stay valid when entries are added, so the second lookup may
    // insert without harming this one. A scope with no variables falls back to the list of the
    // current location.
    const std::vector<std::string>& hints = m_variableHints[scope];
    return hints.empty() ? m_variableHints[m_scope] : hints;
}

cGameObject* cCheatsConsole::ResolveObject(const std::string& path) {
    cLocationForm* location = ActiveLocation();
    cGameObject* root = location ? location->GetSceneRoot() : nullptr;
    if (cGameObject* object = FindChildByPath(path, root))
        return object;
    // With a top location named "hall", the path "hall.door" is tried here as "door" below its
    // scene root. Only the top location's name is compared, not those of other recorded places.
    const size_t dot = path.find('.');
    if (dot != std::string::npos) {
        if (cLocationForm* place = GetRole<cScreenFlowRole>().GetTopLocation()) {
            cLocationForm* named = place->GetName() == path.substr(0, dot) ? place : nullptr;
            if (named && named->GetSceneRoot())
                if (cGameObject* object = FindChildByPath(path.substr(dot + 1), named->GetSceneRoot()))
                    return object;
        }
    }
    // The last try ignores the parents: "a.b.c" searches for "c" at any depth. A wrong parent can
    // therefore still lead to an object, while a path ending in a dot leaves an empty name and
    // gives null.
    const size_t last = path.rfind('.');
    const std::string name = last == std::string::npos ? path : path.substr(last + 1);
    return root && !name.empty() ? root->GetNode().FindDescendant(name) : nullptr;
}

std::vector<std::string> cCheatsConsole::ObjectCandidates(const std::string& typed) {
    const sCheatCommand command = ParseCheatCommand(typed);
    const size_t dot = command.name.rfind('.');
    std::vector<std::string> children;
    // For "*hall.do" this resolves "hall" and lists its children, so the filter can keep
    // "*hall.door". An unresolved parent gives no children and hence no rows.
    if (dot != std::string::npos)
        children = ChildNames(ResolveObject(command.name.substr(0, dot)));
    return CheatObjectCandidates(typed, m_objectHints, children, m_stateNames);
}

// Blanks the rows but keeps m_shownTexts at its size, so a click on an empty row reads an empty
// text and does nothing. m_selected is left alone; the caller resets it where needed.
void cCheatsConsole::ResetRows() {
    for (cGameObject* row : m_itemTexts) {
        row->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        row->GetProperties().SetByName("text", "");
    }
    std::fill(m_shownTexts.begin(), m_shownTexts.end(), std::string());
    m_shownCount = 0;
}

bool cCheatsConsole::OnEditChanged(cGameObject* /*object*/) {
    const std::string typed = GetEditText();
    ResetRows();
    std::vector<std::string> candidates;
    if (!typed.empty() && typed[0] == '#')
        candidates = VariableHints(CheatVariableScope(typed));
    else if (!typed.empty() && typed[0] == '*')
        candidates = ObjectCandidates(typed);
    else
        candidates = typed.empty() ? m_clickTargets : m_itemNames;
    // The row count is the limit, which keeps the indexes below within both row lists.
    const std::vector<std::string> shown = FilterCheatCandidates(candidates, typed, m_itemTexts.size());
    for (const std::string& candidate : shown) {
        const size_t row = static_cast<size_t>(m_shownCount++);
        // The full candidate is kept here while the row may show only its tail; Enter and clicks
        // use this one.
        m_shownTexts[row] = candidate;
        m_itemTexts[row]->GetProperties().SetByName("text", CheatRowText(candidate));
    }
    // Any edit drops the selection, so Enter right after typing runs the line instead of taking a
    // row. ResetRows has already restored the row colours.
    m_selected = -1;
    FireEvent("on_edit");
    return true;
}

// Marks the selected row by its alpha alone. -1 means no row, and it must be tested before the
// cast to size_t, which would turn it into a huge index.
void cCheatsConsole::Select(int row) {
    if (row == m_selected)
        return;
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < m_itemTexts.size())
        m_itemTexts[static_cast<size_t>(m_selected)]->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_selected = row;
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < m_itemTexts.size())
        m_itemTexts[static_cast<size_t>(m_selected)]->GetTransform().SetColor(1.0f, 1.0f, 1.0f,
                                                                              kSelectedAlpha);
}

bool cCheatsConsole::OnEditEnter(cGameObject* /*object*/) {
    if (m_selected >= 0 && m_selected < m_shownCount)
        SetEditText(m_shownTexts[static_cast<size_t>(m_selected)]);
    else
        OnAccept(this);
    return true;
}

bool cCheatsConsole::HandleInput() {
    if (WentDown(kInputCodeMouseLeft))
        for (size_t row = 0; row < m_itemTexts.size(); ++row) {
            if (!m_itemTexts[row]->HitTestModel())
                continue;
            const std::string candidate = m_shownTexts[row];
            if (!candidate.empty()) {
                cGamePanel* panel = GetGamePanel();
                cInventoryManagerBase* inventory = panel ? panel->GetInventoryManager() : nullptr;
                // An item name runs at once and this path leaves the window open, so several items
                // can be added by clicking. Other candidates, such as "#" and "*" completions, go
                // into the line to be edited or run.
                if (inventory && inventory->IsInventoryItem(candidate))
                    RunCommand(candidate);
                else
                    SetEditText(candidate);
            }
            break;
        }
    // Bounded by the filled rows, not by all rows, so the selection never lands on a blank one.
    if (WentDown(InputCode(kInputKeyboard, kDikDown)))
        Select(MoveCheatSelection(m_selected, m_shownCount, true));
    else if (WentDown(InputCode(kInputKeyboard, kDikUp)))
        Select(MoveCheatSelection(m_selected, m_shownCount, false));
    // The first Escape only drops a selection; with none left, it closes the window.
    if (WentDown(InputCode(kInputKeyboard, kDikEscape))) {
        if (m_selected >= 0)
            Select(-1);
        else
            OnCancel(this);
    }
    return cModalForm::HandleInput();
}

bool cCheatsConsole::OnAccept(cGameObject* /*object*/) {
    FireEvent("on_accept");
    Close();
    // The line is read after Close, so Close must leave its text in place. Any message box the
    // command opens comes after the console has been closed.
    RunCommand(GetEditText());
    return true;
}

bool cCheatsConsole::OnCancel(cGameObject* /*object*/) {
    FireEvent("on_cancel");
    Close();
    ResetRows();
    SetEditText("");
    return true;
}

void cCheatsConsole::RunCommand(const std::string& text) {
    const sCheatCommand command = ParseCheatCommand(text);
    switch (command.kind) {
    case eCheatKind::Variable:
        RunVariableCommand(command.name, command.value, command.hasValue);
        return;
    case eCheatKind::Visibility:
        RunVisibilityCommand(command.name, command.value, command.hasValue);
        return;
    case eCheatKind::Item: {
        cGamePanel* panel = GetGamePanel();
        cInventoryManagerBase* inventory = panel ? panel->GetInventoryManager() : nullptr;
        // A name the inventory does not know is ignored without a message.
        if (inventory && inventory->IsInventoryItem(command.name)) {
            cInventoryItemInfo info;
            info.name = command.name;
            info.count = 1;
            inventory->AddItem(info);
            LOG_INFO("cheats: item \"%s\" added", command.name.c_str());
        }
        return;
    }
    }
}

void cCheatsConsole::RunVariableCommand(const std::string& name, const std::string& value, bool set) {
    cGameProfile* profile = GetScriptProfile();
    if (name.empty() || !profile)
        return;
    const std::string scope = profile->GetCurrentLocation();
    // Reading stops here without a box when the current location has no record yet.
    if (!set && !profile->FindLocationProfile(scope))
        return;
    // A set makes the named place's record first.
    if (const size_t dot = name.find('.'); set && dot != std::string::npos)
        profile->GetLocationProfile(name.substr(0, dot));
    cObjectRef ref;
    ref.Resolve(scope, name);
    LocationFormProfile& record = ref.m_record ? *ref.m_record : profile->GetLocationProfile(ref.m_scope);
    if (!set) {
        // Looking at a variable adds none to the save.
        const auto found = record.m_variables.find(ref.m_rest);
        // A variable that does not exist shows an empty value, just like one set to "".
        ShowBox("Value", found != record.m_variables.end() ? found->second : std::string());
        return;
    }
    record.m_variables[ref.m_rest] = value;
    LOG_INFO("cheats: %s = \"%s\"", name.c_str(), value.c_str());
}

void cCheatsConsole::RunVisibilityCommand(const std::string& path, const std::string& state, bool set) {
    cGameObject* object = ResolveObject(path);
    if (!object) {
        ShowBox("Error", "Cannot find object with that name.");
        return;
    }
    if (!set) {
        ShowBox(object->GetName(), std::string("Visible = ") + (object->IsVisible() ? "true" : "false"));
        return;
    }
    // The match is exact and the value is untrimmed, so "*door=" and "*door=Visible" both end in
    // the error box.
    if (state != "visible" && state != "hidden") {
        ShowBox("Error", "Unknown state. Possible sates: visible, hidden");
        return;
    }
    SetObjectState(state == "visible", path);
}

void cCheatsConsole::SetObjectState(bool visible, const std::string& path) {
    cGameProfile* profile = GetScriptProfile();
    if (!profile)
        return;
    // Resolve starts from the profile's current location. If the active location is "closet" and
    // the current one is not, "door" must become "closet.door" to name the right object.
    const std::string full = m_activeLocation.empty() ? path : m_activeLocation + "." + path;
    cObjectRef ref;
    ref.Resolve(profile->GetCurrentLocation(), full);
    auto* location = dynamic_cast<cLocationForm*>(ref.m_form);
    const bool locationObject = location && !ref.m_outsideLocation;
    // The prefix test looks at the last name only: "table.c_cup" is tested as "c_cup".
    const size_t dot = ref.m_rest.rfind('.');
    const std::string name = dot == std::string::npos ? ref.m_rest : ref.m_rest.substr(dot + 1);
    // Click-enable is recorded for names starting with "c_" or "p_" and for objects of the
    // location itself, so a hidden one is also recorded as not clickable.
    if (ref.m_record && (StartsWith(name, "c_") || StartsWith(name, "p_") || locationObject))
        ref.m_record->AddBoolCommand(eRecordCode::ClickEnable, ref.m_rest, visible);
    bool faded = false;
    if (ref.m_object && ref.m_object->GetProperties().IsVisibleInTree() && location) {
        location->GetDelayManager().Fade(ref.m_object, visible, false, -1.0f);
        faded = true;
        // An object outside the location gets the fade alone: no visible or alpha command is
        // recorded for it on this path.
        if (!locationObject)
            return;
    }
    // Flag and alpha are recorded together, 1 for shown and 0 for hidden, so that a replay does
    // not leave an object visible but fully transparent.
    if (ref.m_record) {
        ref.m_record->AddBoolCommand(eRecordCode::Visible, ref.m_rest, visible);
        ref.m_record->AddFloatCommand(eRecordCode::Alpha, ref.m_rest, visible ? 1.0f : 0.0f);
    }
    // A fade sets the flag when it ends; an object not on screen takes it now.
    if (locationObject && ref.m_object && !faded)
        ref.m_object->GetProperties().SetVisible(visible);
    LOG_INFO("cheats: %s is %s", full.c_str(), visible ? "visible" : "hidden");
}
