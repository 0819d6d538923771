#pragma once
// The process-wide language code. The command line's "-loc" sets it, the game
// configuration may force it; which archive it picks is decided where the
// localization archives are mounted.

#include <string>

// Sets the code from the game configuration: it is used as it stands.
void SetLanguage(const std::string& code);
// Sets the code from the command line: used only when its archive exists.
void SetLanguageFromCommandLine(const std::string& code);
const std::string& GetLanguageCode();
bool IsLanguageForced();

// Clears the code and marks it as not set by the configuration.
void ResetLanguage();
