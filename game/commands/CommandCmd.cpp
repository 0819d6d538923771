#include "game/commands/CommandCmd.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/SelectableObjects.h"
#include "game/script/ObjectRef.h"
#include "game/state/LocationRecord.h"

#include <string_view>

namespace {

struct sActionName {
    std::string_view name;
    eCommandAction action;
};

constexpr sActionName kActions[] = {
    {"show_panel", eCommandAction::ShowPanel},
    {"hide_panel", eCommandAction::HidePanel},
    {"finish_game", eCommandAction::FinishGame},
    {"back_mmenu", eCommandAction::BackMainMenu},
    {"event", eCommandAction::Event},
    {"fly_start", eCommandAction::FlyStart},
    {"comics", eCommandAction::Comics},
    {"movie", eCommandAction::Movie},
    {"add_to_cursor", eCommandAction::AddToCursor},
    {"remove_cursor", eCommandAction::RemoveCursor},
    {"enable_mouse", eCommandAction::EnableMouse},
    {"clear_inventory_cursor", eCommandAction::ClearInventoryCursor},
    {"combine", eCommandAction::Combine},
    {"exit_to_root", eCommandAction::ExitToRoot},
    {"cursor", eCommandAction::Cursor},
    {"hint", eCommandAction::Hint},
    {"stop_hint", eCommandAction::StopHint},
    {"fake_window", eCommandAction::FakeWindow},
    {"play_movie", eCommandAction::PlayMovie},
    {"output", eCommandAction::Output},
    {"select", eCommandAction::Select},
    {"dont_drop", eCommandAction::DontDrop},
    {"take", eCommandAction::Take},
    {"inc", eCommandAction::Inc},
    {"dec", eCommandAction::Dec},
    {"run_form", eCommandAction::RunForm},
    {"stop_form", eCommandAction::StopForm},
    {"set_var", eCommandAction::SetVar},
    {"set_event", eCommandAction::SetEvent},
    {"click", eCommandAction::Click},
    {"mouse_check", eCommandAction::MouseCheck},
    {"mouse_over", eCommandAction::MouseOver},
    {"mouse_leave", eCommandAction::MouseLeave},
    {"call", eCommandAction::Call},
    {"abort", eCommandAction::Abort},
    {"ask_need_help", eCommandAction::AskNeedHelp},
    {"help", eCommandAction::Help},
};

struct sHintKindName {
    std::string_view name;
    eHintKind kind;
};

constexpr sHintKindName kHintKinds[] = {
    {"use", eHintKind::Use},          {"location", eHintKind::SwitchLocation},
    {"kp", eHintKind::OpenSubLocAny}, {"ispy", eHintKind::Ispy},
    {"fake", eHintKind::FakeHint},    {"disable_active", eHintKind::DisableActive},
};

// Actions that show the panel or only watch the mouse are no step of a
// solution: the hint search looks straight through them.
bool IsHintTransparentAction(eCommandAction action) {
    switch (action) {
    case eCommandAction::ShowPanel:
    case eCommandAction::HidePanel:
    case eCommandAction::ExitToRoot:
    case eCommandAction::MouseCheck:
    case eCommandAction::MouseOver:
    case eCommandAction::MouseLeave:
        return true;
    default:
        return false;
    }
}

}  // namespace

const char* cCommandCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("command");
    return keyword;
}

eCommandAction cCommandCmd::FindAction(const std::string& name) {
    for (const sActionName& entry : kActions) {
        if (entry.name == name)
            return entry.action;
    }
    return eCommandAction::Unknown;
}

bool cCommandCmd::IsBuilt(eCommandAction action) {
    switch (action) {
    case eCommandAction::ShowPanel:
    case eCommandAction::HidePanel:
    case eCommandAction::Event:
    case eCommandAction::FlyStart:
    case eCommandAction::EnableMouse:
    case eCommandAction::Combine:
    case eCommandAction::Cursor:
    case eCommandAction::Hint:
    case eCommandAction::StopHint:
    case eCommandAction::Select:
    case eCommandAction::DontDrop:
    case eCommandAction::Take:
    case eCommandAction::MouseLeave:
    case eCommandAction::AddToCursor:
    case eCommandAction::RemoveCursor:
        return true;
    default:
        return false;
    }
}

