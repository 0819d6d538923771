// The actions of "command" that watch the pointer: a run of presses on one
// object and the pointer resting over one.

#include "engine/scene/GameObject.h"
#include "game/commands/CommandActionState.h"
#include "game/commands/CommandActions.h"
#include "game/commands/CommandCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/state/LocationRecord.h"

eCommandCode UpdateClick(cCommandCmd& command) {
    // The location's time (kept in its record) rather than the clock, so a
    // pause in the in-game menu does not break a run of presses.
    sCommandActionState& state = command.GetActionState();
    const LocationFormProfile* record = FindLocationRecord(command);
    const double now = record ? record->m_time : 0.0;
    if (now - state.m_lastClickTime > command.GetClickWindow()) {
        state.m_lastClickTime = now;
        state.m_clickCount = 0;
    }
    cLocationForm* location = FindScriptLocation(command);
    cScriptHost* host = command.GetHost();
    const std::string clicked = location ? location->GetLogic().GetClickPath()
                                : host   ? host->GetClickedPath()
                                         : std::string();
    if (clicked.empty())
        return eCommandCode::NotExecuted;
    state.m_lastClickTime = now;
    if (clicked != command.GetArgument(0)) {
        // A press on another object starts the count again.
        state.m_clickCount = 0;
        return eCommandCode::NotExecuted;
    }
    // Counted out, every further quick press on the object succeeds too.
    return ++state.m_clickCount >= command.GetClicksNeeded() ? eCommandCode::Done : eCommandCode::NotExecuted;
}

eCommandCode UpdateMouseOver(cCommandCmd& command) {
    sCommandActionState& state = command.GetActionState();
    cGameObject* object = FindLocationObject(command, command.GetArgument(0));
    if (object && IsClickEnabled(object) && object->HitTestOwnModel() &&
        !GetRole<cScreenFlowRole>().IsLogicBlocked()) {
        state.m_hovering = true;
        return eCommandCode::Done;
    }
    if (!state.m_hovering)
        return eCommandCode::NotExecuted;
    state.m_hovering = false;
    command.SetResult("mouse_leave");
    return eCommandCode::Done;
}

eCommandCode UpdateMouseLeave(cCommandCmd&) {
    // Only a name for the branch "mouse_over" takes when the pointer leaves.
    return eCommandCode::NotExecuted;
}
