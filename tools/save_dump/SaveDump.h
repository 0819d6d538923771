#pragma once
// Turns the game part of a saved profile into readable text, every field by
// the name of the member that holds it, for content authors checking what a
// script stored and for looking into a save that no longer loads.
//
// The text is made from a profile that the game's own reader filled, so what
// it shows is exactly what the game would see.

#include "game/state/GameProfile.h"

#include <string>

// Appends the profile's fields, one per line, nested entries indented.
void DumpGameProfile(const cGameProfile& profile, std::string& out);
