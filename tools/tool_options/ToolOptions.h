#pragma once
// The command lines of the content tools: "--option value" pairs, and
// "--help" / "-h" for the usage text. Their numbers are read with
// engine/core's ParseWholeNumber, like every number in text.

#include <functional>
#include <string>

// take(option, value) answers false for an unknown option or a bad value.
// Returns the exit code the tool ends with (0 after --help; 2 for a missing
// or refused value, reported as "<tool>: ..." on standard error), or -1 when
// every option was taken.
int TakeToolOptions(int argc, char** argv, const char* tool, void (*printUsage)(),
                    const std::function<bool(const std::string& option, const char* value)>& take);
