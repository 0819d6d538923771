/*
 * Turns one scripted item into an action name and ordered values, finds the action's table entry
 * once, and calls through that entry afterwards. ParseItem sets the fields that the other methods
 * read, so it has to come before them. Start leaves its outcome in m_state.m_status, which Update
 * answers with when the entry has no update function. Run steps in ahead of that path for called
 * states and targeted hints, while CollectHints reads the same parsed fields to build hint nodes.
 */
#include "game/commands/CommandCmd.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "game/commands/CallCmd.h"
#include "game/commands/CommandActionTable.h"
#include "game/commands/CommandActions.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/FormsManager.h"

#include <string_view>

namespace {

struct sHintKindName {
    std::string_view name;
    eHintKind kind;
};

constexpr sHintKindName kHintKinds[] = {
    {"use", eHintKind::Use},          {"location", eHintKind::SwitchLocation},
    {"kp", eHintKind::OpenSubLocAny}, {"ispy", eHintKind::Ispy},
    {"fake", eHintKind::FakeHint},    {"disable_active", eHintKind::DisableActive},
};

// The kind a "hint" action names in a1; a custom hint for any other text.
eHintKind FindHintKind(const std::string& name) {
    // The comparison is exact and case-sensitive: "ispy" gives Ispy, but "Ispy" ends as Custom.
    for (const sHintKindName& entry : kHintKinds) {
        if (entry.name == name)
            return entry.kind;
    }
    return eHintKind::Custom;
}

}  // namespace

const char* cCommandCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("command");
    return keyword;
}

eCommandAction cCommandCmd::FindAction(const std::string& name) {
    const sCommandAction* entry = GetCommandActionTable().Find(name);
    return entry ? entry->kind : eCommandAction::Unknown;
}

eCommandAction cCommandCmd::GetActionKind() const {
    return m_entry ? m_entry->kind : eCommandAction::Unknown;
}

bool cCommandCmd::IsHintTransparent() const {
    return m_entry && m_entry->hintTransparent;
}

const std::string& cCommandCmd::GetCursorName() const {
    // A static empty string, so that the returned reference outlives the call.
    static const std::string kNone;
    return IsCursorAction() ? GetArgument(0) : kNone;
}

int cCommandCmd::GetClicksNeeded() const {
    return GetActionKind() == eCommandAction::Click ? ReadLeadingInt(GetArgument(1)) : 0;
}

float cCommandCmd::GetClickWindow() const {
    return GetActionKind() == eCommandAction::Click ? ReadLeadingFloat(GetArgument(2)) : 0.0f;
}

bool cCommandCmd::CheckArguments(size_t needed) {
    if (m_args.size() >= needed)
        return true;
    // HasArguments is called for its message only; the count has already failed, so its answer is
    // dropped.
    if (m_state.FirstReport())
        HasArguments(m_args.size(), needed, ("action \"" + m_action + "\"").c_str());
    return false;
}

const std::string& cCommandCmd::GetArgument(size_t index) const {
    static const std::string kNone;
    return index < m_args.size() ? m_args[index].second : kNone;
}

bool cCommandCmd::ParseItem(const cXmlNode& item) {
    // A later item replaces the action wholly.
    m_action.clear();
    m_args.clear();
    // "name" may stand anywhere among the attributes: a="x" name="event" b="y" gives the values
    // "x" and "y" at indexes 0 and 1.
    for (const cXmlNode* attribute = item.GetFirstAttribute(); attribute; attribute = attribute->GetNext()) {
        if (attribute->GetName() == "name")
            m_action = attribute->GetValue();
        else
            m_args.emplace_back(attribute->GetName(), attribute->GetValue());
    }
    m_entry = GetCommandActionTable().Find(m_action);
    // IsHintAction reads m_entry, so the lookup has to come first. A hint without values passes ""
    // here and becomes Custom.
    m_hintKind = IsHintAction() ? FindHintKind(GetArgument(0)) : eHintKind::None;
    // Hovering and counted clicks belong to the replaced item's object and must not carry over to
    // the new one.
    m_state.m_hovering = false;
    m_state.m_lastClickTime = 0.0;
    m_state.m_clickCount = 0;
    return true;
}

eCommandCode cCommandCmd::Run(cCommand*& reported) {
    if (IsHintAction() && m_args.size() >= 2)
        return eCommandCode::NotExecuted;
    // m_processing is already set when a waiting call resumes, so the base class finishes it and
    // the state is not called a second time. CheckArguments stands last because it may log, and
    // only a fresh call should.
    if (GetActionKind() != eCommandAction::Call || m_processing || !CheckArguments(1))
        return cCommand::Run(reported);
    // The state's own answer stands for the call, unless it waits: then
    // the call resumes (processing) once the state has ended, and is done.
    const sCallRun run = RunCalledState(*this, GetArgument(0), reported);
    if (!run.called)
        return cCommand::Run(reported);
    if (run.code == eCommandCode::Wait)
        m_processing = true;
    return run.code;
}