const std::string& cCommandCmd::GetArgument(size_t index) const {
    static const std::string kNone;
    return index < m_args.size() ? m_args[index].second : kNone;
}

bool cCommandCmd::ParseItem(const cXmlNode& item) {
    // A later item replaces the action wholly.
    m_action.clear();
    m_args.clear();
    m_hintAction = false;
    m_stopHint = false;
    m_cursorAction = false;
    m_cursorName.clear();
    m_hintKind = eHintKind::None;
    for (const cXmlNode* attribute = item.GetFirstAttribute(); attribute; attribute = attribute->GetNext()) {
        if (attribute->GetName() == "name")
            m_action = attribute->GetValue();
        else
            m_args.emplace_back(attribute->GetName(), attribute->GetValue());
    }
    m_kind = FindAction(m_action);
    m_hintTransparent = IsHintTransparentAction(m_kind);
    switch (m_kind) {
    case eCommandAction::Click:
        m_clickWindow = ReadLeadingFloat(GetArgument(2));
        m_clicksNeeded = ReadLeadingInt(GetArgument(1));
        break;
    case eCommandAction::Hint: {
        m_hintAction = true;
        m_hintKind = eHintKind::Custom;
        const std::string& kind = GetArgument(0);
        for (const sHintKindName& entry : kHintKinds) {
            if (entry.name == kind)
                m_hintKind = entry.kind;
        }
        break;
    }
    case eCommandAction::StopHint:
        m_stopHint = true;
        break;
    case eCommandAction::Cursor:
        m_cursorAction = true;
        m_cursorName = GetArgument(0);
        break;
    default:
        break;
    }
    return true;
}

eCommandCode cCommandCmd::Run(cCommand*& reported) {
    if (m_kind == eCommandAction::Hint && m_args.size() >= 2)
        return eCommandCode::NotExecuted;
    return cCommand::Run(reported);
}

void cCommandCmd::Start() {
    m_result.clear();
    m_status = eCommandCode::NotExecuted;
    if (m_kind == eCommandAction::Unknown)
        return;
    if (!IsBuilt(m_kind)) {
        if (!m_reportedMissing) {
            m_reportedMissing = true;
            LOG_WARNING("script: command action \"%s\" in location '%s' is not available in this build",
                        m_action.c_str(), GetLocationName().c_str());
        }
        return;
    }
    switch (m_kind) {
    case eCommandAction::ShowPanel:
    case eCommandAction::HidePanel:
        if (GameMainForm* game = GetGameMainForm())
            game->SetPanelVisible(m_kind == eCommandAction::ShowPanel, false);
        m_status = eCommandCode::Done;
        break;
    case eCommandAction::Event:
        if (!HasArguments(m_args.size(), 1, "event"))
            return;
        RaiseEvent();
        m_status = eCommandCode::Done;
        break;
    case eCommandAction::FlyStart:
        SetLastClicked();
        m_status = eCommandCode::Done;
        break;
    case eCommandAction::EnableMouse: {
        // Without a value the script asked nothing: not executed.
        if (m_args.empty())
            return;
        const std::string& show = GetArgument(0);
        if (show == "true" || show == "false")
            GetRole<cCursorRole>().ShowSystemCursor(show == "true");
        m_status = eCommandCode::Done;
        break;
    }
    case eCommandAction::Combine: {
        // The first part names the result: a list without one combines nothing.
        if (!HasArguments(m_args.size(), 1, "combine"))
            return;
        std::vector<std::string> parts;
        parts.reserve(m_args.size());
        for (const auto& argument : m_args)
            parts.push_back(argument.second);
        GetRole<cInventoryRole>().CombineItems(parts);
        m_status = eCommandCode::Done;
        break;
    }
    case eCommandAction::AddToCursor:
    case eCommandAction::RemoveCursor:
        if (cLocationForm* location = FindScriptLocation(*this)) {
            if (m_kind == eCommandAction::AddToCursor)
                location->AddActiveArea(GetArgument(0));
            else
                location->RemoveActiveArea(GetArgument(0));
        }
        m_status = eCommandCode::Done;
        break;
    case eCommandAction::Cursor:
    case eCommandAction::Hint:
    case eCommandAction::StopHint:
        m_status = eCommandCode::Done;
        break;
    default:
        break;
    }
}

