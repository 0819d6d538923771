#pragma once
// The command lines of the content tools: "--option value" pairs, and
// "--help" / "-h" for the usage text. Their numbers are read with
// core's ParseWholeNumber, like every number in text.

#include <functional>
#include <string>

// take(option, value) answers false for an unknown option or a bad value.
// Returns the exit code the tool ends with (0 after --help; 2 for a missing
// or refused value, reported as "<tool>: ..." on standard error), or -1 when
// every option was taken.
int TakeToolOptions(int argc, char** argv, const char* tool, void (*printUsage)(),
                    const std::function<bool(const std::string& option, const char* value)>& take);

// The command line of a writer that turns one text description into one
// file: "--input FILE --output FILE". Reads the description into text.
// Returns the exit code to end with (usage, a missing option or an input that
// cannot be read, reported as "<tool>: ..."), or -1 to go on.
int TakeDescriptionOptions(int argc, char** argv, const char* tool, void (*printUsage)(), std::string& input,
                           std::string& text, std::string& output);
