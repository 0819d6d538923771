#pragma once
// Process entry and the game main function: finds the data, starts the
// services in their fixed order, runs and shuts them down.

#include <string>
#include <vector>

// The product id: names the per-user folder, the settings and log files.
extern const char* const kProductId;
// Where the pack command writes when no "-o" is given.
extern const char* const kDefaultPackFolder;

// Moves to the folder that holds the game's data: the working folder when it
// has any "*data*" entry or "resources.dat", else the executable's folder.
void FindDataFolder();

// The language code of the first "-loc" that has a following word.
void TakeLanguageFromCommandLine(const std::vector<std::string>& args);

// Mounts the content sources in their fixed order: "data" to "data3", the
// editor pictures (when "use_editor" exists), the localization archive,
// "SaveSlots", "splash" and the wallpaper archive.
void MountDataSources();

// 0 after a normal run, 1 after building packs.
int GameMain(const std::vector<std::string>& args);

// Entry point shared by the executable: returns the process exit code.
int RunProcess(int argc, char** argv);