eCommandCode cCommandCmd::Update() {
    switch (m_kind) {
    case eCommandAction::Select:
        if (m_args.empty()) {
            GetRole<cInventoryRole>().ResetSelection();
        } else if (cLocationForm* location = FindScriptLocation(*this)) {
            location->GetLogic().SelectObject(GetArgument(0));
        }
        return eCommandCode::NotExecuted;
    case eCommandAction::DontDrop:
        GetRole<cInventoryRole>().SetClickedThisFrame();
        return eCommandCode::Done;
    case eCommandAction::Take:
        if (cLocationForm* location = FindScriptLocation(*this)) {
            if (m_args.empty())
                location->GetSelectableObjects().ClearSelection();
            else
                location->GetSelectableObjects().Select(GetArgument(0));
        }
        return eCommandCode::NotExecuted;
    case eCommandAction::MouseLeave:
        return eCommandCode::NotExecuted;
    default:
        return m_status;
    }
}

void cCommandCmd::RaiseEvent() {
    const std::string& event = GetArgument(0);
    cLocationForm* location = FindScriptLocation(*this);
    if (m_args.size() >= 2) {
        // The event goes to the location that holds the object: a close-up's
        // script may wake something in the location below it.
        cGameObject* object = location ? location->FindObject(GetArgument(1)) : nullptr;
        if (!object)
            return;
        GameMainForm* game = GetGameMainForm();
        cLocationForm* holder = game ? game->FindLocationOf(object) : FindLocationForm(object);
        if (holder)
            holder->GetLogic().RaiseEvent(event);
        return;
    }
    if (location) {
        location->GetLogic().RaiseEvent(event);
        return;
    }
    // No location form (the headless runner): the record still gets the
    // event, read against the script's location as the logic would.
    cObjectRef ref = MakeObjectRef(event);
    if (ref.m_record)
        ref.m_record->AddEvent(ref.m_rest);
}

void cCommandCmd::SetLastClicked() {
    cLocationForm* location = FindScriptLocation(*this);
    if (!location)
        return;
    cGameObject* object = m_args.empty() ? nullptr : MakeObjectRef(GetArgument(0)).m_object;
    location->GetLogic().SetLastClicked(object);
}

void cCommandCmd::CollectHints(cHintNode& node) {
    const sHintContext& context = GetHintContext();
    if (m_cursorAction) {
        node.AppendChild(eHintKind::Cursor, m_cursorName, {}, {}, cVector3());
        CollectChildrenHints(node);
        return;
    }
    if (m_hintAction) {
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
    if (m_kind == eCommandAction::Take) {
        // Taking what the player already holds is no step left to hint at.
        const std::string& object = GetArgument(0);
        if (object.empty() || object == GetSelectedItemName())
            return;
        CollectChildrenHints(node.AppendChild(eHintKind::TakeAndApply, object, {}, {}, context.m_position));
        return;
    }
    if (m_stopHint || m_hintTransparent) {
        CollectChildrenHints(node);
        return;
    }
    AddActionNode(node);
}

std::string cCommandCmd::GetSelectedItemName() const {
    if (cScriptHost* host = GetHost())
        return host->GetSelectedItem();
    return GetRole<cInventoryRole>().GetSelectedName();
}

const char* cSpecialCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("special");
    return keyword;
}

void cSpecialCmd::Start() {
    LOG_WARNING("Spec command is deprecated, use Command instead");
    cCommandCmd::Start();
}
