/*
 * Runs the items of a hidden-object list against the profile, the location records and the scene.
 * Parsing already notes whether the command opens or closes a list, and Start, Update and
 * CollectHints branch on those flags. Start shows the objects and fills the record kept under the
 * root location's name; Update does the closing, since that may have to wait over several calls.
 */
#include "game/commands/IspyCmd.h"

#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/IspyListsRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/panel/GamePanel.h"
#include "game/panel/IspyItemVisual.h"
#include "game/script/HintNode.h"
#include "game/state/GameProfile.h"
#include "game/state/LocationRecord.h"

namespace {

const char* const kDefaultControlType = "text";

}  // namespace

const char* cIspyCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("ispy");
    return keyword;
}

bool cIspyCmd::ParseItem(const cXmlNode& item) {
    cItemListCommand::ParseItem(item);
    // The base class has just appended this item, so the list cannot be empty here.
    const sItem& parsed = m_items.back();
    if (parsed.name == "enable") {
        m_opens = true;
        if (parsed.HasValue()) {
            m_controlType = parsed.GetFirstValue();
        } else {
            LOG_ERROR("ispy: \"enable\" names no control type; the list shows as \"%s\"",
                      kDefaultControlType);
            m_controlType = kDefaultControlType;
        }
    } else if (parsed.name == "disable") {
        m_closes = true;
    }
    return true;
}

void cIspyCmd::ShowObjects(cLocationForm& location, const sItem& item, cIspyRecord* record,
                           bool interactive) {
    // The attribute values are the object names and the keys are ignored: a="cup" b="key" handles
    // "cup", then "key".
    for (const auto& attribute : item.attributes) {
        const std::string& name = attribute.second;
        cIspyItemVisual visual;
        // A name that finds no visual is skipped whole: nothing is recorded, listed or shown for
        // it.
        if (!FindISpy(location, name, visual))
            continue;
        cLocationForm* holder = visual.GetLocation();
        if (!holder)
            continue;
        std::string path;
        LocationFormProfile* holderRecord = holder->GetRecord();
        // The path is the object's place within the location that holds it, which need not be the
        // script's own. Without a record or a path the object is still listed and shown.
        if (holderRecord && holder->GetPath(visual.GetObject(), path))
            holderRecord->AddBoolCommand(eRecordCode::ClickEnable, path, true);
        if (record) {
            sIspyObject& entry = record->m_objects[name];
            // Naming an object again resets its entry to the defaults before the fields are filled
            // in.
            entry = sIspyObject{};
            entry.interactive = interactive;
            entry.locationName = GetLocationName();
        }
        visual.Show();
    }
}

void cIspyCmd::Start() {
    // Update hands this result on when the command has no "disable"; without a root location it
    // becomes NotExecuted.
    m_runResult = eCommandCode::Done;
    cLocationForm* location = FindScriptLocation(*this);
    cLocationForm* root = location ? location->GetRootLocation() : nullptr;
    if (!root) {
        m_runResult = eCommandCode::NotExecuted;
        return;
    }
    cGameProfile* profile = GetScriptProfile();
    // Null when the list has not been started or there is no profile; the items below cope with
    // both.
    cIspyRecord* record = profile ? profile->FindIspy(root->GetName()) : nullptr;
    for (const sItem& item : m_items) {
        if (item.name == "item") {
            ShowObjects(*location, item, nullptr, false);
        } else if (item.name == "add_item" || item.name == "add_interactive") {
            // Without a list the objects are only shown and armed.
            ShowObjects(*location, item, record, item.name == "add_interactive");
        } else if (item.name == "enable") {
            // An existing record is kept, so a second "enable" does not start the list over. The
            // new one goes into the local pointer, which is how later "add_" items come to be
            // listed.
            if (!record && profile)
                record = &profile->AddIspyRecord(root->GetName(), m_controlType);
        }
    }
    if (!m_closes)
        GetRole<cIspyListsRole>().StartList(root, true);
}

eCommandCode cIspyCmd::Update() {
    if (!m_closes)
        return m_runResult;
    // The list closes once the panel's end effect is well under way.
    const cGamePanel* panel = GetGamePanel();
    // With the effect playing, a progress of 0.2 waits and 0.3 goes on; without a panel or a
    // running effect there is no wait.
    if (panel && panel->IsEndEffectPlaying() && panel->GetEndEffectProgress() < kCloseAfterEffect)
        return eCommandCode::Wait;
    if (cGameProfile* profile = GetScriptProfile())
        profile->SetIspyFinished(GetLocationName());
    if (cLocationForm* location = FindScriptLocation(*this))
        GetRole<cIspyListsRole>().StartList(location, true);
    return eCommandCode::Done;
}

void cIspyCmd::CollectHints(cHintNode& node) {
    // A command that opens no list is reported as a plain action; an opening one groups its
    // children's reports under a list node.
    if (!m_opens) {
        AddActionNode(node);
        return;
    }
    const sHintContext& context = GetHintContext();
    cHintNode& list =
        node.AppendChild(eHintKind::Ispy, context.m_target, {}, context.m_item, context.m_position);
    CollectChildrenHints(list);
}
