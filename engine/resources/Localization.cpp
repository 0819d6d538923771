/*
 * Turns a language code into the name of a localization archive, with "en" as the fallback on the
 * way. The two setters check a code and hand it to the process-wide language setting; GetLanguage
 * reads that setting back with its forced flag and lets ChooseLanguage decide.
 * GetLocalizationArchive builds on GetLanguage, so the code has to be set before the archive is
 * asked for.
 */
#include "engine/resources/Localization.h"

#include "core/FileSystem.h"
#include "core/Language.h"
#include "core/Log.h"

namespace {

const char* const kDefaultLanguage = "en";
const char* const kArchiveBase = "localization";

// A plain name: the listing is the existence test of one file or folder.
bool ArchiveExists(const std::string& path) {
    return !cDirectoryListing(path, false).IsEmpty();
}

// The constant false lets the setters log and report the refusal in one return; ChooseLanguage
// ignores it.
bool Refuse(const std::string& code, const char* from) {
    LOG_WARNING(
        "language code \"%s\" from %s refused (only letters, digits, '_' and '-' are allowed); using \"%s\"",
        code.c_str(), from, kDefaultLanguage);
    return false;
}

}  // namespace

bool IsValidLanguageCode(std::string_view code) {
    if (code.empty())
        return false;
    for (char c : code) {
        // Explicit ranges keep the C locale out of the test and refuse bytes beyond ASCII. Without
        // '.' and '/', a code such as "../x" cannot leave the folder.
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-')
            return false;
    }
    return true;
}

bool SetCommandLineLanguage(const std::string& code) {
    if (IsValidLanguageCode(code)) {
        SetLanguageFromCommandLine(code);
        return true;
    }
    SetLanguageFromCommandLine(kDefaultLanguage);
    return Refuse(code, "the command line");
}

bool SetConfigLanguage(const std::string& code) {
    if (IsValidLanguageCode(code)) {
        SetLanguage(code);
        return true;
    }
    SetLanguage(kDefaultLanguage);
    return Refuse(code, "the game configuration");
}

std::string GetLanguage() {
    return ChooseLanguage(GetLanguageCode(), IsLanguageForced());
}

std::string ChooseLanguage(const std::string& code, bool forced) {
    if (code.empty())
        return kDefaultLanguage;
    if (!IsValidLanguageCode(code)) {
        Refuse(code, "the language setting");
        return kDefaultLanguage;
    }
    // A forced code is not looked up, so its archive may be missing; GetLocalizationArchive then
    // falls back to "en".
    if (forced)
        return code;
    return ArchiveExists(std::string(kArchiveBase) + "." + code) ? code : kDefaultLanguage;
}

std::string GetLocalizationArchive(const std::string& prefix) {
    std::string archive = prefix + kArchiveBase + "." + GetLanguage();
    if (ArchiveExists(archive))
        return archive;
    std::string english = prefix + kArchiveBase + "." + kDefaultLanguage;
    if (ArchiveExists(english))
        return english;
    return prefix + kArchiveBase;
}
