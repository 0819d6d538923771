#pragma once
// The location variable and event names the click puzzles share with their
// locations' scripts, in pairs as the puzzles use them. A name can be an
// event of one puzzle and a variable of another ("buttons_done"); the game's
// puzzle README lists which puzzle sets or raises each.

// Castle drawer and fish table: the variable set when solved, and the
// variable that switches the puzzle on.
inline constexpr const char* kDrawerDoneName = "drawer_done";
inline constexpr const char* kDrawerOnName = "drawer_on";
// Evidence buttons: the variable that switches it on ("1"), the event raised
// when solved.
inline constexpr const char* kEvidenceOnName = "evidence_on";
inline constexpr const char* kEvidenceDoneName = "evidence_done";
// Toggle buttons: the variable set when solved, the variable that switches
// them on.
inline constexpr const char* kButtonsDoneName = "buttons_done";
inline constexpr const char* kButtonsOnName = "buttons_on";
// Receiver: the variable set when tuned, the variable that switches it on.
inline constexpr const char* kReceiverDoneName = "receiver_done";
inline constexpr const char* kReceiverOnName = "receiver_on";
// Cinema door masks: the event raised when the door unlocks.
inline constexpr const char* kUnlockedName = "unlocked";
