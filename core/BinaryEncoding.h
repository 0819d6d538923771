#pragma once
// The binary encoding every stored format of the engine builds on.
//
//   integers   u32, little-endian
//   floats     IEEE-754 single, 4 bytes, little-endian
//   booleans   one byte, 0 or 1 (any true value is written as 1)
//   text       u32 byte length, then the UTF-8 bytes, no terminator
//   wide text  u32 count of UTF-16 units, then the units, low byte first
//   table      u32 element count, then the elements
//
// The byte-swap flag (false at start; only the pack command's "-reorder"
// sets it, before anything is written) makes the writers store every
// multi-byte value big-endian, for a reader of the other byte order. Readers
// never swap: such data is not meant to be read back here. Single bytes and
// the bytes of a text are never swapped.
//
// Readers trust nothing: every stored length or count is checked against the
// bytes left in the stream before anything is allocated, and a short stream
// makes them return false (with the out value emptied or zeroed).

#include "core/Stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void SetByteSwap(bool swap);
bool IsByteSwap();

// Writers return false when the stream took fewer bytes than given.
bool WriteU32(cStream& stream, uint32_t value);
bool WriteFloat(cStream& stream, float value);
bool WriteBool(cStream& stream, bool value);
bool WriteString(cStream& stream, const std::string& text);
bool WriteWideString(cStream& stream, const std::u16string& text);
bool WriteStringTable(cStream& stream, const std::vector<std::string>& texts);

bool ReadU32(cStream& stream, uint32_t& value);
bool ReadFloat(cStream& stream, float& value);
// Any non-zero byte reads as true.
bool ReadBool(cStream& stream, bool& value);
bool ReadPackString(cStream& stream, std::string& text);
bool ReadWideString(cStream& stream, std::u16string& text);
bool ReadStringTable(cStream& stream, std::vector<std::string>& texts);

// The Adler-32 checksum of the zlib format (RFC 1950); 1 for no bytes.
uint32_t Adler32(const void* bytes, size_t length);
