#pragma once
// A message to the player from the player data and its services, which make
// no windows of their own: a damaged profile, a link no browser opened, the
// cheat mode switched. The layer that owns the dialogs installs the shower
// at start-up (engine/menus/PlayerDataHooks.h: the OK box); without
// one, or when it cannot show the message (no box yet, or the box busy),
// the Show calls answer false and the caller logs what was not shown.
//
// Main thread only.

#include <string>

// Shows the title and the text; false when nothing was shown.
using cPlayerNoticeShower = bool (*)(const std::u16string& title, const std::u16string& text);

// Null removes the shower.
void SetPlayerNoticeShower(cPlayerNoticeShower shower);

bool ShowPlayerNotice(const std::u16string& title, const std::u16string& text);
// The localised texts of the two ids.
bool ShowPlayerNoticeById(const std::string& titleId, const std::string& textId);
