#include "platform/window/MessageBox.h"

#include "core/Log.h"
#include "platform/window/PlatformWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

bool IsEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return !value || !*value;
}

// A box can only be seen on a real desktop: not on the off-screen or dummy
// drivers, and not when there is no display to open. Checked before asking
// the toolkit, which would otherwise try the desktop anyway.
bool CanShowBoxes() {
    const char* driver =
        SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                   std::strcmp(driver, "evdev") == 0))
        return false;
    return !IsEmptyVariable("DISPLAY") || !IsEmptyVariable("WAYLAND_DISPLAY");
}

}  // namespace

bool ShowMessageBox(eMessageBoxKind kind, const std::string& caption, const std::string& text,
                    const cPlatformWindow* owner) {
    uint32_t flags = SDL_MESSAGEBOX_ERROR;
    int level = LOG_LEVEL_ERROR;
    if (kind == MESSAGE_BOX_WARNING) {
        flags = SDL_MESSAGEBOX_WARNING;
        level = LOG_LEVEL_WARNING;
    } else if (kind == MESSAGE_BOX_INFORMATION) {
        flags = SDL_MESSAGEBOX_INFORMATION;
        level = LOG_LEVEL_INFO;
    }
    GetLog()->Message(level, __FILE__, __LINE__, "Message box \"%s\": %s", caption.c_str(), text.c_str());
    if (!CanShowBoxes())
        return false;
    SDL_Window* window = owner ? static_cast<SDL_Window*>(owner->GetNativeHandle()) : nullptr;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), window) != 0) {
        LOG_WARNING("Can not show the message box: %s", SDL_GetError());
        return false;
    }
    return true;
}
