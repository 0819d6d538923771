#pragma once
// Runs an outside program (a tool of ours, or one of the X utilities the
// display tests drive) to its end and hands back what it wrote to its
// standard output. The child gets the test's environment with the given
// entries added or replaced ("NAME=value"); the program is looked up on PATH
// when it has no slash. Its standard error goes where the test's goes.

#include <cstdint>
#include <string>
#include <vector>

struct sChildResult {
    // The exit code, -signal when a signal ended it, -1000 when it was killed
    // after the time limit, -2000 when it could not be started.
    int code = -2000;
    std::string output;
};

sChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                      int timeLimitSeconds = 30);

// The test's environment with the given "NAME=value" entries put first,
// replacing entries of the same names.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& env);
