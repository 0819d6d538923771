// The game binary on a real X server (Xvfb, no window manager), as a player
// would start it: full screen by default, developer mode from the command
// line, F1 pressed through the X server, and the window's picture read back
// from the server rather than from GL, so that what the server shows is what
// is checked.

#include "tests/game/main/GameProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// A 5:4 screen: the game starts full screen with its 4:3 picture stretched
// over all of it.
constexpr int kDisplayWidth = 1280;
constexpr int kDisplayHeight = 1024;

// The overlay's white text, stretched and filtered: pixels light in every
// channel. Its three lines have about 2000 of them; a stray pixel, a frame
// caught half copied or the lamp's flicker far fewer.
bool IsLight(uint32_t rgb) {
    return (rgb >> 16 & 0xFF) >= 0x80 && (rgb >> 8 & 0xFF) >= 0x80 && (rgb & 0xFF) >= 0x80;
}
constexpr int kOverlayPixels = 1000;

// Where the pixels are that are light in `after` but not in `before`: the
// overlay's text over whatever the screen showed.
struct sTextArea {
    int count = 0;
    int left = -1;
    int top = -1;
    int bottom = -1;
};

// The overlay's column: the left quarter of the screen, where nothing of
// the first screen moves once its panel has come in (the lamp and its beam
// stay right of it).
constexpr sXRegion kOverlayColumn = {0, 0, kDisplayWidth / 4, kDisplayHeight};

sTextArea FindNewText(const sXPicture& before, const sXPicture& after) {
    sTextArea area;
    if (before.width != after.width || before.height != after.height)
        return area;
    for (int y = 0; y < std::min(after.height, kOverlayColumn.height); ++y)
        for (int x = 0; x < std::min(after.width, kOverlayColumn.width); ++x)
            if (IsLight(after.At(x, y)) && !IsLight(before.At(x, y))) {
                if (area.count++ == 0)
                    area.top = y;
                area.bottom = y;
                area.left = area.left < 0 ? x : std::min(area.left, x);
            }
    return area;
}

struct sScreenCase {
    const char* name;
    std::vector<std::string> args;
    // Least share of non-black pixels before F1 (0: a black screen is right).
    double litShare;
};

}  // namespace

// The game full screen: with an empty, black scene ("-empty") and with the
// main menu's screen. The screen shows what it should, and F1 lays the
// overlay over it.
TEST(RealDisplayTest, FullScreenGameShowsItsScreenAndTheStatisticsOverlayOnF1) {
    if (!cXvfbDisplay::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/packages.txt lists it)";
    ASSERT_EQ(cXvfbDisplay::MissingTool(), "") << "scripts/packages.txt installs it";
    const sScreenCase kCases[] = {
        {"no form", {"-empty", "-developer"}, 0.0},
        {"the first screen", {"-form", "mainmenu", "-play", "appear", "-developer"}, 0.95},
    };
    for (const sScreenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        cXvfbDisplay display(kDisplayWidth, kDisplayHeight);
        ASSERT_TRUE(display.IsRunning()) << display.GetError();

        cTempFolder userData;
        cGameProcess game(kGameBinDir, userData.Path(), c.args, kGameBinDir + "/game",
                          {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.GetName()});
        // Keys go to the window with the focus: wait until the game has it.
        ASSERT_TRUE(game.WaitForLog("App activated")) << game.ReadLog();
        const std::string window = display.FindWindowOf(game.GetPid());
        ASSERT_FALSE(window.empty()) << "no window of the game on " << display.GetName();
        // The first screen's panel slides in over its first second (longer
        // on a loaded machine), after a black window while it loads: read
        // until the screen is lit and the overlay's column stands still.
        sXPicture before;
        ASSERT_TRUE(display.GrabWhenStill(window, kOverlayColumn, before, c.litShare)) << display.GetError();
        // Nobody but the game makes the window cover the screen here.
        EXPECT_EQ(before.width, kDisplayWidth);
        EXPECT_EQ(before.height, kDisplayHeight);
        if (c.litShare > 0)
            EXPECT_GE(LitShare(before), c.litShare) << "the screen is (mostly) black";
        else
            EXPECT_LT(LitShare(before), 0.01) << "an empty scene: the cursor at most, and no overlay yet";

        ASSERT_TRUE(display.PressKey("F1"));
        // The overlay shows from the next frame the game presents. The
        // server may be read while a frame is half copied in: read until
        // the text is all there.
        sXPicture after;
        sTextArea text;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A window the server is still mapping or resizing cannot be read
        // (BadMatch): that grab is tried again.
        std::string grabError;
        while (text.count <= kOverlayPixels && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!display.Grab(window, after)) {
                grabError = display.GetError();
                continue;
            }
            text = FindNewText(before, after);
        }
        // Several lines of figures, far more than a stray pixel, from the
        // top left corner of the screen: a picture laid out for another size
        // than the window's would put them elsewhere or outside.
        EXPECT_GT(text.count, kOverlayPixels) << "no overlay text in the window " << grabError;
        EXPECT_LT(text.top, 20);
        EXPECT_LT(text.left, 20);
        EXPECT_LT(text.bottom, kDisplayHeight / 4);

        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
    }
}
