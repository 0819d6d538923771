#include "game/commands/ClickCmd.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "engine/scene/GameObject.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/CloseUpFrame.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/script/HintNode.h"
#include "game/script/ObjectRef.h"
#include "game/script/ScenarioManager.h"
#include "game/state/LocationRecord.h"

#include <vector>

namespace {

// Below this world alpha an object counts as invisible to the player.
constexpr float kInvisibleAlpha = 0.0001f;

bool IsAvailableTarget(cGameObject* object) {
    return object && object->IsVisible() && object->GetTransform().GetWorldColor().a > kInvisibleAlpha &&
           IsClickEnabled(object);
}

// The hint context as a click found it; put back when the click is done.
class cSavedHintContext {
public:
    cSavedHintContext() : m_context(GetHintContext()) {
        m_target = m_context.m_target;
        m_item = m_context.m_item;
        m_position = m_context.m_position;
    }
    ~cSavedHintContext() {
        m_context.m_target = m_target;
        m_context.m_item = m_item;
        m_context.m_position = m_position;
    }
    cSavedHintContext(const cSavedHintContext&) = delete;
    cSavedHintContext& operator=(const cSavedHintContext&) = delete;

private:
    sHintContext& m_context;
    std::string m_target;
    std::string m_item;
    cVector3 m_position;
};

}  // namespace

bool cClick::Parse(const cXmlNode& element) {
    std::string name = GetXmlAttribute(&element, "name", "");
    if (!name.empty() && name.front() == '*') {
        name.erase(0, 1);
        m_noHint = true;
    }
    if (!name.empty() && name.front() == '+') {
        name.erase(0, 1);
        m_plain = true;
    }
    m_itemName = std::move(name);
    return cCommand::Parse(element);
}

void cClick::Start() {
    m_result.clear();
}

void cClick::Take(const std::string& path) {
    m_result = path;
    m_lastPath = m_result;
    // The clicks of a state all see the press: the first to take it tells.
    cLocationForm* location = FindScriptLocation(*this);
    if (!location || location->GetLogic().FirstReportOfPress())
        LOG_INFO("Clicked on: %s", m_lastPath.c_str());
}

eCommandCode cClick::Update() {
    cScriptHost* host = GetHost();
    if (!host)
        return eCommandCode::NotExecuted;
    cLocationForm* location = FindScriptLocation(*this);
    // A location's logic knows this frame's press and what lies under the
    // pointer; another host (the headless runner) answers for itself.
    const bool pressed = location ? location->GetLogic().IsPressed() : host->WasPrimaryButtonPressed();
    if (!pressed)
        return eCommandCode::NotExecuted;
    // Over an object that opens a zoom-in the selected item does not matter.
    const bool lens = location && location->GetLogic().IsLensHover();
    const std::string selected = host->GetSelectedItem();
    if (!lens && selected != m_itemName)
        return eCommandCode::NotExecuted;

    const bool hasSelected = location ? GetRole<cInventoryRole>().HasSelectedItem() : !selected.empty();
    const bool atOnce = m_plain || lens || !location || !location->GetParentLocation() ||
                        location->IsIspyLocation() || !hasSelected;
    if (atOnce) {
        Take(location ? location->GetLogic().GetClickPath() : host->GetClickedPath());
    } else {
        // A zoom-in with an item selected: a press on its picture applies
        // the item wherever it lands; outside the picture it closes the
        // zoom-in instead.
        const cCloseUpFrame* frame = location->GetCloseUpFrame();
        if (!frame || frame->IsPointerInside())
            TakeFirstAvailableTarget();
    }
    return m_result.empty() ? eCommandCode::NotExecuted : eCommandCode::Done;
}

void cClick::TakeFirstAvailableTarget() {
    for (const auto& child : m_children) {
        if (child->IsBlocked())
            continue;
        for (const std::string& token : child->GetAcceptedResults()) {
            if (IsAvailableTarget(MakeObjectRef(token).m_object)) {
                Take(token);
                return;
            }
        }
    }
}

void cClick::OnChildRun(cCommand& /*child*/) {
    if (cScenarioManager* manager = GetManager())
        manager->NotePressTaken();
    if (cLocationForm* location = FindScriptLocation(*this))
        location->GetLogic().SetClickConsumed();
}

bool cClick::Save(cStream& stream) const {
    if (!WriteString(stream, m_lastPath)) {
        LOG_ERROR("script: cannot write the last path of a click");
        return false;
    }
    return cCommand::Save(stream);
}

bool cClick::Load(cStream& stream) {
    std::string lastPath;
    if (!ReadPackString(stream, lastPath)) {
        LOG_ERROR("script: the record of a click is cut short before its last path");
        return false;
    }
    m_lastPath = std::move(lastPath);
    return cCommand::Load(stream);
}

void cClick::CollectOnScreen(cCommand& child, const std::string& target, cGameObject* object,
                             cHintNode& node) {
    sHintContext& context = GetHintContext();
    context.m_target = target;
    context.m_position = object->GetTransform().GetWorldMatrix().GetTranslation();
    if (m_noHint)
        return;
    cHintNode reported;
    child.CollectHints(reported);
    if (reported.m_kind == eHintKind::None && reported.GetChildCount() == 0)
        return;
    const eHintKind kind = context.m_item.empty() ? eHintKind::Click : eHintKind::Use;
    cHintNode& click = node.AppendChild(kind, context.m_target, {}, context.m_item, context.m_position);
    if (reported.GetChildCount() > 0) {
        click.AppendChild(eHintKind::None, {}, {}, {}, cVector3()) = reported;
    } else {
        click.AppendChild(eHintKind::DisableHint, context.m_target, {}, context.m_item, context.m_position);
    }
}

void cClick::CollectHints(cHintNode& node) {
    const cSavedHintContext saved;
    sHintContext& context = GetHintContext();
    context.m_item = m_itemName;
    cLocationForm* location = FindScriptLocation(*this);
    std::vector<cGameObject*> objects;
    for (const auto& child : m_children) {
        const std::vector<std::string>& tokens = child->GetAcceptedResults();
        const std::string target = tokens.empty() ? std::string() : tokens.front();
        const cObjectRef ref = MakeObjectRef(target);
        if (ref.m_object) {
            // Every object of that name in the location: a name may stand
            // for several copies of one thing.
            objects.clear();
            if (location)
                location->FindObjectsByName(target, objects);
            else
                objects.push_back(ref.m_object);
            for (cGameObject* object : objects) {
                if (object && IsClickEnabled(object) && object->IsVisible())
                    CollectOnScreen(*child, target, object, node);
            }
            continue;
        }
        // Not on screen: a location the player is in has it unloaded for a
        // reason; elsewhere the record tells whether it would be clickable.
        if (IsLocationOnScreen(GetLocationName()))
            continue;
        const LocationFormProfile* record = ref.m_record;
        if (!record || !record->IsLoggedVisible(ref.m_rest) || !record->IsLoggedClickEnabled(ref.m_rest))
            continue;
        context.m_target = target;
        context.m_position = cVector3();
        if (m_noHint)
            continue;
        const eHintKind kind = context.m_item.empty() ? eHintKind::Click : eHintKind::Use;
        cHintNode& click = node.AppendChild(kind, context.m_target, {}, context.m_item, context.m_position);
        child->CollectHints(click);
    }
}

void cClick::Describe(std::string& text) {
    cCommand::Describe(text);
    text += ' ';
    text += m_itemName;
}
