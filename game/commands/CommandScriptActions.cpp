// The actions of "command" on the script's world: events, variables, object
// properties, the last clicked object and the script's threads.

#include "core/NumberText.h"
#include "engine/scene/GameObject.h"
#include "game/commands/CommandActions.h"
#include "game/commands/CommandCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/script/ObjectRef.h"
#include "game/script/ScenarioManager.h"
#include "game/state/GameProfile.h"
#include "game/state/LocationRecord.h"

namespace {

// A variable named by an action's argument: a leading "#" is allowed.
std::string ActionVariableName(const std::string& argument) {
    return !argument.empty() && argument.front() == '#' ? argument.substr(1) : argument;
}

// The event goes to the script's location (its record without a form).
void RaiseLocalEvent(const cCommand& command, const std::string& event) {
    if (cLocationForm* location = FindScriptLocation(command)) {
        location->GetLogic().RaiseEvent(event);
        return;
    }
    // No location form (the headless runner): the record still gets the
    // event, read against the script's location as the logic would, and is
    // made for it when the location has none yet.
    const cObjectRef ref = command.MakeObjectRef(event);
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetLocationProfile(ref.m_scope).AddEvent(ref.m_rest);
}

// "inc" and "dec".
eCommandCode AddToVariable(const cCommandCmd& command, int delta) {
    const std::string name = ActionVariableName(command.GetArgument(0));
    std::string value;
    command.GetVariable(name, value);
    command.SetVariable(name, std::to_string(ReadLeadingInt(value) + delta));
    return eCommandCode::Done;
}

}  // namespace

bool StartEvent(cCommandCmd& command, cLocationForm* location) {
    const std::string& event = command.GetArgument(0);
    if (command.GetArguments().size() < 2) {
        RaiseLocalEvent(command, event);
        return true;
    }
    // The event goes to the location that holds the object: a close-up's
    // script may wake something in the location below it.
    cGameObject* object = location ? location->FindObject(command.GetArgument(1)) : nullptr;
    if (!object)
        return true;
    GameMainForm* game = GetGameMainForm();
    cLocationForm* holder = game ? game->FindLocationOf(object) : FindLocationForm(object);
    if (holder)
        holder->GetLogic().RaiseEvent(event);
    return true;
}

bool StartFlyStart(cCommandCmd& command, cLocationForm* location) {
    if (!location)
        return true;
    cGameObject* object =
        command.GetArguments().empty() ? nullptr : command.MakeObjectRef(command.GetArgument(0)).m_object;
    location->GetLogic().SetLastClicked(object);
    return true;
}

bool StartExitToRoot(cCommandCmd& command, cLocationForm* location) {
    if (location)
        location->SetExitToRoot(command.GetArgument(0) == "1" || command.GetArgument(0) == "true");
    return true;
}

eCommandCode UpdateOutput(cCommandCmd& command) {
    if (cGameObject* object = FindLocationObject(command, command.GetArgument(0))) {
        std::string value;
        command.GetVariable(ActionVariableName(command.GetArgument(1)), value);
        object->GetProperties().SetByName("text", value);
    }
    return eCommandCode::Done;
}

eCommandCode UpdateInc(cCommandCmd& command) {
    return AddToVariable(command, 1);
}

eCommandCode UpdateDec(cCommandCmd& command) {
    return AddToVariable(command, -1);
}

eCommandCode UpdateSetVar(cCommandCmd& command) {
    if (cGameObject* object = FindLocationObject(command, command.GetArgument(0)))
        object->GetProperties().SetByName(command.GetArgument(1), command.GetArgument(2));
    return eCommandCode::Done;
}

eCommandCode UpdateSetEvent(cCommandCmd& command) {
    RaiseLocalEvent(command, command.ExpandValue(command.GetArgument(0)));
    // Not executed, so the state's next command runs in the same pass.
    return eCommandCode::NotExecuted;
}

eCommandCode UpdateCall(cCommandCmd&) {
    // Reached after the called state ended, or when nothing could be called
    // (then the children run, as after a call of a missing state).
    return eCommandCode::Done;
}

eCommandCode UpdateAbort(cCommandCmd& command) {
    if (cScenarioManager* manager = command.GetManager())
        manager->AbortOtherThreads();
    return eCommandCode::Done;
}
