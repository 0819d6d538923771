#pragma once
// Code point lists of the command line: ranges and single code points joined
// by commas, decimal or hexadecimal with "0x" ("32-126,0xA0-0xFF,0x5D0").

#include <cstdint>
#include <string>
#include <vector>

// Fonts key their glyphs by UTF-16 code unit, so only code points up to
// U+FFFF can be baked.
constexpr uint32_t kMaxBakedCodePoint = 0xFFFF;

// The code points in ascending order, each once. False with a message in
// error for a malformed list, a reversed range or a code point above the limit.
bool ParseCodePointRanges(const std::string& text, std::vector<uint32_t>& out, std::string& error);
