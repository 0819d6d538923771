/*
 * Converts text between UTF-8 and UTF-16, lower-cases ASCII letters and splits command lines.
 * Decoding takes the sequence length and the second byte's range from the lead byte, gathers six
 * bits from each further byte, then writes the code point as one or two units. Encoding joins
 * surrogate pairs first and then splits the code point into bytes. The converters that fill a
 * caller's string clear it first, whereas SplitCommandLine appends to what is there.
 */
#include "core/TextConvert.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The range the second byte of a sequence must lie in, given its lead byte.
// Narrowing it here is what rejects overlong forms (E0, F0), surrogates (ED)
// and values above U+10FFFF (F4).
struct SecondByteRange {
    uint8_t low, high;
};

SecondByteRange SecondRange(uint8_t lead) {
    switch (lead) {
    case 0xE0:
        return {0xA0, 0xBF};
    case 0xED:
        return {0x80, 0x9F};
    case 0xF0:
        return {0x90, 0xBF};
    case 0xF4:
        return {0x80, 0x8F};
    default:
        return {0x80, 0xBF};
    }
}

// Bytes in the whole sequence a lead byte starts; 0 for a byte that cannot
// start one (continuation bytes, C0 and C1 which could only be overlong,
// F5 and above which would pass U+10FFFF).
int SequenceLength(uint8_t lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

void AppendCodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // The 20 bits left after the subtraction are split ten and ten. U+1F600 leaves 0xF600: the
        // upper bits 0x3D give D83D, the lower bits 0x200 give DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The shift binds tighter than the OR. U+00E9 gives C3 (0xC0 | 3) and then A9 (0x80 |
        // 0x29).
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

void Utf8ToWide(std::string_view text, std::u16string& out) {
    out.clear();
    // Enough for any input: a unit is never written for less than one byte, and a 4-byte sequence
    // gives just two units.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size && p[i] != 0) {
        const uint8_t lead = p[i];
        const int length = SequenceLength(lead);
        if (length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for
        // three and 0x07 for four.
        char32_t c = lead & (0xFF >> (length + 1));
        size_t taken = 1;
        const SecondByteRange second = SecondRange(lead);
        while (static_cast<int>(taken) < length && i + taken < size) {
            const uint8_t byte = p[i + taken];
            const uint8_t low = taken == 1 ? second.low : 0x80;
            const uint8_t high = taken == 1 ? second.high : 0xBF;
            // The offending byte is not counted in taken, so the outer loop looks at it again as a
            // possible lead. For E2 82 41, two bytes become one U+FFFD and 41 is then decoded as
            // "A".
            if (byte < low || byte > high)
                break;
            c = c << 6 | (byte & 0x3F);
            ++taken;
        }
        if (static_cast<int>(taken) == length)
            AppendCodePoint(out, c);
        else
            out.push_back(kReplacement);  // cut or broken: the bytes taken so far
        i += taken;
    }
}

std::u16string Utf8ToWideString(std::string_view text) {
    std::u16string out;
    Utf8ToWide(text, out);
    return out;
}

void WideToUtf8(std::u16string_view text, std::string& out) {
    out.clear();
    // Only a starting size: a single unit can need three bytes, so the string may still grow.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0xD800 || unit > 0xDFFF) {
            AppendUtf8(out, unit);
        } else if (unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Reverses the split in AppendCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600.
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            // The low surrogate is already used; without this step it would be seen as a lone one
            // and add a U+FFFD.
            ++i;
        } else {
            AppendUtf8(out, kReplacement);
        }
    }
}

std::string WideToUtf8(std::u16string_view text) {
    std::string out;
    WideToUtf8(text, out);
    return out;
}

std::string WideToUtf8String(std::u16string_view text) {
    return WideToUtf8(text);
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::u16string ToLowerWide(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

void SplitCommandLine(std::vector<std::string>& words, const std::string& text) {
    // The text ends at its first zero byte, as the command line it came from did.
    const size_t end = std::min(text.find('\0'), text.size());
    size_t i = 0;
    while (i < end) {
        while (i < end && IsSeparator(text[i]))
            ++i;
        if (i == end)
            break;
        size_t start, stop;
        if (text[i] == '"') {
            while (i < end && text[i] == '"')
                ++i;
            start = i;
            while (i < end && text[i] != '"')
                ++i;
            stop = i;
            // No separator is needed after the closing quotes: "a b"c gives the words a b and c.
            while (i < end && text[i] == '"')
                ++i;
        } else {
            start = i;
            while (i < end && !IsSeparator(text[i]))
                ++i;
            stop = i;
        }
        // Equal positions arise only when a run of quotes reaches the end of the text, as in a
        // text of just two quotes.
        if (stop > start)
            words.emplace_back(text, start, stop - start);
    }
}
