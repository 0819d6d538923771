#pragma once
// Text is kept as UTF-8 in narrow strings and converted to UTF-16 for the
// wide platform calls and for drawing.
//
// Decoding UTF-8 validates: it stops at a zero byte or at the end of the
// string (never reading past either), decodes sequences of 1 to 4 bytes and
// writes code points above U+FFFF as surrogate pairs. Overlong forms, the
// surrogate code points U+D800..U+DFFF, values above U+10FFFF, stray
// continuation bytes and sequences cut short (by the end, a zero byte or a
// wrong byte) each become one U+FFFD per maximal invalid subpart: decoding
// resumes at the first byte that could not belong to the sequence.
//
// Encoding writes a valid surrogate pair as one 4-byte sequence and a lone
// surrogate unit as U+FFFD (EF BF BD), so the result is always valid UTF-8.
// Zero units are encoded like any other (as a zero byte).
//
// Lower-casing is ASCII only: the user's locale is never adopted, so file and
// resource names (ASCII) compare the same on every system, and bytes or units
// above 127 are left as they are.

#include <string>
#include <string_view>
#include <vector>

void Utf8ToWide(std::string_view text, std::u16string& out);
std::u16string Utf8ToWideString(std::string_view text);

std::string WideToUtf8(std::u16string_view text);
void WideToUtf8(std::u16string_view text, std::string& out);
std::string WideToUtf8String(std::u16string_view text);

std::string ToLower(std::string_view text);
std::u16string ToLowerWide(std::u16string_view text);

// Appends the words of a command line to words. Blank, tab, line feed and
// carriage return separate words. A word starting with a double quote runs to
// the next double quote (or the end) and may hold separators; runs of double
// quotes at its start and after its end count as one. A double quote inside
// an unquoted word is an ordinary character. Empty words are dropped, and a
// zero byte ends the text.
void SplitCommandLine(std::vector<std::string>& words, const std::string& text);
