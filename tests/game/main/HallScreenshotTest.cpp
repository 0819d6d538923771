// The first location ("-location hall") in the real game on a real X server:
// the hall shows with the rug before the door, a click on the rug pushes it
// aside and uncovers the key, and the window's picture after it is written
// to the build folder's screenshots/hall.png (docs/hall.png is a copy of it).

#include "tests/game/main/GameProcess.h"
#include "tests/game/main/PngFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The location fills the full-screen window 1:1, its origin at the middle.
constexpr int kHallShotWidth = 1024;
constexpr int kHallShotHeight = 768;

// Window pixels, top left origin. The rug on the floor before the door; the
// cat, which moves on its own, lies well to the left of it.
constexpr sXRegion kRugArea = {470, 572, 380, 110};
// The rug's left end: bare floor once the rug lies pushed aside to the right.
constexpr sXRegion kRugLeftEnd = {476, 584, 40, 88};
// Where the key lies, under the rug until it is pushed aside.
constexpr sXRegion kKeyArea = {520, 612, 64, 32};
constexpr int kRugX = 660;
constexpr int kRugY = 627;
// On the wall, away from everything that answers the mouse.
constexpr int kRestX = 940;
constexpr int kRestY = 120;

// The key's brass. Its picture fills some 400 pixels of kKeyArea with it;
// the rug has no colour that close (its ochre dots are darker and redder).
constexpr uint32_t kKeyBrass = 0xC9A544;
constexpr int kBrassTolerance = 20;
constexpr int kKeyBrassPixels = 200;

int CountNear(const sXPicture& picture, const sXRegion& region, uint32_t rgb, int tolerance) {
    int count = 0;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x) {
            const uint32_t pixel = picture.At(x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= tolerance;
            count += near ? 1 : 0;
        }
    return count;
}

int KeyBrass(const sXPicture& picture) {
    return CountNear(picture, kKeyArea, kKeyBrass, kBrassTolerance);
}

}  // namespace

TEST(HallScreenshotTest, AClickOnTheRugUncoversTheKeyAndTheHallIsWrittenAsPng) {
    if (!cXvfbDisplay::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/packages.txt lists it)";
    ASSERT_EQ(cXvfbDisplay::MissingTool(), "") << "scripts/packages.txt installs it";
    cXvfbDisplay display(kHallShotWidth, kHallShotHeight);
    ASSERT_TRUE(display.IsRunning()) << display.GetError();
    ASSERT_TRUE(display.MoveMouse(kRestX, kRestY));

    cTempFolder userData;
    cGameProcess game(kGameBinDir, userData.Path(), {"-location", "hall"}, kGameBinDir + "/game",
                      {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.GetName()});
    ASSERT_TRUE(game.WaitForLog("App activated")) << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("location hall shown")) << game.ReadLog();
    const std::string window = display.FindWindowOf(game.GetPid());
    ASSERT_FALSE(window.empty()) << "no window of the game on " << display.GetName();

    sXPicture before;
    ASSERT_TRUE(display.GrabWhenStill(window, kRugArea, before, 0.95)) << display.GetError();
    ASSERT_EQ(before.width, kHallShotWidth);
    ASSERT_EQ(before.height, kHallShotHeight);
    EXPECT_GE(LitShare(before), 0.95) << "the screen is (mostly) black";
    EXPECT_LT(KeyBrass(before), kKeyBrassPixels / 10) << "the key shows before the rug is moved";

    // The pointer rests on the rug for some frames, so the click lands on it.
    // On a loaded machine a click can come while the game still holds its
    // input back (the log says why); a player would click again, and so
    // does the test, once, with the log so far in its output.
    ASSERT_TRUE(display.MoveMouse(kRugX, kRugY));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    sXPicture after;
    auto clickAndWait = [&](int seconds) {
        if (!display.ClickMouse())
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!display.Grab(window, after))
                return false;
        } while (KeyBrass(after) < kKeyBrassPixels && std::chrono::steady_clock::now() < end);
        return true;
    };
    ASSERT_TRUE(clickAndWait(10)) << display.GetError();
    if (KeyBrass(after) < kKeyBrassPixels) {
        std::fprintf(stderr,
                     "The first click on the rug showed nothing in 10 s; clicking again. The log:\n%s\n",
                     game.ReadLog().c_str());
        ASSERT_TRUE(clickAndWait(20)) << display.GetError();
    }

    // The picture to keep, with the pointer off the rug and the key.
    ASSERT_TRUE(display.MoveMouse(kRestX, kRestY));
    ASSERT_TRUE(display.GrabWhenStill(window, kRugArea, after, 0.95)) << display.GetError();
    EXPECT_GE(KeyBrass(after), kKeyBrassPixels) << "no key under the rug\n" << game.ReadLog();
    EXPECT_FALSE(SameInRegion(before, after, kRugLeftEnd)) << "the rug was not pushed aside";
    EXPECT_GE(LitShare(after), 0.95);

    const std::string png = std::string(GAME_SCREENSHOT_DIR) + "/hall.png";
    EXPECT_TRUE(WritePicturePng(png, after)) << png;

    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
}
