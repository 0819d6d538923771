/*
 * Keeps the best scores in a multimap sorted from high to low, with names in a stored form that
 * differs from the displayed one. Names pass through StoredName on their way in and through
 * DisplayName on their way out, so default entries follow the current language. AddRecord swaps
 * one entry for another and so keeps the table's size. Saving and loading work on the stored names
 * alone.
 */
#include "game/menus/HighScores.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>

namespace {

constexpr char16_t kPlaceholderMark = u'%';

// "01" to "10".
std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The leading number of a text as a C-style atoi reads it: blanks, a sign,
// digits; 0 when there is none. Out-of-range values are held at the limits.
int32_t LeadingInteger(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    // Held at one above INT32_MAX at every step: the product can't overflow 64 bits, and the
    // lowest negative number, -2147483648, still fits.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t(INT32_MAX) + 1);
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}

// "%" and exactly two digits: a default entry's placeholder.
bool IsPlaceholder(const std::u16string& name) {
    // "%05" passes; "%5" and "%%05" do not.
    return name.size() == 3 && name[0] == kPlaceholderMark && name[1] >= u'0' && name[1] <= u'9' &&
           name[2] >= u'0' && name[2] <= u'9';
}

}  // namespace

cHighScores::cHighScores() {
    ResetToDefaults();
}

void cHighScores::ResetToDefaults() {
    SetName(std::u16string());
    m_flags.assign(kHighScoreFlagCount, false);
    m_reservedValue = 0;
    m_records.clear();
    for (int n = 1; n <= kTableSize; ++n) {
        const std::string digits = TwoDigits(n);
        const std::u16string& value = GetTextManager()->GetText("high_scores/record_value_" + digits);
        // Equal scores are inserted after those already there, so defaults with the same value
        // stay in the order of their numbers.
        m_records.emplace(LeadingInteger(WideToUtf8String(value)), u"%" + Utf8ToWideString(digits));
    }
}

std::u16string cHighScores::StoredName(const std::u16string& playerName) {
    // "Bob" stays "Bob", while a player who typed "%05" is stored as "%%05".
    if (!playerName.empty() && playerName[0] == kPlaceholderMark)
        return kPlaceholderMark + playerName;
    return playerName;
}

std::u16string cHighScores::DisplayName(const std::u16string& storedName) {
    // "%03" is looked up as "high_scores/record_name_03".
    if (IsPlaceholder(storedName))
        return GetTextManager()->GetText("high_scores/record_name_" + WideToUtf8String(storedName.substr(1)));
    // Undoes StoredName: "%%05" is shown as "%05".
    if (storedName.size() >= 2 && storedName[0] == kPlaceholderMark && storedName[1] == kPlaceholderMark)
        return storedName.substr(1);
    return storedName;
}

// Works in two steps: a listed player's old entry is taken out if the new score beats it, then the
// score is placed. With a lowest entry of 500, a new player's 500 is refused, and 501 enters and
// pushes out the last entry.
bool cHighScores::AddRecord(int32_t score, const std::u16string& playerName) {
    // Compared in stored form, so a player called "%05" never matches the default entry of that
    // name.
    const std::u16string name = StoredName(playerName);
    bool hadPlace = false;
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (it->second != name)
            continue;
        if (score <= it->first)
            return false;
        m_records.erase(it);
        hadPlace = true;
        break;
    }
    // The first entry with a lower score; equal scores stay before the new one.
    if (m_records.upper_bound(score) == m_records.end() && !hadPlace)
        return false;
    m_records.emplace(score, name);
    // A listed player's old entry has already made room; for a new player the last entry goes,
    // which is the latest entered among equal lowest scores.
    if (!hadPlace)
        m_records.erase(std::prev(m_records.end()));
    return true;
}

tHighScoreTable cHighScores::GetRecords() const {
    tHighScoreTable shown;
    for (const auto& [score, name] : m_records)
        shown.emplace(score, DisplayName(name));
    return shown;
}

bool cHighScores::WriteData(cStream& stream) {
    sHighScoreData data;
    data.flags = m_flags;
    // Copied in table order, which lets equal scores keep their order when ReadData inserts them
    // again.
    data.records.assign(m_records.begin(), m_records.end());
    data.reserved = m_reservedValue;
    return WriteHighScoreData(stream, data);
}

bool cHighScores::ReadData(cStream& stream, int32_t dataVersion) {
    if (!HighScoreDataHasTable(dataVersion)) {
        // Written before the table was stored: the defaults stand.
        LOG_INFO("high scores: the stored record holds no table yet; the default table stays");
        return true;
    }
    // Read into a local first, so that a failure halfway leaves the members untouched.
    sHighScoreData data;
    std::string error;
    if (!ReadHighScoreData(stream, dataVersion, data, error)) {
        LOG_ERROR("high scores: the stored table is damaged (%s); the table stays as it was", error.c_str());
        return false;
    }
    // The flags have no meaning yet: whatever was stored, they are all off.
    m_flags.assign(kHighScoreFlagCount, false);
    m_records.clear();
    for (auto& [score, name] : data.records)
        m_records.emplace(score, std::move(name));
    return true;
}

cHighScores* GetHighScores() {
    return cHighScores::Get();
}
