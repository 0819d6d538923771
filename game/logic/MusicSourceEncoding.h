#pragma once
// The encoding of the saved music state (the profile's music block): u32
// little-endian, f32 little-endian, a flag as one byte 0/1, a string as its
// u32 byte length then the bytes.
//
// The writers here store little-endian always, also while the pack
// command's byte-swap flag is set: the block is game state that this same
// program reads back, and its reader never swaps. (The engine's general
// writers swap under that flag, so they are not used for this block.)
//
// The block comes from the player's save folder and is read through a
// cBinaryReader: every count is checked against the bytes left before
// anything is allocated, and floats must be finite (they become positions
// and delays). A failed read names what was wrong and leaves the reader in
// its failed state.

#include "core/BinaryReader.h"
#include "core/Stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

bool WriteMusicU32(cStream& stream, uint32_t value);
bool WriteMusicFloat(cStream& stream, float value);
bool WriteMusicFlag(cStream& stream, bool value);
bool WriteMusicString(cStream& stream, const std::string& text);
// A u32 count (false for one beyond 32 bits), then each string.
bool WriteMusicStringList(cStream& stream, const std::vector<std::string>& list);

// A count of elements of at least minElementSize bytes each.
bool ReadMusicCount(cBinaryReader& in, uint32_t& count, size_t minElementSize, const char* what);
bool ReadMusicFloat(cBinaryReader& in, float& value, const char* what);
bool ReadMusicFlag(cBinaryReader& in, bool& value, const char* what);
bool ReadMusicString(cBinaryReader& in, std::string& text, const char* what);
// The list is replaced.
bool ReadMusicStringList(cBinaryReader& in, std::vector<std::string>& list, const char* what);
