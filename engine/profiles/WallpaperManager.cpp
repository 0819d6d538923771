/*
 * Turns a texture or a picture in memory into a numbered BMP file and asks the desktop to show it.
 * Both SetWallpaper overloads meet in Finish, which queries the desktop size, claims a new file
 * name, has the fitted picture written there and then calls the desktop setter. The default setter
 * runs command-line tools, the desktop portal first and GNOME's settings second, until one way
 * succeeds. A file that was written stays even when the desktop refuses it.
 */
#include "engine/profiles/WallpaperManager.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/ProgramRunner.h"
#include "engine/app/Win32Application.h"
#include "engine/graphics/Texture.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/Config.h"
#include "platform/gpu/BmpWriter.h"
#include "platform/window/PlatformWindow.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// More exports than any player makes; past it the folder is full of ours.
constexpr int kMaxFileNumber = 100000;

// Seconds the portal has to accept a wallpaper request.
constexpr const char* kPortalTimeoutSeconds = "2";

// False when there is no application or window yet, or when the size is not positive; Finish then
// exports the picture in its own size.
bool DefaultDesktopSize(int& width, int& height) {
    cWin32Application* app = GetApplication();
    cPlatformWindow* window = app ? app->GetWindow() : nullptr;
    return window && window->GetDesktopSize(width, height) && width > 0 && height > 0;
}

// Gathered anew for each wallpaper, so nothing here is cached. The desktop variable may hold a
// list such as "ubuntu:GNOME", which is why it is searched for the word and not compared whole.
sDesktopSession ThisSession() {
    sDesktopSession session;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    session.hasSessionBus = bus && *bus;
    session.hasGdbus = IsProgramOnPath("gdbus");
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    session.isGnome = desktop && std::strstr(desktop, "GNOME") != nullptr;
    session.hasGsettings = IsProgramOnPath("gsettings");
    return session;
}

bool DefaultDesktopSetter(const std::string& path) {
    return SetDesktopWallpaper(path, ThisSession(), RunProgram);
}

}  // namespace

std::string FileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The byte must be unsigned: a UTF-8 byte above 127 could otherwise be negative, and c >> 4
    // would index before the start of kHex.
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            // A space (0x20) becomes "%20" and a single quote (0x27) becomes "%27"; slashes stay
            // as they are, so the path keeps its parts.
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

std::vector<DesktopWallpaperWay> DesktopWallpaperWays(const std::string& path,
                                                      const sDesktopSession& session) {
    // The order is the order of trial. The list is empty when the session offers neither tool, and
    // SetDesktopWallpaper then returns false without running anything.
    std::vector<DesktopWallpaperWay> ways;
    // The address holds no quote (FileUri encodes it), so quoting it makes
    // one text value for both tools' value parsers.
    const std::string quoted = "'" + FileUri(path) + "'";
    // The portal's call returns once the portal has accepted the request;
    // whether the desktop then took the picture arrives later as a signal
    // that nothing here waits for, so "set" through the portal means "the
    // desktop accepted the request". The call blocks the main thread: it
    // gets only a short time to answer.
    if (session.hasSessionBus && session.hasGdbus)
        ways.push_back(
            {{{"gdbus", "call", "--session", "--timeout", kPortalTimeoutSeconds, "--dest",
               "org.freedesktop.portal.Desktop", "--object-path", "/org/freedesktop/portal/desktop",
               "--method", "org.freedesktop.portal.Wallpaper.SetWallpaperURI", "''", quoted,
               "{'show-preview': <false>, 'set-on': <'background'>}"}}});
    if (session.isGnome && session.hasGsettings) {
        const std::string schema = "org.gnome.desktop.background";
        ways.push_back({
            {{"gsettings", "set", schema, "picture-uri", quoted}},
            // The dark style's picture; older desktops have no such key.
            {{"gsettings", "set", schema, "picture-uri-dark", quoted}, true},
            // The picture already has the desktop's size: stretching keeps it.
            {{"gsettings", "set", schema, "picture-options", "'stretched'"}},
        });
    }
    return ways;
}

// A way works when each of its required commands returns 0; a failing optional one is passed over.
// The first required failure abandons the rest of that way and moves on to the next, and settings
// already changed by its earlier commands are not put back.
bool SetDesktopWallpaper(const std::string& path, const sDesktopSession& session, const ProgramRun& run) {
    for (const DesktopWallpaperWay& way : DesktopWallpaperWays(path, session)) {
        bool worked = true;
        for (const sDesktopCommand& command : way) {
            const int code = run(command.argv);
            if (code == 0 || command.optional)
                continue;
            LOG_INFO("Set wallpaper failed with error %d (%s)", code, command.argv.front().c_str());
            worked = false;
            break;
        }
        if (worked)
            return true;
    }
    return false;
}

sBgraImage TextureRepacker::FitOnBlack(const sBgraImage& picture, uint32_t width, uint32_t height) {
    sBgraImage target;
    if (picture.IsEmpty())
        return target;
    // One zero is enough to drop both sizes, so an unknown desktop size gives a picture of
    // unchanged dimensions.
    if (width == 0 || height == 0) {
        width = picture.width;
        height = picture.height;
    }
    if (!target.Allocate(width, height))
        return sBgraImage();
    // Allocate clears to zero: black, with alpha 0 that the BMP drops.
    const sLetterbox box = FitLetterbox(static_cast<int>(picture.width), static_cast<int>(picture.height),
                                        static_cast<int>(width), static_cast<int>(height));
    sTexelRect rect;
    rect.left = static_cast<uint32_t>(box.x);
    rect.top = static_cast<uint32_t>(box.y);
    rect.right = rect.left + static_cast<uint32_t>(box.width);
    rect.bottom = rect.top + static_cast<uint32_t>(box.height);
    // Shrinking averages the source pixels, and keeping or enlarging the size interpolates between
    // them. A picture 2000 wide going into a box 1000 wide takes Box; one 500 wide takes Bilinear.
    // Only the widths are compared.
    const eScaleFilter filter = rect.Width() < picture.width ? eScaleFilter::Box : eScaleFilter::Bilinear;
    if (!ScaleBgraInto(picture, target, rect, filter))
        return sBgraImage();
    return target;
}

