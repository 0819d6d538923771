#pragma once
// Starts the graphics service on a real GL context: an application window of
// the given size on the offscreen video driver (with the drawing layer's
// context attributes), the device made from matching video settings, and a
// frame begun. Tests tear it down with SingletoneBase::DestroyAll.

#include "engine/app/Win32Application.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/GlBackend.h"

#include <cstdlib>

inline bool StartGlGraphics(const char* windowClass, int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    cStartParams params;
    params.singleInstance = false;
    params.openGl = true;
    params.beforeWindowCreate = SetGlContextAttributes;
    if (!GetApplication()->CreateAppWindow(params, windowClass, "test"))
        return false;
    cGraphics* graphics = GetGraphics();
    graphics->OverrideDesktop(1920, 1080, cIntRect{0, 0, 1920, 1040});
    graphics->SetScreenRect(cIntRect{0, 0, width, height});
    cVideoSettings settings;
    settings.width = width;
    settings.height = height;
    settings.window = true;
    return graphics->CreateDevice(settings) && graphics->BeginFrame();
}
