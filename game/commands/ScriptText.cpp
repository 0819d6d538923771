/*
 * Trims both ends by narrowing a view, so only the text that remains is copied.
 */
#include "game/commands/ScriptText.h"

namespace {

bool IsControlOrBlank(char c) {
    // Without the cast, a platform with signed char would see UTF-8 bytes from 0x80 up as negative
    // and trim them.
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::string TrimControlAndBlank(std::string_view text) {
    while (!text.empty() && IsControlOrBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsControlOrBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}
