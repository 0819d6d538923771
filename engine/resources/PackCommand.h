#pragma once
// The pack command: the game binary builds its own resource packs. With
// "-pack" (or "-multipack N") on the command line the mounted content
// folders are written back as packs and the game does not start.
//
//   -pack             pack the data folders, each as a single pack
//   -multipack N      N > 0: pack "data" as parts of at most N source bytes
//                     ("data", "data1", ...), the rest as with -pack
//   -no_compress      store the data instead of compressing it
//   -reorder          write every count and length big-endian
//   -f pattern        pack every folder matching pattern instead
//   -o folder         output folder (default: the caller's)
//   -loc code         outside pack mode: also mount "localization.<code>"
//
// Switches match whole arguments only.

#include <cstdint>
#include <string>
#include <vector>

// True when the command line asks for packs to be built.
bool IsPackCommand(const std::vector<std::string>& args);

// args: the words of the command line (the program name may be among them).
// True when the game is to start; false after packing, when the program ends.
bool RunPackCommand(const std::vector<std::string>& args, const std::string& defaultOutputFolder,
                    const std::string& filePrefix);

// Packs the standard content: "data" (one pack, or parts when limit > 0),
// "SaveSlots", the localization folders, the audio and wallpaper folders.
void PackDataFolders(bool compress, bool swap, const std::string& outputFolder, const std::string& filePrefix,
                     int64_t limit);

// Packs every folder of the current folder that matches the pattern, each
// into outputFolder/<filePrefix><folder name>.
void PackFolder(bool compress, bool swap, const std::string& outputFolder, const std::string& filePrefix,
                const std::string& pattern);
