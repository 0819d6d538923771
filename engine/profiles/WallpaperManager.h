#pragma once
// Puts one of the game's pictures on the player's desktop. SetWallpaper
// does it in one call on the main thread: the picture is scaled to the
// desktop's size with its aspect kept and black bars (TextureRepacker),
// written as a 24-bit BMP under a fresh name into the game's own folder
// among the user's pictures (the setting "wallpaper_directory"), and then
// handed to the desktop: through the desktop portal's wallpaper request
// when a session bus and gdbus are there, else on GNOME through gsettings
// (the picture, the dark style's picture where the desktop has that key,
// and the stretch setting), each program started with an argument list
// (never a shell). Where neither is there the file stays written and the
// caller tells the player its path.
//
// Every export takes a new name ("Tessarys Wallpaper 1.bmp", "... 2.bmp",
// the first that is free, claimed atomically), so an earlier export and
// any file the player keeps there are never overwritten.
//
// Tests replace the desktop size and the desktop step (SetDesktopSizeQuery,
// SetDesktopSetter), so no test touches the real desktop.
//
// Ownership: a process-wide service made on first use. Main thread only.

#include "core/Letterbox.h"
#include "core/Singleton.h"
#include "platform/gpu/BgraImage.h"

#include <functional>
#include <string>
#include <vector>

class cTextureResource;

enum class eWallpaperResult {
    Failed,   // nothing written (logged)
    Written,  // the file is written; the desktop did not take it
    // The file is written and the desktop took it: gsettings stored it, or
    // the desktop portal accepted the request (its answer comes later and
    // is not waited for).
    WrittenAndSet,
};

struct sWallpaperOutcome {
    eWallpaperResult result = eWallpaperResult::Failed;
    // The written file; empty when nothing was written.
    std::string path;
};

namespace TextureRepacker {

// The picture scaled into width x height (0 x 0: its own size), aspect kept,
// centred on black, written to fileName as a 24-bit BMP. False (logged)
// when the picture is empty or the file cannot be written.
bool Export(const sBgraImage& picture, const std::string& fileName, uint32_t width, uint32_t height);
// The texture's picture, as above; false for a missing or empty texture.
bool Export(cTextureResource* texture, const std::string& fileName, uint32_t width, uint32_t height);

// The whole width x height image with the picture fitted in it.
sBgraImage FitOnBlack(const sBgraImage& picture, uint32_t width, uint32_t height);

}  // namespace TextureRepacker

// What the session offers for setting the desktop's wallpaper.
struct sDesktopSession {
    bool hasSessionBus = false;  // DBUS_SESSION_BUS_ADDRESS is set
    bool hasGdbus = false;       // gdbus on PATH
    bool isGnome = false;        // XDG_CURRENT_DESKTOP names GNOME
    bool hasGsettings = false;   // gsettings on PATH
};

// One program to start (an argument list); an optional one may fail
// without failing its way.
struct sDesktopCommand {
    std::vector<std::string> argv;
    bool optional = false;
};
// One way of setting the wallpaper: its commands run in order and the way
// worked only when every command that is not optional exits with 0.
using DesktopWallpaperWay = std::vector<sDesktopCommand>;

// The ways that can set the desktop's wallpaper to the file, in the order
// to try them, given what the session offers.
std::vector<DesktopWallpaperWay> DesktopWallpaperWays(const std::string& path,
                                                      const sDesktopSession& session);

// Starts a program and waits for its exit code (RunProgram by default).
using ProgramRun = std::function<int(const std::vector<std::string>& argv)>;
// Tries the ways in turn until one works; false when none does (each
// failing program logged).
bool SetDesktopWallpaper(const std::string& path, const sDesktopSession& session, const ProgramRun& run);

// The file's "file://" address, every byte but unreserved ones and "/"
// percent-encoded (so it can never read as anything but one text).
std::string FileUri(const std::string& path);

class WallpaperManager : public cSingleton<WallpaperManager> {
public:
    static constexpr const char* kFileStem = "Tessarys Wallpaper";

    using DesktopSizeQuery = std::function<bool(int& width, int& height)>;
    using DesktopSetter = std::function<bool(const std::string& path)>;

    WallpaperManager();

    sWallpaperOutcome SetWallpaper(cTextureResource* texture);
    // The same for a picture in memory (the texture's texels).
    sWallpaperOutcome SetWallpaper(const sBgraImage& picture);

    // An empty function restores the default (the window's desktop; the
    // portal or gsettings).
    void SetDesktopSizeQuery(DesktopSizeQuery query);
    void SetDesktopSetter(DesktopSetter setter);

    // Claims the first free "<folder><stem> N.bmp" (creating the folder);
    // empty (logged) when none can be made.
    static std::string ClaimFreshFileName(const std::string& folder);

private:
    sWallpaperOutcome Finish(const std::function<bool(const std::string&, uint32_t, uint32_t)>& write);

    DesktopSizeQuery m_sizeQuery;
    DesktopSetter m_setter;
};
