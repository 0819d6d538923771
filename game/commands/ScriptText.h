#pragma once
// Text helpers of the command classes.

#include <string>
#include <string_view>

// The text without the control characters and blanks (codes 0 to 32) at
// either end; bytes of UTF-8 sequences are never cut.
std::string TrimControlAndBlank(std::string_view text);
