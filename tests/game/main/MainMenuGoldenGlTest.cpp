// The main menu's backdrop as the game draws it from the packed demo
// content, on a real GL context (SDL's offscreen driver on Mesa), compared
// with golden pictures: the panel's pose part-way through its "appear"
// clip, the whole layered screen once the clip has ended, the lamp's beam,
// which its "camera_ex" subtree draws in perspective, and the spyglass
// inset, a "camera_screen" showing the lamp room close up. The game's time
// is stepped with a fixed frame time, so the poses are exact.
//
// Pictures are downscaled (box average) before they are compared, channel
// by channel within a tolerance: llvmpipe draws the same picture each run,
// but other drivers round blends and filters a little differently.
//
// GAME_UPDATE_GOLDEN=1 writes the goldens (tests/data/golden/) instead of
// comparing. On a mismatch the picture drawn is written to the build
// folder's golden_actual/ and named in the failure.

#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/ImageFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/main/Game.h"
#include "platform/gpu/GpuDevice.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/InProcessGame.h"
#include "tests/game/main/PngFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGoldenWidth = 1024;
constexpr int kGoldenHeight = 768;
// A power of two: the steps add up to the case times without rounding.
constexpr float kFrameTime = 1.0f / 32.0f;
// Per channel, after downscaling.
constexpr int kTolerance = 6;

const std::string kGoldenDir = GAME_GOLDEN_DIR;
const std::string kActualDir = GAME_GOLDEN_ACTUAL_DIR;

// A part of the window (pixels, top-left origin, y down) at a game time.
struct sGoldenCase {
    const char* name;
    float seconds;  // game time since the form was shown with "-play appear"
    int left, top, width, height;
    int downscale;  // box size of the average
};

// In the order of their times: one game plays through them all.
const sGoldenCase kCases[] = {
    // The panel (left half) a quarter and half way into "appear": still off
    // to the left and fading in.
    {"mainmenu_panel_t025", 0.25f, 0, 0, 512, 768, 4},
    {"mainmenu_panel_t050", 0.5f, 0, 0, 512, 768, 4},
    // "appear" has ended: every layer, the panel in its place.
    {"mainmenu_screen", 1.25f, 0, 0, kGoldenWidth, kGoldenHeight, 4},
    // The beam half way round its turn: pointing left across the bay, drawn
    // through the perspective of its camera.
    {"mainmenu_beam", 4.0f, 480, 150, 544, 300, 2},
    // The spyglass in its brass ring: its "camera_screen" draws the lamp
    // room close up, in perspective and part-way through the camera's sway,
    // through a target on its model; nothing of it reaches past the ring.
    {"mainmenu_inset", 5.0f, 708, 70, 184, 184, 2},
};

// BGRA rows, top row first.
struct sPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};

sPicture Downscale(const sPicture& in, int box) {
    sPicture out;
    out.width = in.width / box;
    out.height = in.height / box;
    out.bgra.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < box; ++dy)
                    for (int dx = 0; dx < box; ++dx)
                        sum += in.bgra[(size_t(y * box + dy) * size_t(in.width) + size_t(x * box + dx)) * 4 +
                                       size_t(c)];
                out.bgra[(size_t(y) * size_t(out.width) + size_t(x)) * 4 + size_t(c)] =
                    static_cast<uint8_t>((sum + box * box / 2) / (box * box));
            }
    return out;
}

bool ReadPng(const std::string& path, sPicture& picture) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (!file && !file.eof())
        return false;
    sDecodedImage image;
    if (ReadPngFile(bytes, path.c_str(), image) != IMAGE_DECODED || !FlattenToBgra(image, path.c_str()))
        return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.bgra = std::move(image.texels);
    return picture.bgra.size() == size_t(picture.width) * size_t(picture.height) * 4;
}

// The largest difference of a colour channel and where it is; -1 when the
// sizes differ.
struct sDifference {
    int largest = 0;
    int x = 0;
    int y = 0;
};

