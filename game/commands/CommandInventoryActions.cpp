// The actions of "command" on the cursor, the inventory and what the player
// selects or holds.

#include "game/commands/CommandActions.h"
#include "game/commands/CommandCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/SelectableObjects.h"

#include <vector>

// Answers true even without a location, so the command still counts as done and its children can
// run.
bool StartAddToCursor(cCommandCmd& command, cLocationForm* location) {
    if (location)
        location->AddActiveArea(command.GetArgument(0));
    return true;
}

bool StartRemoveCursor(cCommandCmd& command, cLocationForm* location) {
    if (location)
        location->RemoveActiveArea(command.GetArgument(0));
    return true;
}

bool StartEnableMouse(cCommandCmd& command, cLocationForm*) {
    // Without a value the script asked nothing: not executed.
    if (command.GetArguments().empty())
        return false;
    const std::string& show = command.GetArgument(0);
    // Other text, such as "yes", leaves the cursor as it is, yet the action still counts as done.
    if (show == "true" || show == "false")
        GetRole<cCursorRole>().ShowSystemCursor(show == "true");
    return true;
}

bool StartClearInventoryCursor(cCommandCmd&, cLocationForm*) {
    GetRole<cInventoryRole>().ResetSelection();
    return true;
}

bool StartCombine(cCommandCmd& command, cLocationForm*) {
    std::vector<std::string> parts;
    parts.reserve(command.GetArguments().size());
    // Only the values are passed on, in document order: into="oilcan" a="oilcan_body"
    // b="oilcan_spout" becomes {"oilcan", "oilcan_body", "oilcan_spout"}. Reordering them would
    // change which one is the result.
    for (const auto& argument : command.GetArguments())
        parts.push_back(argument.second);
    GetRole<cInventoryRole>().CombineItems(parts);
    return true;
}

// Answers "not executed" even after selecting, so the children do not run and the parent moves on
// to its next child.
eCommandCode UpdateSelect(cCommandCmd& command) {
    if (command.GetArguments().empty()) {
        GetRole<cInventoryRole>().ResetSelection();
    } else if (cLocationForm* location = FindScriptLocation(command)) {
        location->GetLogic().SelectObject(command.GetArgument(0));
    }
    return eCommandCode::NotExecuted;
}

eCommandCode UpdateDontDrop(cCommandCmd&) {
    GetRole<cInventoryRole>().SetClickedThisFrame();
    return eCommandCode::Done;
}

eCommandCode UpdateTake(cCommandCmd& command) {
    if (cLocationForm* location = FindScriptLocation(command)) {
        if (command.GetArguments().empty())
            location->GetSelectableObjects().ClearSelection();
        else
            location->GetSelectableObjects().Select(command.GetArgument(0));
    }
    return eCommandCode::NotExecuted;
}

eCommandCode UpdateMouseCheck(cCommandCmd& command) {
    // CollectHints picks its branch with the same check, so the hint search and the running script
    // agree on what the held item opens.
    command.SetResult(CheckSelectedItem(command));
    return eCommandCode::Done;
}

std::string GetSelectedItemName(const cCommand& command) {
    // A script host, where there is one, takes precedence over the inventory role.
    if (cScriptHost* host = command.GetHost())
        return host->GetSelectedItem();
    return GetRole<cInventoryRole>().GetSelectedName();
}

std::string CheckSelectedItem(const cCommandCmd& command) {
    // A missing argument compares as "", which matches only when the selected item's name is empty
    // too.
    return command.GetArgument(0) == GetSelectedItemName(command) ? "true" : "false";
}
