// The widgets screen ("-form widgets") in the real game on a real X server,
// with the mouse over its picture button: the screen shows, the button takes
// its mouse-over look, and the window's picture is written to the build
// folder's screenshots/widgets.png (docs/widgets.png is a copy of it).

#include "tests/game/main/GameProcess.h"
#include "tests/game/main/PngFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

// The screen of the form itself: the full-screen window shows it 1:1.
constexpr int kWidgetsShotWidth = 1024;
constexpr int kWidgetsShotHeight = 768;

// Window pixels, top left origin. The row of buttons, where nothing moves
// once the screen has faded in (the caret, the scrolling log and the focus
// tiles lie below it).
constexpr sXRegion kButtonRow = {60, 140, 904, 100};
// The left part of the picture button, clear of the pointer put on its middle.
constexpr sXRegion kButtonLeft = {92, 160, 36, 36};
constexpr int kButtonX = 186;
constexpr int kButtonY = 178;

}  // namespace

TEST(WidgetsScreenshotTest, TheWidgetsScreenShowsAHoveredButtonAndIsWrittenAsPng) {
    if (!cXvfbDisplay::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/packages.txt lists it)";
    ASSERT_EQ(cXvfbDisplay::MissingTool(), "") << "scripts/packages.txt installs it";
    cXvfbDisplay display(kWidgetsShotWidth, kWidgetsShotHeight);
    ASSERT_TRUE(display.IsRunning()) << display.GetError();
    // The pointer starts away from every widget.
    ASSERT_TRUE(display.MoveMouse(kWidgetsShotWidth / 2, kWidgetsShotHeight - 40));

    cTempFolder userData;
    cGameProcess game(kGameBinDir, userData.Path(), {"-form", "widgets"}, kGameBinDir + "/game",
                      {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.GetName()});
    ASSERT_TRUE(game.WaitForLog("App activated")) << game.ReadLog();
    const std::string window = display.FindWindowOf(game.GetPid());
    ASSERT_FALSE(window.empty()) << "no window of the game on " << display.GetName();

    // The screen fades in: read until the buttons stand still.
    sXPicture before;
    ASSERT_TRUE(display.GrabWhenStill(window, kButtonRow, before, 0.95)) << display.GetError();
    ASSERT_EQ(before.width, kWidgetsShotWidth);
    ASSERT_EQ(before.height, kWidgetsShotHeight);
    EXPECT_GE(LitShare(before), 0.95) << "the screen is (mostly) black";

    // Under the mouse the button lights up.
    ASSERT_TRUE(display.MoveMouse(kButtonX, kButtonY));
    sXPicture after;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(display.Grab(window, after)) << display.GetError();
    } while (SameInRegion(before, after, kButtonLeft) && std::chrono::steady_clock::now() < end);
    EXPECT_FALSE(SameInRegion(before, after, kButtonLeft)) << "the picture button shows no mouse-over look";
    EXPECT_GE(LitShare(after), 0.95);

    const std::string png = std::string(GAME_SCREENSHOT_DIR) + "/widgets.png";
    EXPECT_TRUE(WritePicturePng(png, after)) << png;

    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
}
