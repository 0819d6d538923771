/*
 * Turns saved puzzle texts into bounded lists of fields and back. The readers split the text first
 * and then cut the list to the caller's limit, while a number is checked only when it is asked
 * for. The sync class splits its whole text on construction and then steps an index through the
 * fields, or, when writing, appends to a growing text. Fields carry no names, so both directions
 * must make the same calls in the same order.
 */
#include "game/logic/SavedFields.h"

#include "core/Log.h"
#include "core/NumberText.h"

namespace {

// The fields between separators; empty fields are skipped, as a run of
// separators is one.
std::vector<std::string> Split(const std::string& text, char separator) {
    // An empty field takes no place, so "3,,5," gives just "3" and "5", and the trailing separator
    // adds nothing.
    std::vector<std::string> fields;
    size_t start = text.find_first_not_of(separator);
    while (start != std::string::npos) {
        const size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(separator, end);
    }
    return fields;
}

// Drops what lies past the puzzle's parts, with one line naming the text.
void KeepAtMost(const std::string& puzzle, const std::string& text, size_t most, sSavedFields& saved) {
    if (saved.fields.size() <= most)
        return;
    // Logged before the resize, while the full count is still known.
    LOG_WARNING("%s: saved state \"%s\" has %zu fields, %zu are kept", puzzle.c_str(), text.c_str(),
                saved.fields.size(), most);
    saved.fields.resize(most);
    saved.cut = true;
}

}  // namespace

sSavedFields ReadSavedFields(const std::string& puzzle, const std::string& text, size_t most) {
    sSavedFields saved;
    saved.fields = Split(text, ',');
    if (!saved.fields.empty() && saved.fields[0] == "*") {
        saved.solved = true;
        saved.fields.erase(saved.fields.begin());
    }
    // The mark is already gone here, so it does not count towards the limit: "*,1,2," with a limit
    // of 2 keeps both numbers.
    KeepAtMost(puzzle, text, most, saved);
    return saved;
}

sSavedFields ReadSavedList(const std::string& puzzle, const std::string& text, size_t most, char separator) {
    sSavedFields saved;
    saved.fields = Split(text, separator);
    KeepAtMost(puzzle, text, most, saved);
    return saved;
}

sSavedFields ReadSavedCharacters(const std::string& puzzle, const std::string& text, size_t most) {
    sSavedFields saved;
    for (char c : text)
        saved.fields.emplace_back(1, c);
    KeepAtMost(puzzle, text, most, saved);
    return saved;
}

bool ReadSavedNumber(const std::string& puzzle, const std::string& field, int low, int high, int& out) {
    int value = 0;
    if (!ParseWholeNumber(field, value) || value < low || value > high) {
        LOG_WARNING("%s: saved value \"%s\" is not a number from %d to %d; it is ignored", puzzle.c_str(),
                    field.c_str(), low, high);
        return false;
    }
    out = value;
    return true;
}

std::string WriteSavedFields(bool solved, const std::vector<int>& values) {
    // Solved with the values 3 and 5 gives "*,3,5,".
    std::string out = solved ? "*," : "";
    for (int value : values)
        out += std::to_string(value) + ",";
    return out;
}

cSavedFieldsSync::cSavedFieldsSync(const std::string& puzzle, const std::string& text, size_t most)
    : m_reading(true), m_puzzle(puzzle), m_saved(ReadSavedFields(puzzle, text, most)) {}

void cSavedFieldsSync::Solved(bool& solved) {
    if (m_reading)
        solved = m_saved.solved;
    else if (solved)
        m_text = "*," + m_text;
}

const std::string* cSavedFieldsSync::Next() {
    if (!m_reading || m_next >= m_saved.fields.size())
        return nullptr;
    // The index moves on even if the caller then refuses the field, so a bad number uses up its
    // own place and the later fields still line up.
    return &m_saved.fields[m_next++];
}

bool cSavedFieldsSync::Number(int& value, int low, int high) {
    if (!m_reading) {
        // The range is applied only on reading; the value is written as it stands.
        m_text += std::to_string(value) + ",";
        return false;
    }
    const std::string* field = Next();
    return field && ReadSavedNumber(m_puzzle, *field, low, high, value);
}

bool cSavedFieldsSync::Flag(bool& on) {
    if (!m_reading) {
        m_text += on ? "1," : "0,";
        return false;
    }
    const std::string* field = Next();
    if (!field)
        return false;
    on = *field == "1";
    return true;
}
