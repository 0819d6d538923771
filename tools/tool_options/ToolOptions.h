#pragma once
// The command lines of the content tools: "--option value" pairs, and
// "--help" / "-h" for the usage text; and the numbers in the tools' texts.

#include <charconv>
#include <functional>
#include <string>
#include <string_view>

// take(option, value) answers false for an unknown option or a bad value.
// Returns the exit code the tool ends with (0 after --help; 2 for a missing
// or refused value, reported as "<tool>: ..." on standard error), or -1 when
// every option was taken.
int TakeToolOptions(int argc, char** argv, const char* tool, void (*printUsage)(),
                    const std::function<bool(const std::string& option, const char* value)>& take);

// The whole text as one number, in the C locale whatever the user's (an
// integer may be given a base); false when the text is empty, holds anything
// else or the number does not fit.
template <class T, class... Base>
bool ParseWholeNumber(std::string_view text, T& value, Base... base) {
    const char* end = text.data() + text.size();
    auto [ptr, result] = std::from_chars(text.data(), end, value, base...);
    return result == std::errc() && ptr == end;
}
