#pragma once
// Which language the game runs in and which localization archive holds its
// texts, pictures and sounds.
//
// The language code becomes part of a file name ("localization." + code), so
// only codes made of ASCII letters, digits, '_' and '-' are accepted; any
// other code is refused with a warning and "en" is used instead. The setters
// below validate at the two places a code comes from (the command line and
// the game configuration), and GetLanguage validates again what it reads, so
// a code stored by other means can never reach a path either.

#include <string>
#include <string_view>

// True for a non-empty code of ASCII letters, digits, '_' and '-'.
bool IsValidLanguageCode(std::string_view code);

// Stores a "-loc" code of the command line (used only when its archive
// exists). An invalid code is refused with a warning and "en" is stored.
// Returns false when the code was refused.
bool SetCommandLineLanguage(const std::string& code);
// Stores and forces the "localename" of the game configuration. An invalid
// code is refused with a warning and "en" is forced. Returns false when the
// code was refused.
bool SetConfigLanguage(const std::string& code);

// The language in use for the process-wide code (see ChooseLanguage).
std::string GetLanguage();
// The language for a given code: "en" when the code is empty or invalid; the
// code as it stands when forced; otherwise the code when "localization.<code>"
// exists in the current folder (file or folder), else "en".
std::string ChooseLanguage(const std::string& code, bool forced);

// The archive to mount: prefix + "localization.<language>" when it exists,
// else prefix + "localization.en" when that exists, else prefix +
// "localization" (which mounts as an empty source when missing).
std::string GetLocalizationArchive(const std::string& prefix);