void cCommandCmd::OnUnbind() {
    // A hover kept across the unbinding would make a later "mouse_over" update report a
    // "mouse_leave" for it.
    m_state.m_hovering = false;
}

bool cCommandCmd::IsFinished() {
    // Without a forms manager the form counts as gone, so the command cannot wait forever.
    if (GetActionKind() == eCommandAction::RunForm) {
        FormsManager* forms = GetScreenForms();
        return !forms || !forms->IsFormOnTop(GetArgument(0));
    }
    if (GetActionKind() == eCommandAction::AskNeedHelp && m_state.m_askShown) {
        FormsManager* forms = GetScreenForms();
        return !forms || !forms->IsFormOpen(kAskNeedHelpForm);
    }
    return cCommand::IsFinished();
}

void cCommandCmd::Start() {
    m_result.clear();
    // Set before the checks, so each early return below leaves "not executed" for Update to find.
    m_state.m_status = eCommandCode::NotExecuted;
    // A name that is no action is not executed, without a word; missing
    // arguments are logged once and the action is not executed either.
    if (!m_entry || !CheckArguments(m_entry->needed))
        return;
    // An entry without a start function goes straight to Done; one whose start answers false, such
    // as "enable_mouse" without a value, stays not executed.
    if (m_entry->start && !m_entry->start(*this, FindScriptLocation(*this)))
        return;
    m_state.m_status = eCommandCode::Done;
}

eCommandCode cCommandCmd::Update() {
    // Checked again because a command resumed from a save gets here without Start. An unknown name
    // needs 0 arguments, passes, and answers with m_status.
    if (!CheckArguments(m_entry ? m_entry->needed : 0))
        return eCommandCode::NotExecuted;
    return m_entry && m_entry->update ? m_entry->update(*this) : m_state.m_status;
}

cCommandCmd::~cCommandCmd() {
    // The card's "on_delete" handler holds a reference to m_state, so it has to be detached before
    // that member is destroyed.
    ForgetFakeWindow(m_state);
}

void cCommandCmd::CollectHints(cHintNode& node) {
    const sHintContext& context = GetHintContext();
    const eCommandAction kind = GetActionKind();
    if (kind == eCommandAction::Call) {
        CollectCalledStateHints(*this, GetArgument(0), node);
        return;
    }
    if (kind == eCommandAction::MouseCheck) {
        // Only the branch the held item opens now is a step.
        CollectBranchHints(node, CheckSelectedItem(*this));
        return;
    }
    if (IsCursorAction()) {
        // The children's hints go beside the cursor node, not under it.
        node.AppendChild(eHintKind::Cursor, GetCursorName(), {}, {}, cVector3());
        CollectChildrenHints(node);
        return;
    }
    if (IsHintAction()) {
        // The values decide the node: none gives a custom hint, "use" alone a Use hint without a
        // target, and "use" with "door" a Use hint for "door" that also carries the context's
        // item.
        cHintNode* hint = nullptr;
        if (m_args.empty())
            hint = &node.AppendChild(eHintKind::Custom, {}, {}, {}, context.m_position);
        else if (m_args.size() == 1)
            hint = &node.AppendChild(m_hintKind, {}, {}, {}, context.m_position);
        else
            hint = &node.AppendChild(m_hintKind, GetArgument(1), {}, context.m_item, context.m_position);
        AddActionNode(*hint);
        return;
    }
    if (kind == eCommandAction::Take) {
        // Taking what the player already holds is no step left to hint at.
        const std::string& object = GetArgument(0);
        // Returning here also leaves out the children's hints, so this branch adds nothing to the
        // search.
        if (object.empty() || object == GetSelectedItemName(*this))
            return;
        CollectChildrenHints(node.AppendChild(eHintKind::TakeAndApply, object, {}, {}, context.m_position));
        return;
    }
    // These add no node of their own; the children's hints attach directly to the caller's node.
    if (IsStopHint() || IsHintTransparent()) {
        CollectChildrenHints(node);
        return;
    }
    AddActionNode(node);
}

const char* cSpecialCmd::Keyword() {
    // Separate from the base class's static, which holds the other keyword.
    static const char* const keyword = FactoryKeyword("special");
    return keyword;
}

void cSpecialCmd::Start() {
    if (!m_warned) {
        m_warned = true;
        LOG_WARNING("Spec command is deprecated, use Command instead");
    }
    cCommandCmd::Start();
}
