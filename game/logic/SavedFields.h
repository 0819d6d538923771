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
