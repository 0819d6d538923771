#pragma once
// The scripts of a folder, as the lint and the hint graph report read them:
// its regular "*.xml" files, sorted by path.

#include <filesystem>
#include <string>
#include <vector>

// False (error says why) when the folder cannot be listed.
bool ListScriptFiles(const std::string& folder, std::vector<std::filesystem::path>& out, std::string& error);
