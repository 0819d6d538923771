#pragma once
// The input file of the headless script runner: what the player does in
// which frame.
//
// One entry per line, or several on a line separated by ";"; "#" starts a
// comment that runs to the end of the line; blank lines are ignored:
//
//   frame 1: show            the location is shown ("on_show", then "on_run")
//   frame 3: click door      the primary button goes down on the object path
//   frame 4: press           the primary button goes down on no object
//   frame 6: select key      the player holds the inventory item from now on
//   frame 8: select          the player holds nothing from now on
//   frame 9: event cat_woken the location's record gets the pending event
//
// Frames count from 1, the first frame the runner steps. Entries may come in
// any order; each frame applies its entries in the order they were written.
// The file is outside input: a bad entry is refused with its line and what
// was wrong, and nothing of the file is used.

#include <string>
#include <string_view>
#include <vector>

enum class eInputAction { Show, Click, Press, Select, Event };

struct sInputEvent {
    int frame = 0;
    eInputAction action = eInputAction::Press;
    std::string argument;  // the object path, item or event; "" where none
    int line = 0;          // where the entry was written
};

// The entry's verb as written in the file ("click"...).
const char* GetInputActionName(eInputAction action);

// Replaces events by the file's entries, ordered by frame (written order
// within a frame). False with error = "<source>:<line>: <what was wrong>"
// and events empty for the first bad entry.
bool ParseRunnerInput(std::string_view text, const std::string& sourceName, std::vector<sInputEvent>& events,
                      std::string& error);
