#include "game/script/SavedStateLayout.h"

#include "core/BinaryReader.h"
#include "game/script/StateDeclaration.h"

#include <algorithm>
#include <span>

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

bool cSavedStateLayout::TextAt(uint32_t offset, std::string_view& text, uint32_t& end) const {
    // Probing reads fail quietly: a miss is an answer here, not damage.
    cBinaryReader in(m_data, m_size, "script state");
    uint32_t length = 0;
    std::span<const uint8_t> bytes;
    if (!in.Seek(offset) || !in.ReadU32(length) || !in.ReadView(bytes, length))
        return false;
    text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    end = static_cast<uint32_t>(in.Position());
    return true;
}

bool cSavedStateLayout::StartsEntry(uint32_t offset) const {
    std::string_view name;
    std::string_view keyword;
    uint32_t nameEnd = 0;
    uint32_t keywordEnd = 0;
    return TextAt(offset, name, nameEnd) && TextAt(nameEnd, keyword, keywordEnd) && keyword == RootKeyword();
}

bool cSavedStateLayout::StartsClosingName(uint32_t offset) const {
    std::string_view name;
    uint32_t end = 0;
    return TextAt(offset, name, end) && end == m_size;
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
            std::string_view name;
            uint32_t nameEnd = 0;
            if (!TextAt(start, name, nameEnd) || nameEnd != keywordAt)
                continue;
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
