#include "game/script/SavedStateLayout.h"

#include "game/script/StateDeclaration.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// State names are words of a script; a longer "name" is not one.
constexpr uint32_t kMaxStateNameLength = 1024;

std::string_view RootKeyword() {
    return cStateDeclaration::Keyword();
}

}  // namespace

uint32_t cSavedStateLayout::RootKeywordSize() {
    return 4 + static_cast<uint32_t>(RootKeyword().size());
}

bool cSavedStateLayout::ReadU32(uint32_t offset, uint32_t& value) const {
    if (offset > m_size || m_size - offset < 4)
        return false;
    const uint8_t* bytes = m_data + offset;
    value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

bool cSavedStateLayout::StartsEntry(uint32_t offset) const {
    uint32_t nameLength = 0;
    if (!ReadU32(offset, nameLength) || nameLength > m_size - offset - 4)
        return false;
    const uint32_t keywordAt = offset + 4 + nameLength;
    uint32_t keywordLength = 0;
    const std::string_view keyword = RootKeyword();
    if (!ReadU32(keywordAt, keywordLength) || keywordLength != keyword.size() ||
        m_size - keywordAt - 4 < keyword.size())
        return false;
    return std::memcmp(m_data + keywordAt + 4, keyword.data(), keyword.size()) == 0;
}

bool cSavedStateLayout::StartsClosingName(uint32_t offset) const {
    uint32_t length = 0;
    return ReadU32(offset, length) && length == m_size - offset - 4;
}

bool cSavedStateLayout::NameEndsAt(uint32_t offset, uint32_t end) const {
    uint32_t length = 0;
    return ReadU32(offset, length) && offset + 4 + uint64_t(length) == end;
}

uint32_t cSavedStateLayout::FindEntry(uint32_t from, const std::string& previous) const {
    if (!m_data || from >= m_size)
        return kNotFound;
    // The root's keyword field as stored: its length, then its text.
    const std::string_view keyword = RootKeyword();
    std::string field(4, '\0');
    field[0] = static_cast<char>(keyword.size());
    field += keyword;

    const auto* begin = reinterpret_cast<const char*>(m_data);
    const auto* end = begin + m_size;
    for (const char* hit = std::search(begin + from, end, field.begin(), field.end()); hit != end;
         hit = std::search(hit + 1, end, field.begin(), field.end())) {
        const auto keywordAt = static_cast<uint32_t>(hit - begin);
        if (keywordAt < from + 4)
            continue;
        // The shortest name that ends at the keyword: a length field cannot
        // sit inside printable text, so a shorter match is never a false one.
        const uint32_t longest = std::min(keywordAt - from - 4, kMaxStateNameLength);
        for (uint32_t length = 0; length <= longest; ++length) {
            const uint32_t start = keywordAt - 4 - length;
            if (!NameEndsAt(start, keywordAt))
                continue;
            const std::string name(begin + start + 4, length);
            if (name > previous)
                return start;
            break;
        }
    }
    return kNotFound;
}

uint32_t cSavedStateLayout::FindClosingName(uint32_t from) const {
    if (!m_data || from > m_size || m_size - from < 4)
        return kNotFound;
    const uint32_t longest = std::min(m_size - from - 4, kMaxStateNameLength);
    for (uint32_t length = 0; length <= longest; ++length) {
        const uint32_t start = m_size - 4 - length;
        if (StartsClosingName(start))
            return start;
    }
    return kNotFound;
}
