#pragma once
// Starts the graphics service on a real GL context: an application window of
// the given size on a video driver of SDL's (with the drawing layer's
// context attributes), the device made from matching video settings, and a
// frame begun. Tests tear it down with SingletoneBase::DestroyAll. Also what
// the drawing tests check with: back-buffer pixels read back as sRgb.

#include "engine/app/Win32Application.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/GlBackend.h"
#include "platform/gpu/GpuDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

// The driver is SDL's: "offscreen" (whose desktop is always 1024 x 768), or
// "x11" on the X server DISPLAY names.
inline bool StartGlGraphics(const char* windowClass, int width, int height,
                            const char* videoDriver = "offscreen") {
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
    // An earlier test's text objects may have made the service for their
    // layout box, without a context: this one starts on a fresh one.
    if (cGraphics::IsCreated())
        delete cGraphics::Instance();
    cStartParams params;
    params.singleInstance = false;
    params.openGl = true;
    params.beforeWindowCreate = SetGlContextAttributes;
    if (!GetApplication()->CreateAppWindow(params, windowClass, "test"))
        return false;
    cGraphics* graphics = GetGraphics();
    graphics->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1040});
    graphics->SetScreenRect(sIntRect{0, 0, width, height});
    cVideoSettings settings;
    settings.width = width;
    settings.height = height;
    settings.window = true;
    return graphics->CreateDevice(settings) && graphics->BeginFrame();
}

// One pixel read back, 0..255 per channel.
struct sRgb {
    int r, g, b;
    bool operator==(const sRgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const sRgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A window pixel of the back buffer (y down from the top); -1 in every
// channel when it cannot be read.
inline sRgb ReadBackPixel(int x, int y) {
    std::vector<uint8_t> bgra;
    if (!GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{x, y, x + 1, y + 1}, bgra) || bgra.size() < 4)
        return {-1, -1, -1};
    return {bgra[2], bgra[1], bgra[0]};
}

// Within 2 per channel: blending and filtering round.
inline void ExpectRgb(sRgb actual, sRgb expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 2) << where;
    EXPECT_NEAR(actual.g, expected.g, 2) << where;
    EXPECT_NEAR(actual.b, expected.b, 2) << where;
}
