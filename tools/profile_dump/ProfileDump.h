#pragma once
// Turns the player files of a per-user folder into readable text, for
// looking into a player's data that no longer loads and for checking what
// the game stored: the folder's ".profile" files with the names they belong
// to, the index "profiles.data" (container, header, the common record's
// listener blocks, the names and the current name), and one profile (its
// container, header, options, listener blocks and the game part through
// the save dump's decoder).
//
// Nothing is trusted: every count and length is held against the bytes
// left, and where a file stops making sense the text says where and why.
// Pure functions over bytes and folders; no service is started.

#include <cstdint>
#include <string>
#include <vector>

// The index version the game writes; another one is shown but not read on.
constexpr int32_t kDumpIndexVersion = 29;

// Appends the text for "profiles.data"; false when it is damaged or not
// an index (the text says so).
bool DumpProfileIndex(const std::vector<uint8_t>& bytes, const std::string& name, std::string& out);
// Appends the text for one ".profile" file; false when it is damaged.
bool DumpProfileFile(const std::vector<uint8_t>& bytes, const std::string& name, std::string& out);
// Appends the list of the folder's ".profile" files, each with the player's
// name: the listed name whose file it is, else the name read back from the
// file name; and the listed names that have no file. False when the folder
// cannot be listed.
bool DumpProfileFolder(const std::string& folder, std::string& out);
