#pragma once
// A file's path as a message shows it to the player: the home folder as
// "~", and a path still too long for a line of a dialog shortened in its
// middle folders ("~/.local/.../wallpapers/lamp.png"), so that it never
// runs out of the window. The file's own name and the folder holding it
// are always kept whole.

#include <string>

std::string PathForDisplay(const std::string& path, const std::string& home, size_t maxChars);
