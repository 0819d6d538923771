// The scene viewer program on the demo room (SDL's offscreen driver): a
// "--click" at a point of the scene's picture names the object there
// whatever the window's size, and "--screenshot" writes the window as drawn,
// the scene fitted with black bars where the aspects differ.

#include "engine/image/ImageFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

const std::string kContent = std::string(GAME_CONTENT_DIR) + "/data";

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A picture file as packed B, G, R, A rows; empty when it cannot be read.
sDecodedImage ReadPicture(const std::string& path) {
    sDecodedImage image;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (!ReadImageFile(bytes, path.c_str(), image) || !FlattenToBgra(image, path.c_str()))
        return sDecodedImage();
    return image;
}

struct sRgb {
    int r, g, b;
};

sRgb PixelOf(const sDecodedImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = image.texels.data() + (size_t(y) * image.width + x) * 4;
    return {p[2], p[1], p[0]};
}

class SceneViewerRunTest : public ::testing::Test {
protected:
    sChildResult Run(std::vector<std::string> args) {
        std::vector<std::string> argv = {SCENE_VIEWER_BIN, kContent + "/scenes/demo_room.gscene", "--data",
                                         kContent + "/textures"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunChild(argv, {"SDL_VIDEODRIVER=offscreen", "XDG_DATA_HOME=" + m_userData.Path(),
                               "HOME=" + m_userData.Path(), "GAME_LOG_QUIET=1",
                               // The system's GL driver keeps allocations to the end.
                               "ASAN_OPTIONS=detect_leaks=0"});
    }

    cTempFolder m_userData;
};

}  // namespace

TEST_F(SceneViewerRunTest, AClickNamesTheObjectAtThatPointOfTheSceneInAnyWindow) {
    // The demo room is 800 x 600: a door from (480, 160) to (640, 460) of its
    // picture (y down), the key's bow around (220, 536).
    struct Case {
        const char* size;  // nullptr: the default window, smaller than asked on this desktop
        const char* click;
        const char* expected;
    };
    const Case kCases[] = {
        {nullptr, "560,300", "pick 560,300: door\n"},
        {"800x600", "560,300", "pick 560,300: door\n"},
        {"1000x600", "560,300", "pick 560,300: door\n"},
        {"800x800", "560,300", "pick 560,300: door\n"},
        {"1000x600", "220,536", "pick 220,536: key\n"},
        {"400x300", "220,536", "pick 220,536: key\n"},
        {"1000x600", "470,300", "pick 470,300: background\n"},
        {"800x800", "650,300", "pick 650,300: background\n"},
        {"1000x600", "-40,300", "pick -40,300: (nothing)\n"},
    };
    for (const Case& c : kCases) {
        std::vector<std::string> args = {"--click", c.click};
        if (c.size)
            args.insert(args.end(), {"--size", c.size});
        const sChildResult run = Run(args);
        EXPECT_EQ(run.code, 0) << (c.size ? c.size : "default") << " " << c.click;
        EXPECT_EQ(run.output, c.expected) << (c.size ? c.size : "default");
    }
}

TEST_F(SceneViewerRunTest, TheScreenshotIsTheWindowWithTheSceneLetterboxed) {
    const std::string shot = m_userData / "room.png";
    const sChildResult run = Run({"--size", "1000x600", "--screenshot", shot});
    ASSERT_EQ(run.code, 0);
    const sDecodedImage picture = ReadPicture(shot);
    ASSERT_EQ(picture.width, 1000u);
    ASSERT_EQ(picture.height, 600u);
    const sDecodedImage door = ReadPicture(kContent + "/textures/door.png");
    ASSERT_EQ(door.width, 160u);

    // One scene unit a pixel, 100 pixels of bar on either side.
    for (uint32_t x : {0u, 99u, 900u, 999u})
        for (uint32_t y : {0u, 300u, 599u}) {
            const sRgb bar = PixelOf(picture, x, y);
            EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "bar at " << x << "," << y;
        }
    const sRgb wall = PixelOf(picture, 100, 0);
    EXPECT_GT(wall.r + wall.g + wall.b, 0) << "the scene starts right after the bar";
    // The door's texel (80, 140) lies at the scene's (560, 300), the point
    // the click above picks the door at.
    const sRgb drawn = PixelOf(picture, 660, 300), texel = PixelOf(door, 80, 140);
    EXPECT_NEAR(drawn.r, texel.r, 2);
    EXPECT_NEAR(drawn.g, texel.g, 2);
    EXPECT_NEAR(drawn.b, texel.b, 2);
}
