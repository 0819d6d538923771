#pragma once
// "journey": keeps the player's goals and diary in the profile, for the goal
// and diary screens to read.
//
//   <journey><item name="diary" entry="hall_note"/></journey>
//
// Items, each naming its entry or goal set in its first attribute after the
// name: "diary" adds a diary entry (once) and plays the panel's diary-update
// animation; "add_goal" adds a goal set (once) and "remove_goal" removes it,
// each playing the panel's aim animation. "add_aim" adds an open objective
// (once) and "complete_aim" ticks one (an objective never added is logged and
// left out); both refresh the panel's goals window, and "add_aim" plays the
// aim animation too.
// An item that names nothing is a script error and is skipped; unknown items
// are ignored.
//
// Main thread only.

#include "game/commands/ItemListCommand.h"

class cJourneyCmd : public cItemListCommand {
public:
    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    const char* GetKeyword() const override { return Keyword(); }
};