sDifference Compare(const sPicture& a, const sPicture& b) {
    sDifference d;
    if (a.width != b.width || a.height != b.height || a.bgra.size() != b.bgra.size()) {
        d.largest = -1;
        return d;
    }
    for (size_t i = 0; i < a.bgra.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const int diff = std::abs(int(a.bgra[i]) - int(b.bgra[i]));
        if (diff > d.largest) {
            d.largest = diff;
            d.x = static_cast<int>(i / 4 % size_t(a.width));
            d.y = static_cast<int>(i / 4 / size_t(a.width));
        }
    }
    return d;
}

class MainMenuGoldenGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        ASSERT_TRUE(StartGlGraphics("main_menu_golden_test", kGoldenWidth, kGoldenHeight));
        m_game = StartInProcessGame();
    }
    void TearDown() override {
        m_game.reset();
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
    }

    // Draws a frame the way the game's render step does and reads the part
    // of the back buffer before it is presented.
    bool DrawAndRead(const sGoldenCase& c, sPicture& picture) {
        cGraphics* graphics = GetGraphics();
        if (!graphics->BeginFrame())
            return false;
        GetObjectManager()->Render();
        picture.width = c.width;
        picture.height = c.height;
        const bool read = graphics->GetDevice()->ReadBackBuffer(
            sGpuRect{c.left, c.top, c.left + c.width, c.top + c.height}, picture.bgra);
        graphics->EndFrame();
        return read && picture.bgra.size() == size_t(c.width) * size_t(c.height) * 4;
    }

    cTempFolder m_userData;
    cScopedCurrentFolder m_inBin{GAME_BIN_DIR};
    std::unique_ptr<cGame> m_game;
};

}  // namespace

TEST_F(MainMenuGoldenGlTest, TheMenuScreenMatchesItsGoldensThroughTheAppearClip) {
    cGame::StartHandler handler;
    ASSERT_TRUE(m_game->RunCommandLine({"-form", "mainmenu", "-play", "appear"}, handler));
    cGameObject* form = GetObjectManager()->GetCamera()->GetNode().FindChild("mainmenu");
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->GetNode().FindChild("screen"), nullptr) << "the form model was not found in the packs";

    const bool update =
        std::getenv("GAME_UPDATE_GOLDEN") && std::string(std::getenv("GAME_UPDATE_GOLDEN")) == "1";
    float now = 0.0f;
    for (const sGoldenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.seconds, now) << "cases go forward in time";
        while (now < c.seconds) {
            m_game->Update(kFrameTime);
            now += kFrameTime;
        }
        sPicture drawn;
        ASSERT_TRUE(DrawAndRead(c, drawn));
        const sPicture actual = Downscale(drawn, c.downscale);
        const std::string golden = kGoldenDir + "/" + c.name + ".png";
        if (update) {
            EXPECT_TRUE(WriteBgraPng(golden, actual.width, actual.height, actual.bgra)) << golden;
            continue;
        }
        sPicture expected;
        const bool haveGolden = ReadPng(golden, expected);
        const sDifference d = haveGolden ? Compare(actual, expected) : sDifference{-1, 0, 0};
        if (haveGolden && d.largest >= 0 && d.largest <= kTolerance)
            continue;
        const std::string written = kActualDir + "/" + c.name + ".png";
        WriteBgraPng(written, actual.width, actual.height, actual.bgra);
        if (!haveGolden)
            ADD_FAILURE() << "no golden " << golden
                          << " (GAME_UPDATE_GOLDEN=1 writes it); drawn: " << written;
        else if (d.largest < 0)
            ADD_FAILURE() << "size differs from " << golden << "; drawn: " << written;
        else
            ADD_FAILURE() << "differs from " << golden << " by " << d.largest << " at (" << d.x << ", " << d.y
                          << ") of the downscaled picture (tolerance " << kTolerance
                          << "); drawn: " << written;
    }
}
