/*
 * Reads a destination and its options, asks the screen flow role to switch there, and plays a
 * sound once the switch is accepted. The order in Start matters: the leaving flag and the sound
 * both depend on that acceptance. For the hint search the command reports the step as a node
 * instead of walking.
 */
#include "game/commands/LocationCmd.h"

#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/commands/EnclosingCommands.h"
#include "game/commands/ScriptSound.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/script/HintNode.h"

namespace {

constexpr const char* kNoSound = "no_sound";
// The toy vault plays its own arrival; steps would run into it.
constexpr const char* kSilentDestination = "toyvault";
constexpr const char* kDefaultCursor = "down";

}  // namespace

const char* cLocationCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("location");
    return keyword;
}

bool cLocationCmd::ParseItem(const cXmlNode& item) {
    const std::string name = GetXmlAttribute(&item, "name", "");
    // The two option names are taken first, so a location of either name cannot be written
    // directly as the destination.
    if (name == "exit_to_root") {
        m_exitToRoot = true;
    } else if (name == "with_sound") {
        // An empty or absent "arg" leaves the sound empty, which ChooseSound treats as not given.
        m_sound = GetXmlAttribute(&item, "arg", "");
    } else if (!name.empty()) {
        // Target and argument are replaced together, so a later destination without "arg" also
        // clears the earlier argument.
        m_target = name;
        m_arg = GetXmlAttribute(&item, "arg", "");
    }
    return true;
}

std::string cLocationCmd::ChooseSound() const {
    if (!m_sound.empty())
        return m_sound;
    // Set beforehand because the search leaves the name alone when it finds nothing. A cursor
    // action that names no cursor gives an empty name, which differs from "down" and so picks the
    // indoor steps.
    std::string cursor = kDefaultCursor;
    FindEnclosingCursor(*this, cursor);
    return cursor == kDefaultCursor ? "footsteps_outdoors" : "footsteps_indoors";
}

void cLocationCmd::Start() {
    const std::string destination = ExpandValue(m_target);
    if (destination.empty()) {
        LOG_ERROR("script: 'location' in location '%s' names no destination ('%s'); nothing switched",
                  GetLocationName().c_str(), m_target.c_str());
        return;
    }
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    // A refused switch leaves the location as it was: no steps, the
    // close-ups stay open. The screen has logged why.
    if (!flow.SwitchLocation(destination, m_arg, m_exitToRoot))
        return;
    // Leaving to the root closes the close-ups of the location on top.
    if (cLocationForm* top = flow.GetTopLocation())
        top->SetLeaving(m_exitToRoot);
    const std::string sound = ChooseSound();
    // Compares the expanded name, so a variable that leads to the silent destination counts too;
    // there even a "with_sound" is not played.
    if (sound != kNoSound && destination != kSilentDestination)
        PlayScriptSound(sound);
}

void cLocationCmd::CollectHints(cHintNode& node) {
    const sHintContext& context = GetHintContext();
    // The pass-through node is added before the switch node and beside it; the children report
    // into the switch node.
    if (IsInsideHintSearchOnly(*this))
        node.AppendChild(eHintKind::PassThrough, context.m_target, {}, {}, context.m_position);
    // The target is expanded at each collection, so the node carries the destination the variable
    // names at that moment.
    cHintNode& step = node.AppendChild(eHintKind::SwitchLocation, context.m_target, {}, ExpandValue(m_target),
                                       context.m_position);
    CollectChildrenHints(step);
}
