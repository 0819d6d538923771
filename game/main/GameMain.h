#pragma once
// Process entry and the game main function: finds the data, starts the
// services in their fixed order, runs and shuts them down.

#include <string>
#include <vector>

// Publisher and developer folders of the per-user data path.
extern const char* const kPublisherFolder;
extern const char* const kDeveloperFolder;
// The product id: names the per-user folder, the settings and log files.
extern const char* const kProductId;

// The per-user folder: <app data>/<publisher>/<developer>/<product id>.
std::string GetUserFolder();

// Moves to the folder that holds the game's data: the working folder when it
// has any "*data*" entry or "resources.dat", else the executable's folder.
void FindDataFolder();

int GameMain(const std::vector<std::string>& args);

// Entry point shared by the executable: returns the process exit code.
int RunProcess(int argc, char** argv);