bool TextureRepacker::Export(const sBgraImage& picture, const std::string& fileName, uint32_t width,
                             uint32_t height) {
    // Tested before the fitting because FitOnBlack returns an empty image both for an empty
    // picture and for a failed allocation, and the log tells the two apart.
    if (picture.IsEmpty()) {
        LOG_ERROR("Trying to set non-existing wallpaper");
        return false;
    }
    const sBgraImage fitted = FitOnBlack(picture, width, height);
    if (fitted.IsEmpty()) {
        LOG_ERROR("Wallpapers: can not make a %u x %u picture", width, height);
        return false;
    }
    if (!WriteBmp24(fileName, fitted)) {
        LOG_ERROR("Wallpapers: can not write wallpapers to file \"%s\"", fileName.c_str());
        return false;
    }
    return true;
}

bool TextureRepacker::Export(cTextureResource* texture, const std::string& fileName, uint32_t width,
                             uint32_t height) {
    cDirectXTexture* device = texture ? texture->GetTexture() : nullptr;
    sBgraImage picture;
    // The tests run left to right, so the texture is read back only when it exists and has
    // content. The pixels are copied into a local picture, and the other overload does the rest.
    if (!device || device->IsEmpty() || !device->ReadBack(picture)) {
        LOG_ERROR("Trying to set non-existing wallpaper");
        return false;
    }
    return Export(picture, fileName, width, height);
}

WallpaperManager::WallpaperManager() : m_sizeQuery(DefaultDesktopSize), m_setter(DefaultDesktopSetter) {}

void WallpaperManager::SetDesktopSizeQuery(DesktopSizeQuery query) {
    // An empty function brings the default back, so Finish can call the member without testing it
    // first; calling an empty std::function would throw.
    m_sizeQuery = query ? std::move(query) : DesktopSizeQuery(DefaultDesktopSize);
}

void WallpaperManager::SetDesktopSetter(DesktopSetter setter) {
    m_setter = setter ? std::move(setter) : DesktopSetter(DefaultDesktopSetter);
}

// Tries the numbers from 1 upwards and returns the first name it could create: with files 1 and 2
// present it makes number 3, and a gap left by a deleted file is filled again. The file is left
// behind empty as the claim, so the caller must either write it or remove it. An empty result
// means failure, already logged.
std::string WallpaperManager::ClaimFreshFileName(const std::string& folder) {
    if (folder.empty() || !CreateFolderTree(folder)) {
        LOG_ERROR("Wallpapers: can not make the folder \"%s\"", folder.c_str());
        return {};
    }
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (int number = 1; number <= kMaxFileNumber; ++number) {
        const std::string name = prefix + kFileStem + " " + std::to_string(number) + ".bmp";
        // O_EXCL: the name is ours only when this call made the file.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Only a taken name is worth another number; an error such as a missing permission or a
        // full disk would most likely repeat for each one.
        if (errno != EEXIST) {
            LOG_ERROR("Wallpapers: can not write into \"%s\"", folder.c_str());
            return {};
        }
    }
    LOG_ERROR("Wallpapers: no free file name left in \"%s\"", folder.c_str());
    return {};
}

sWallpaperOutcome WallpaperManager::SetWallpaper(cTextureResource* texture) {
    return Finish([texture](const std::string& file, uint32_t w, uint32_t h) {
        return TextureRepacker::Export(texture, file, w, h);
    });
}

sWallpaperOutcome WallpaperManager::SetWallpaper(const sBgraImage& picture) {
    // Capturing by reference is enough because Finish calls the function before it returns and
    // does not keep it.
    return Finish([&picture](const std::string& file, uint32_t w, uint32_t h) {
        return TextureRepacker::Export(picture, file, w, h);
    });
}

sWallpaperOutcome WallpaperManager::Finish(
    const std::function<bool(const std::string&, uint32_t, uint32_t)>& write) {
    sWallpaperOutcome outcome;
    int width = 0;
    int height = 0;
    // The signs are tested here as well, since a replaced query may report success with a useless
    // size, and a negative number would become a huge one in the unsigned cast below. Zeros make
    // FitOnBlack keep the picture's own size.
    if (!m_sizeQuery(width, height) || width <= 0 || height <= 0) {
        LOG_WARNING("Can not determine desktop resolution");
        width = 0;
        height = 0;
    }
    std::string folder;
    if (cConfig* config = GetConfig())
        config->GetByName("wallpaper_directory", folder);
    const std::string file = ClaimFreshFileName(folder);
    // Without a file the outcome goes back as constructed, and neither the writer nor the desktop
    // setter runs.
    if (file.empty())
        return outcome;
    if (!write(file, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
        // The claimed name held nothing yet: it goes again.
        ::unlink(file.c_str());
        return outcome;
    }
    // Path and result are recorded before the desktop is asked, so a refusal still tells the
    // caller where the picture lies.
    outcome.path = file;
    outcome.result = eWallpaperResult::Written;
    LOG_INFO("Setting wallpaper to \"%s\"", file.c_str());
    if (m_setter(file))
        outcome.result = eWallpaperResult::WrittenAndSet;
    else
        LOG_INFO("the desktop did not take the wallpaper; it stays in \"%s\"", file.c_str());
    return outcome;
}
