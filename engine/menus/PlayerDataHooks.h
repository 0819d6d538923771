#pragma once
// What the player data (engine/profiles) asks of the floor that owns the
// windows and the pointer, connected at start-up: its notices shown in the
// standard OK box (PlayerNotice.h) and low quality's switch of the system
// arrow through the cursor system (LowQuality.h).
//
// Main thread.

void ConnectPlayerDataHooks();
// Notices are only logged again and the arrow is left alone (tests that
// made the connection undo it).
void DisconnectPlayerDataHooks();
