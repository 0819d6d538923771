// A window resized away from its back buffer, on a real X server (Xvfb, no
// window manager): the server shows the whole picture letterboxed in the
// new client area, and the pointer is read in picture pixels. SDL's
// offscreen driver cannot show this: its surface keeps the window's first
// size, so the test goes through the X server's own window and reads the
// window's picture back from the server.

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/GlBackend.h"
#include "platform/window/PlatformWindow.h"
#include "tests/support/XDisplay.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
// Taller than the picture's 4:3: bars of 50 above and below a 400 x 300 picture.
constexpr int kResizedWidth = 400;
constexpr int kResizedHeight = 400;

bool IsRed(uint32_t rgb) {
    return (rgb >> 16 & 0xFF) > 200 && (rgb >> 8 & 0xFF) < 60 && (rgb & 0xFF) < 60;
}
bool IsGreen(uint32_t rgb) {
    return (rgb >> 16 & 0xFF) < 60 && (rgb >> 8 & 0xFF) > 200 && (rgb & 0xFF) < 60;
}
bool IsBlack(uint32_t rgb) {
    return (rgb & 0xFFFFFF) == 0;
}

class ResizedWindowXTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The window and its context go before their server does.
        SingletoneBase::DestroyAll();
        m_display.reset();
        unsetenv("DISPLAY");
    }

    // Pumps the window's events for a while: the server's answers to the
    // resize and pointer moves arrive as events.
    static void Pump(cPlatformWindow& window) {
        for (int i = 0; i < 20; ++i) {
            sWindowEvent event;
            while (window.PollEvent(event)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // One frame: the left half of the picture red, the right half green.
    static void DrawFrame() {
        cGraphics* graphics = GetGraphics();
        ASSERT_TRUE(graphics->BeginFrame());
        graphics->SetViewport(sGpuViewport{0, 0, kPictureWidth / 2, kPictureHeight, 0.0f, 1.0f});
        graphics->Clear(GPU_CLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
        graphics->SetViewport(
            sGpuViewport{kPictureWidth / 2, 0, kPictureWidth / 2, kPictureHeight, 0.0f, 1.0f});
        graphics->Clear(GPU_CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
        graphics->EndFrame(nullptr);
    }

    // The events go to the application, as its message loop hands them on.
    static void PumpThroughApplication(cPlatformWindow& window) {
        for (int i = 0; i < 20; ++i) {
            sWindowEvent event;
            while (window.PollEvent(event))
                GetApplication()->OnWindowEvent(event);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The window's picture from the server: red left half, green right
    // half, no bars.
    static void ExpectWholeWindowPicture(cXvfbDisplay& display, const std::string& id, int width, int height,
                                         const char* when) {
        sXPicture picture;
        ASSERT_TRUE(display.Grab(id, picture)) << when;
        ASSERT_EQ(picture.width, width) << when;
        ASSERT_EQ(picture.height, height) << when;
        EXPECT_TRUE(IsRed(picture.At(2, 2))) << when;
        EXPECT_TRUE(IsRed(picture.At(2, height - 3))) << when;
        EXPECT_TRUE(IsGreen(picture.At(width - 3, 2))) << when;
        EXPECT_TRUE(IsGreen(picture.At(width - 3, height - 3))) << when;
    }

    std::unique_ptr<cXvfbDisplay> m_display;
};

TEST_F(ResizedWindowXTest, AResizedWindowShowsTheWholePictureLetterboxed) {
    if (!cXvfbDisplay::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/packages.txt lists it)";
    ASSERT_EQ(cXvfbDisplay::MissingTool(), "") << "scripts/packages.txt installs it";
    // Larger than 800 x 600, which would force full screen.
    m_display = std::make_unique<cXvfbDisplay>(1024, 768);
    cXvfbDisplay& display = *m_display;
    ASSERT_TRUE(display.IsRunning()) << display.GetError();
    setenv("DISPLAY", display.GetName().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    cStartParams params;
    params.singleInstance = false;
    params.openGl = true;
    params.beforeWindowCreate = SetGlContextAttributes;
    ASSERT_TRUE(GetApplication()->CreateAppWindow(params, "resized_window_test", "resized window"));
    cGraphics* graphics = GetGraphics();
    graphics->SetScreenRect(sIntRect{0, 0, kPictureWidth, kPictureHeight});
    cVideoSettings settings;
    settings.width = kPictureWidth;
    settings.height = kPictureHeight;
    settings.window = true;
    ASSERT_TRUE(graphics->CreateDevice(settings));
    cPlatformWindow& window = *GetApplication()->GetWindow();
    const std::string id = display.FindWindowOf(static_cast<int>(getpid()), 10);
    ASSERT_NE(id, "") << "the window is not on the server";

    // At the picture's size the frame fills the window.
    DrawFrame();
    DrawFrame();
    ExpectWholeWindowPicture(display, id, kPictureWidth, kPictureHeight, "at the picture's size");

    // The user drags the window to another size; the game keeps its back buffer.
    auto* sdlWindow = static_cast<SDL_Window*>(window.GetNativeHandle());
    SDL_SetWindowSize(sdlWindow, kResizedWidth, kResizedHeight);
    Pump(window);
    int clientWidth = 0, clientHeight = 0;
    window.GetClientSize(clientWidth, clientHeight);
    ASSERT_EQ(clientWidth, kResizedWidth);
    ASSERT_EQ(clientHeight, kResizedHeight);
    EXPECT_EQ(graphics->GetBackBufferWidth(), kPictureWidth);
    DrawFrame();
    DrawFrame();

    sXPicture picture;
    ASSERT_TRUE(display.Grab(id, picture));
    ASSERT_EQ(picture.width, kResizedWidth);
    ASSERT_EQ(picture.height, kResizedHeight);
    struct sProbe {
        const char* where;
        int x, y;
        bool (*expected)(uint32_t);
    };
    const sProbe kProbes[] = {
        {"the bar above", 200, 20, IsBlack},
        {"the bar below", 200, 380, IsBlack},
        {"the picture's left half, top", 20, 60, IsRed},
        {"the picture's left half, bottom", 20, 340, IsRed},
        {"the picture's right half, top", 380, 60, IsGreen},
        {"the picture's right half, bottom", 380, 340, IsGreen},
    };
    for (const sProbe& probe : kProbes)
        EXPECT_TRUE(probe.expected(picture.At(probe.x, probe.y)))
            << probe.where << ": 0x" << std::hex << picture.At(probe.x, probe.y);

    // The pointer at the window's centre is at the picture's centre.
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(sdlWindow, &windowX, &windowY);
    ASSERT_TRUE(display.MoveMouse(windowX + 200, windowY + 200));
    Pump(window);
    int x = -1, y = -1;
    ASSERT_TRUE(window.GetPointerPosition(x, y));
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 120);
    // A warp to a picture point lands where that point is shown.
    window.WarpMouse(80, 60);
    Pump(window);
    ASSERT_TRUE(window.GetPointerPosition(x, y));
    EXPECT_NEAR(x, 80, 1);
    EXPECT_NEAR(y, 60, 1);

    // Dragged back to the picture's size, the frames fill it again.
    SDL_SetWindowSize(sdlWindow, kPictureWidth, kPictureHeight);
    Pump(window);
    DrawFrame();
    DrawFrame();
    ExpectWholeWindowPicture(display, id, kPictureWidth, kPictureHeight, "back at the picture's size");
}

// The window changes its size and place under a pointer that does not
// move (a change of the display options): the game's pointer stands where
// the pointer is on the screen at once, not where the old window had it.
TEST_F(ResizedWindowXTest, AfterTheWindowChangesThePointerIsWhereItStandsOnTheScreen) {
    if (!cXvfbDisplay::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/packages.txt lists it)";
    ASSERT_EQ(cXvfbDisplay::MissingTool(), "") << "scripts/packages.txt installs it";
    m_display = std::make_unique<cXvfbDisplay>(1024, 768);
    cXvfbDisplay& display = *m_display;
    ASSERT_TRUE(display.IsRunning()) << display.GetError();
    setenv("DISPLAY", display.GetName().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    cStartParams params;
    params.singleInstance = false;
    params.openGl = true;
    params.beforeWindowCreate = SetGlContextAttributes;
    ASSERT_TRUE(GetApplication()->CreateAppWindow(params, "pointer_resync_test", "pointer resync"));
    cGraphics* graphics = GetGraphics();
    graphics->SetScreenRect(sIntRect{0, 0, kPictureWidth, kPictureHeight});
    cVideoSettings settings;
    settings.width = kPictureWidth;
    settings.height = kPictureHeight;
    settings.window = true;
    ASSERT_TRUE(graphics->CreateDevice(settings));
    cPlatformWindow& window = *GetApplication()->GetWindow();
    auto* sdlWindow = static_cast<SDL_Window*>(window.GetNativeHandle());
    cInput* input = GetInput();
    ASSERT_TRUE(input->Init(false, GetApplication()));

    int windowX = 0, windowY = 0;
    PumpThroughApplication(window);
    SDL_GetWindowPosition(sdlWindow, &windowX, &windowY);
    ASSERT_TRUE(display.MoveMouse(windowX + 100, windowY + 100));
    PumpThroughApplication(window);
    input->Update(0.0f);
    ASSERT_NEAR(input->GetMousePosition().x, 100.0f, 1.0f);
    ASSERT_NEAR(input->GetMousePosition().y, 100.0f, 1.0f);

    // A picture twice the size: the window grows about its middle.
    settings.width = 2 * kPictureWidth;
    settings.height = 2 * kPictureHeight;
    graphics->SetScreenRect(sIntRect{0, 0, settings.width, settings.height});
    ASSERT_TRUE(graphics->ResetDevice(settings));
    PumpThroughApplication(window);
    input->Update(0.0f);
    // Where the server has the pointer now (the server may have moved it
    // with the window), in the new window.
    SDL_GetWindowPosition(sdlWindow, &windowX, &windowY);
    int screenX = 0, screenY = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    ASSERT_FALSE(screenX - windowX == 100 && screenY - windowY == 100) << "the window did not move";
    EXPECT_NEAR(input->GetMousePosition().x, float(screenX - windowX), 1.0f);
    EXPECT_NEAR(input->GetMousePosition().y, float(screenY - windowY), 1.0f);
}

}  // namespace
