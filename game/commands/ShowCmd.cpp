/*
 * Shows or hides the named objects, with m_show choosing the direction. Start resolves each name
 * afresh and passes it through Apply, which either starts a fade on a visible location form or
 * writes the end state at once. A started fade returns early for location objects, since the delay
 * manager records the result; the other paths reach the record writes at the end. IsFinished
 * resolves the names again and looks at the objects' actual alpha.
 */
#include "game/commands/ShowCmd.h"

#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "engine/scene/GameObject.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/DelayManager.h"
#include "game/logic/LocationForm.h"
#include "game/script/HintNode.h"
#include "game/script/ObjectRef.h"
#include "game/state/LocationRecord.h"

namespace {

// "c_" alone is a name like any other, not a prefix.
bool HasPrefix(const std::string& name, const char* prefix) {
    // The size test asks for at least one character after the two of the prefix, so "c_a" passes
    // and "c_" does not.
    return name.size() > 2 && name.compare(0, 2, prefix) == 0;
}

// The delay manager reads a negative duration as its default fade.
constexpr float kDefaultFade = -1.0f;

}  // namespace

const char* cShowCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("show");
    return keyword;
}

bool cShowCmd::ParseItem(const cXmlNode& item) {
    std::string name = GetXmlAttribute(&item, "name", "");
    if (m_fadeMode != eFadeMode::Unset) {
        m_names.push_back(std::move(name));
        return true;
    }
    if (name == "fade") {
        // A fade without its time means nothing.
        const std::string seconds = GetXmlAttribute(&item, "arg", "");
        // With no time given the mode stays Unset, so later items are still checked for keywords.
        if (!seconds.empty()) {
            m_fadeMode = eFadeMode::Timed;
            m_fadeTime = ReadLeadingFloat(seconds);
        }
    } else if (name == "nofade") {
        m_fadeMode = eFadeMode::NoFade;
    } else if (name == "dont_enable" || name == "dont_disable") {
        m_setClickEnable = false;
    } else {
        m_names.push_back(std::move(name));
    }
    return true;
}

cGameObject* cShowCmd::FindNamedObject(const std::string& name) const {
    return MakeObjectRef(ExpandValue(name)).m_object;
}

void cShowCmd::Apply(const std::string& name) {
    const cObjectRef ref = MakeObjectRef(ExpandValue(name));
    cGameObject* object = ref.m_object;
    LocationFormProfile* record = ref.m_record;
    const std::string& path = ref.m_rest;
    const bool direct = ref.m_outsideLocation;
    // Only a location form on screen has a delay manager to fade with.
    cLocationForm* form = AsLocationForm(ref.m_form);
    // An object without a visible form skips the fade, and its end state goes straight to the
    // record.
    const bool fadeable = form && form->GetProperties().IsVisibleInTree();
    const bool isC = HasPrefix(path, "c_");
    const bool isP = HasPrefix(path, "p_");
    const char* flag = m_show ? "true" : "false";

    // This comes before the fade branch because that branch may return. A plain location object
    // such as "door" keeps its click-enable.
    if (m_setClickEnable && (isC || isP || direct) && record)
        record->AddCommand(eRecordCode::ClickEnable, path, flag);

    if (object && fadeable) {
        eFadeMode mode = m_fadeMode;
        if (mode == eFadeMode::Unset)
            mode = isC ? eFadeMode::NoFade : eFadeMode::Timed;
        if (mode == eFadeMode::NoFade) {
            // The manager completes the object's fade first, and then the final state is recorded
            // below.
            form->GetDelayManager().Complete(object);
        } else {
            // The command's own mode is tested here, not the local one: an Unset command that
            // chose to fade has m_fadeTime 0 and must pass -1 to get the default duration.
            const float seconds = m_fadeMode == eFadeMode::Timed ? m_fadeTime : kDefaultFade;
            form->GetDelayManager().Fade(object, m_show, false, seconds);
            // The fade records the final state when it ends.
            if (!direct)
                return;
        }
    }
    if (record) {
        record->AddCommand(eRecordCode::Visible, path, flag);
        record->AddFloatCommand(eRecordCode::Alpha, path, m_show ? 1.0f : 0.0f);
    }
    if (direct && object)
        object->GetProperties().SetVisible(m_show);
}

void cShowCmd::Start() {
    for (const std::string& name : m_names)
        Apply(name);
}

bool cShowCmd::IsFinished() {
    for (const std::string& name : m_names) {
        cGameObject* object = FindNamedObject(name);
        // The small margin absorbs float rounding: alpha 0.99995 counts as opaque, while 0.99
        // still waits. A name with no object does not hold the command up.
        if (object && object->GetTransform().GetWorldColor().a + 0.0001f < 1.0f)
            return false;
    }
    return true;
}

void cShowCmd::CollectHints(cHintNode& node) {
    if (m_fadeMode != eFadeMode::NoFade) {
        const sHintContext& context = GetHintContext();
        node.AppendChild(eHintKind::Action, {}, {}, context.m_item, context.m_position);
    }
    // The node just appended, or with no fade the last one the caller had.
    const size_t count = node.GetChildCount();
    // Children hang below the action node when one was added, so their hints come after the
    // showing; with no children in the node, they go into the node itself.
    CollectChildrenHints(count > 0 ? node.GetChildren()[count - 1] : node);
}

void cShowCmd::Describe(std::string& text) {
    cCommand::Describe(text);
    text += '(';
    for (const std::string& name : m_names) {
        text += name;
        text += ',';
    }
    text += ')';
}
