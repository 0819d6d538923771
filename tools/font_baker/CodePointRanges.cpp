/*
 * Turns a comma-separated list into sorted, unique code points. Each item is cut out, split at its
 * dash if it has one, and its ends are trimmed and parsed; the first bad item empties the result
 * and ends the work. "32-34,33" is first collected as 32, 33, 34, 33 and comes out as 32, 33, 34.
 */
#include "tools/font_baker/CodePointRanges.h"

#include "core/NumberText.h"

#include <algorithm>

namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseCodePoint(const std::string& text, uint32_t& value) {
    const std::string trimmed = Trim(text);
    eNumberBase base = eNumberBase::Decimal;
    size_t start = 0;
    // More than two characters are required, so a bare "0x" is not taken as a hexadecimal prefix
    // without digits.
    if (trimmed.size() > 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X')) {
        base = eNumberBase::Hexadecimal;
        start = 2;
    }
    return ParseWholeNumber(std::string_view(trimmed).substr(start), value, base);
}

}  // namespace

bool ParseCodePointRanges(const std::string& text, std::vector<uint32_t>& out, std::string& error) {
    out.clear();
    size_t start = 0;
    // "<=" gives a trailing comma one last, empty item, which is skipped. After the final item
    // start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string item = text.substr(start, comma - start);
        start = comma + 1;
        if (Trim(item).empty())
            continue;
        // A '-' after the first character splits a range.
        const size_t dash = item.find('-', 1);
        uint32_t first = 0, last = 0;
        // The comma expression copies a single point into last, so "65" is handled as the range 65
        // to 65.
        const bool ok = dash == std::string::npos ? ParseCodePoint(item, first) && (last = first, true)
                                                  : ParseCodePoint(item.substr(0, dash), first) &&
                                                        ParseCodePoint(item.substr(dash + 1), last);
        // The limit on last also keeps the loop below finite: with last at the largest uint32_t
        // value, code would wrap to 0 and never pass it.
        if (!ok || first > last || last > kMaxBakedCodePoint) {
            error = "bad code point range \"" + Trim(item) + "\"";
            out.clear();
            return false;
        }
        for (uint32_t code = first; code <= last; ++code)
            out.push_back(code);
    }
    // unique removes only neighbouring duplicates, so the sort must come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (out.empty()) {
        error = "no code points given";
        return false;
    }
    return true;
}
