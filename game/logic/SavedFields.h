#pragma once
// The bounded reader and writer of the puzzles' saved texts (what SaveState
// writes after the phase word, see HardcodeObject.h). Three layouts are in
// use: a list of fields each followed by "," with a leading "*" field when
// solved, a list of fields between another separator, and one character
// per part. The reader is bounded: fields past
// what the puzzle keeps are dropped and logged, and a number outside its
// range is refused, so a damaged save cannot reach past a puzzle's parts.
// Every refusal is logged under the label the puzzle gives (its name, or a
// word for its kind and its name). No state; any thread.

#include <cstddef>
#include <string>
#include <vector>

// A saved text read back.
struct sSavedFields {
    bool solved = false;
    std::vector<std::string> fields;
    // Fields past the bound were dropped (and logged).
    bool cut = false;
};
// Splits the text at ","; a first field "*" marks it solved and is not kept.
// At most `most` fields are kept; the rest are logged under the puzzle's name
// and dropped.
sSavedFields ReadSavedFields(const std::string& puzzle, const std::string& text, size_t most);
// Splits the text at the separator, with no mark for solved (the puzzles that
// write one mark it their own way); bounded and logged as above.
sSavedFields ReadSavedList(const std::string& puzzle, const std::string& text, size_t most, char separator);
// Each character a field, as the puzzles that keep one character per part
// write them; nothing marks these solved. At most `most` are kept; the rest
// are logged and dropped as above.
sSavedFields ReadSavedCharacters(const std::string& puzzle, const std::string& text, size_t most);
// The field as a number within [low, high]; anything else is logged and
// leaves out unchanged (false).
bool ReadSavedNumber(const std::string& puzzle, const std::string& field, int low, int high, int& out);
// "*," when solved, then each value followed by ",".
std::string WriteSavedFields(bool solved, const std::vector<int>& values);

// Walks a puzzle's list of saved fields (the "," layout with its "*" mark)
// in either direction, so that one function per puzzle both writes its
// state and reads it back and the two cannot drift apart. Writing, each
// call appends its field and returns false: there is nothing to apply.
// Reading, each call takes the next field and returns true when one was
// there and is valid, so the caller applies it; an invalid field is logged
// and leaves the value as it was, and past the last field nothing is taken.
class cSavedFieldsSync {
public:
    // Writing.
    cSavedFieldsSync() = default;
    // Reading the text back: at most `most` fields past the mark are taken,
    // the rest logged under the puzzle's name and dropped.
    cSavedFieldsSync(const std::string& puzzle, const std::string& text, size_t most);

    bool IsReading() const { return m_reading; }
    // The solved mark; writing, it goes first, before every field.
    void Solved(bool& solved);
    // A whole number within [low, high].
    bool Number(int& value, int low, int high);
    // A switch: "1" on; reading, any other field is off.
    bool Flag(bool& on);
    // The text written so far.
    const std::string& Text() const { return m_text; }

private:
    // The next field read; null when writing or past the last.
    const std::string* Next();

    bool m_reading = false;
    std::string m_puzzle;
    sSavedFields m_saved;
    size_t m_next = 0;
    std::string m_text;
};
