#pragma once
// What a command learns from the "command" and "hint" commands around it:
// the cursor an enclosing "command" sets (a location switch picks its
// footsteps by it) and whether an enclosing "hint" exists only for the hint
// search. Both read the item those commands were written with (through the
// command class, or the generic stand-in's kept items), so they work
// whichever class the factory made for the keyword.
//
// Main thread only, like every command.

#include <string>

class cCommand;

// The cursor name of the outermost enclosing "command" (or "special") whose
// action is "cursor": its first argument after the action. False, and the
// name untouched, when there is none.
bool FindEnclosingCursor(const cCommand& command, std::string& cursor);

// An enclosing "hint" carries the flag "only_for_hint_search".
bool IsInsideHintSearchOnly(const cCommand& command);
