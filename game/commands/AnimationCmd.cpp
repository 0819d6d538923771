/*
 * Turns animation items into commands in a location's record. ParseItem stores each item
 * unexpanded, and Start resolves its variables and object and writes the matching record commands.
 * Update is done at once, so the script moves on while the animations run. IsFinished looks at the
 * scene's animators instead, for those who wait for the end.
 */
#include "game/commands/AnimationCmd.h"

#include "engine/resources/Xml.h"
#include "engine/scene/GameObject.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/LocationForm.h"
#include "game/script/HintNode.h"
#include "game/script/ObjectRef.h"
#include "game/state/LocationRecord.h"

namespace {

// An item needs its action and its animation; the object may be left out.
constexpr size_t kNeededArguments = 2;

}  // namespace

// The comparison is exact and case-sensitive; an empty or misspelt action becomes Stop, without a
// message.
eAnimationAction ParseAnimationAction(const std::string& text) {
    if (text == "start")
        return eAnimationAction::Start;
    if (text == "finish")
        return eAnimationAction::Finish;
    if (text == "loop")
        return eAnimationAction::Loop;
    return eAnimationAction::Stop;
}

const char* cAnimationCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("animation");
    return keyword;
}

bool cAnimationCmd::ParseItem(const cXmlNode& item) {
    sAnimationItem entry;
    const cXmlNode* attribute = item.GetFirstAttribute();
    // The count rises with each attribute read and stops at 3; further attributes are ignored.
    // action="loop" animation="sleep" object="cat" gives 3, and without the object it is 2, which
    // is still enough.
    for (; attribute && entry.m_argumentCount < 3;
         attribute = attribute->GetNext(), ++entry.m_argumentCount) {
        switch (entry.m_argumentCount) {
        case 0:
            entry.m_action = ParseAnimationAction(std::string(attribute->GetValue()));
            break;
        case 1:
            entry.m_animation = attribute->GetValue();
            break;
        default:
            entry.m_object = attribute->GetValue();
            break;
        }
    }
    // An item that is too short is stored too; Start is what refuses it.
    m_items.push_back(std::move(entry));
    return true;
}

void cAnimationCmd::Start() {
    for (const sAnimationItem& item : m_items) {
        if (!HasArguments(item.m_argumentCount, kNeededArguments, "animation item"))
            continue;
        const std::string animation = ExpandValue(item.m_animation);
        const cObjectRef ref = MakeObjectRef(ExpandValue(item.m_object));
        LocationFormProfile* record = ref.m_record;
        if (!record)
            continue;
        switch (item.m_action) {
        case eAnimationAction::Start:
            record->AddCommand(eRecordCode::Play, ref.m_rest, animation);
            break;
        case eAnimationAction::Finish:
            // Only the looping is switched off, with no pause, so the animation plays on to its
            // end.
            record->AddCommand(eRecordCode::Loop, ref.m_rest, animation, "false");
            break;
        case eAnimationAction::Stop:
            record->AddCommand(eRecordCode::Pause, ref.m_rest, animation);
            break;
        case eAnimationAction::Loop:
            // Two commands are needed: Loop only sets whether the animation repeats, and Play is
            // what starts it.
            record->AddCommand(eRecordCode::Loop, ref.m_rest, animation, "true");
            record->AddCommand(eRecordCode::Play, ref.m_rest, animation);
            break;
        }
    }
}

bool cAnimationCmd::IsFinished() {
    cLocationForm* location = FindScriptLocation(*this);
    cScriptHost* host = GetHost();
    // Without a host there is no scene to ask, so the command counts as finished and cannot hold
    // up a waiting script.
    if (!host)
        return true;
    for (const sAnimationItem& item : m_items) {
        // Expanded again at each call, so a variable changed since Start makes this look at the
        // new object or animation.
        const std::string path = ExpandValue(item.m_object);
        cGameObject* object = nullptr;
        if (location)
            object = path.empty() ? location : location->FindObject(path);
        else
            object = host->FindSceneObject(path);
        // An object that is not in the scene counts as ended.
        if (!object)
            continue;
        // A looping animation never ends: nothing waits for it.
        const std::string animation = ExpandValue(item.m_animation);
        const cVisualAnimator& visual = object->GetVisualAnimator();
        const cKeyframeAnimator& keyframes = object->GetKeyframeAnimator();
        // The name may belong to either animator, so both are asked; one running animation that
        // does not loop is enough to keep waiting.
        if ((visual.IsPlaying(animation) && !visual.IsLoopedPlaying(animation)) ||
            (keyframes.IsPlaying(animation) && !keyframes.IsLoopedClip(animation)))
            return false;
    }
    return true;
}

void cAnimationCmd::CollectHints(cHintNode& node) {
    const sHintContext& context = GetHintContext();
    cHintNode& animation =
        node.AppendChild(eHintKind::Animation, context.m_target, {}, context.m_item, context.m_position);
    CollectChildrenHints(animation);
}

// Lists the names as written in the script, with variables not expanded and a comma after each:
// two items give "(sleep,blink,)".
void cAnimationCmd::Describe(std::string& text) {
    cCommand::Describe(text);
    text += '(';
    for (const sAnimationItem& item : m_items) {
        text += item.m_animation;
        text += ',';
    }
    text += ')';
}
