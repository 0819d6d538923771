#pragma once
// Process entry and the game main function: finds the data, starts the
// services in their fixed order, runs the message loop, saves and shuts the
// services down newest first.

#include <string>
#include <vector>

// Moves to the folder that holds the game's data: the working folder when it
// has any "*data*" entry or "resources.dat", else the executable's folder.
void FindDataFolder();

// The language code of the first "-loc" that has a following word.
void TakeLanguageFromCommandLine(const std::vector<std::string>& args);

// Mounts the content sources in their fixed order: "data" to "data3", the
// editor pictures (when "use_editor" exists), the localization archive,
// "SaveSlots", "splash" and the wallpaper archive.
void MountDataSources();

// The game's resource types, script commands, object settings and object
// types, the sound manager, the text manager and the game screen's builder: what must exist
// before the data is mounted and the first script or form is read. The
// game, the pack command and the in-process tests all start with it.
void RegisterGameTypes();

// The screen the forms are drawn on: the object manager's camera gets an
// orthographic view of the graphics screen rectangle centred on the origin,
// x to the right and y up (so a 1024 x 768 screen spans -512..512 and
// -384..384), seen from (0, 0, kScreenCameraDistance) towards the origin;
// world z from about -1800 to 200 is in view and a smaller z is nearer.
// Forms, dialogs and the cursor hang below that camera. Nothing without a
// graphics service.
constexpr float kScreenCameraNear = 1.0f;
constexpr float kScreenCameraFar = 2000.0f;
constexpr float kScreenCameraDistance = -1800.0f;
void SetUpScreenCamera();

// Lets the texture-quality option take effect: when the graphics service's
// default texture format changes, every loaded texture is reloaded in it.
void InstallTextureReload();

// args: the command line's words, the program name first. 0 after a normal
// run; 1 when the window cannot be made (another copy runs) or after
// building packs.
int GameMain(const std::vector<std::string>& args);

// Entry point shared by the executable: returns the process exit code.
int RunProcess(int argc, char** argv);
