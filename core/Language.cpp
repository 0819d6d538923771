/*
 * Holds one process-wide language code that both setters overwrite, so the last call wins, plus a
 * flag that only SetLanguage raises.
 */
#include "core/Language.h"

namespace {

std::string& Code() {
    static std::string code;
    return code;
}

bool g_forced = false;

}  // namespace

void SetLanguage(const std::string& code) {
    Code() = code;
    g_forced = true;
}

void SetLanguageFromCommandLine(const std::string& code) {
    Code() = code;
}

const std::string& GetLanguageCode() {
    return Code();
}

bool IsLanguageForced() {
    return g_forced;
}

void ResetLanguage() {
    Code().clear();
    g_forced = false;
}
