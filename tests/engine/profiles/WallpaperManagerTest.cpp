#include "engine/profiles/WallpaperManager.h"

#include "core/Singleton.h"
#include "engine/resources/Config.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The three colour bytes differ from one another and from zero, so swapped channels and black bars
// both show up. Scaling a flat colour leaves it unchanged, which lets IsPicture compare exact
// values.
sBgraImage SolidPicture(uint32_t width, uint32_t height) {
    sBgraImage picture;
    EXPECT_TRUE(picture.Allocate(width, height));
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i + 0] = 40;   // B
        picture.pixels[i + 1] = 90;   // G
        picture.pixels[i + 2] = 200;  // R
        picture.pixels[i + 3] = 255;
    }
    return picture;
}

// Alpha is left out of the check, so a bar passes whatever its alpha byte holds.
bool IsBlack(const sBgraImage& image, uint32_t x, uint32_t y) {
    const uint8_t* texel = image.Texel(x, y);
    return texel[0] == 0 && texel[1] == 0 && texel[2] == 0;
}

// The values are those SolidPicture writes, compared without tolerance; change the two together.
bool IsPicture(const sBgraImage& image, uint32_t x, uint32_t y) {
    const uint8_t* texel = image.Texel(x, y);
    return texel[0] == 40 && texel[1] == 90 && texel[2] == 200;
}

// The picture fills the middle, and the bars the rest, to the pixel.
TEST(WallpaperFitTest, PicturesFitTheDesktopWithBlackBars) {
    struct Case {
        uint32_t pictureW, pictureH, desktopW, desktopH;
        uint32_t left, top, width, height;  // where the picture lands
    };
    // The smaller of the two scale factors decides. For 1024x768 on 1920x1080 that is 1080 / 768 =
    // 1.40625, giving a width of 1440 and bars of (1920 - 1440) / 2 = 240. On 1280x1024 it is 1280
    // / 1024 = 1.25, giving a height of 960 and bars of 32.
    const Case kCases[] = {
        {1024, 768, 1920, 1080, 240, 0, 1440, 1080},  // bars of 240 left and right
        {1024, 768, 1280, 1024, 0, 32, 1280, 960},    // bars of 32 top and bottom
        {800, 600, 1024, 768, 0, 0, 1024, 768},       // same aspect: no bars
        {1024, 768, 0, 0, 0, 0, 1024, 768},           // no desktop size: its own size
        {600, 900, 1200, 900, 300, 0, 600, 900},      // tall picture, wide desktop
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.pictureW) + "x" + std::to_string(c.pictureH) + " on " +
                     std::to_string(c.desktopW) + "x" + std::to_string(c.desktopH));
        const sBgraImage fitted =
            TextureRepacker::FitOnBlack(SolidPicture(c.pictureW, c.pictureH), c.desktopW, c.desktopH);
        // A desktop size of 0 stands for unknown, and the canvas then takes the picture's own
        // size.
        const uint32_t w = c.desktopW ? c.desktopW : c.pictureW;
        const uint32_t h = c.desktopH ? c.desktopH : c.pictureH;
        ASSERT_EQ(fitted.width, w);
        ASSERT_EQ(fitted.height, h);
        // The edges are probed halfway along, so a probe meets the bar of one side and not a
        // corner.
        const uint32_t midX = c.left + c.width / 2, midY = c.top + c.height / 2;
        // The outermost columns and rows of the picture must have its exact colour: blending with
        // the black beside them would fail here.
        EXPECT_TRUE(IsPicture(fitted, c.left, midY));
        EXPECT_TRUE(IsPicture(fitted, c.left + c.width - 1, midY));
        EXPECT_TRUE(IsPicture(fitted, midX, c.top));
        EXPECT_TRUE(IsPicture(fitted, midX, c.top + c.height - 1));
        // Without a bar there is no pixel outside to look at, and left - 1 would wrap around in
        // unsigned arithmetic.
        if (c.left > 0) {
            EXPECT_TRUE(IsBlack(fitted, c.left - 1, midY));
            EXPECT_TRUE(IsBlack(fitted, c.left + c.width, midY));
        }
        if (c.top > 0) {
            EXPECT_TRUE(IsBlack(fitted, midX, c.top - 1));
            EXPECT_TRUE(IsBlack(fitted, midX, c.top + c.height));
        }
    }
}

// Every program the desktop step may start, as argument lists: the file's
// address is one argument, encoded, whatever the path holds.
TEST(WallpaperDesktopTest, CommandsFollowTheSession) {
    const std::string path = "/home/p/Pictures/game/Tessarys Wallpaper 1.bmp";
    // The single quotes belong to the argument itself, because gdbus and gsettings parse values as
    // GVariant text, where strings are quoted.
    const std::string quoted = "'file:///home/p/Pictures/game/Tessarys%20Wallpaper%201.bmp'";
    sDesktopSession none;
    EXPECT_TRUE(DesktopWallpaperWays(path, none).empty());

    sDesktopSession portal{true, true, false, false};
    auto ways = DesktopWallpaperWays(path, portal);
    ASSERT_EQ(ways.size(), 1u);
    ASSERT_EQ(ways[0].size(), 1u);
    const std::vector<std::string>& gdbus = ways[0][0].argv;
    EXPECT_EQ(gdbus.front(), "gdbus");
    // The search compares whole arguments, so an address split at the space of the file name would
    // not be found.
    EXPECT_NE(std::find(gdbus.begin(), gdbus.end(), quoted), gdbus.end());

    sDesktopSession gnome{false, true, true, true};
    ways = DesktopWallpaperWays(path, gnome);
    ASSERT_EQ(ways.size(), 1u);
    ASSERT_FALSE(ways[0].empty());
    EXPECT_EQ(ways[0][0].argv, (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background",
                                                         "picture-uri", quoted}));

    sDesktopSession both{true, true, true, true};
    EXPECT_EQ(DesktopWallpaperWays(path, both).size(), 2u);
    // Slashes stay, while quotes, spaces and shell characters become percent codes. An encoded %27
    // can not end the quoted GVariant string early.
    EXPECT_EQ(FileUri("/a/it's \"x\"\\;$(y)"), "file:///a/it%27s%20%22x%22%5C%3B%24%28y%29");
}

// A way sets the wallpaper only when all its needed programs succeed; the
// next way is tried when one fails. Programs are named by what they set.
TEST(WallpaperDesktopTest, AWayWorksOnlyWhenAllItsNeededProgramsSucceed) {
    const sDesktopSession gnome{false, false, true, true};
    const sDesktopSession both{true, true, true, true};
    using Names = std::vector<std::string>;
    const Names kGnome = {"picture-uri", "picture-uri-dark", "picture-options"};
    struct Case {
        sDesktopSession session;
        const char* failing;  // the program that exits with 1
        bool set;
        Names run;
    };
    // A failing picture-uri ends its way at once, so one program has run. A failing
    // picture-uri-dark is passed over and the way goes on. In the session with both ways the
    // gsettings programs run only after gdbus has failed.
    const Case kCases[] = {
        {gnome, "", true, kGnome},
        {gnome, "picture-uri", false, {"picture-uri"}},
        {gnome, "picture-uri-dark", true, kGnome},  // older desktops lack the key
        {gnome, "picture-options", false, kGnome},
        {both, "", true, {"gdbus"}},
        {both, "gdbus", true, {"gdbus", "picture-uri", "picture-uri-dark", "picture-options"}},
        {sDesktopSession{}, "", false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("failing: ") + c.failing);
        Names run;
        const bool set =
            SetDesktopWallpaper("/p/w.bmp", c.session, [&](const std::vector<std::string>& argv) {
                // The gsettings commands share their first three arguments, so the key at index 3
                // tells them apart.
                const std::string name = argv.front() == "gsettings" ? argv.at(3) : argv.front();
                run.push_back(name);
                return name == c.failing ? 1 : 0;
            });
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(run, c.run);
    }
}

// Sends exports into a temporary folder and stands in for a 1920x1080 desktop. The setter records
// the paths it is given and answers with m_desktopTakes.
class WallpaperExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The slash at the end is needed, as the tests append file names directly to m_folder.
        m_folder = m_root / "pictures/game/";
        GetConfig()->SetText("wallpaper_directory", m_folder);
        WallpaperManager* manager = WallpaperManager::Get();
        manager->SetDesktopSizeQuery([](int& w, int& h) {
            w = 1920;
            h = 1080;
            return true;
        });
        manager->SetDesktopSetter([this](const std::string& path) {
            m_setPaths.push_back(path);
            return m_desktopTakes;
        });
    }
    // The desktop setter captures this fixture, so the manager holding it must not outlive the
    // test.
    void TearDown() override { SingletoneBase::DestroyAll(); }

    // A file that can not be opened reads as empty, so callers check the size before indexing.
    static std::vector<uint8_t> ReadBytes(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // BMP numbers are little-endian: 1920 is stored as 80 07 00 00. The top byte is widened to
    // unsigned before the shift, since shifting 128 or more by 24 does not fit an int.
    static int32_t ReadI32(const std::vector<uint8_t>& bytes, size_t at) {
        return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
    }

    cTempFolder m_root;
    std::string m_folder;
    bool m_desktopTakes = true;
    std::vector<std::string> m_setPaths;
};

TEST_F(WallpaperExportTest, EachExportWritesAFreshBmpOfTheDesktopSize) {
    const sWallpaperOutcome first = WallpaperManager::Get()->SetWallpaper(SolidPicture(1024, 768));
    EXPECT_EQ(first.result, eWallpaperResult::WrittenAndSet);
    EXPECT_EQ(first.path, m_folder + "Tessarys Wallpaper 1.bmp");
    EXPECT_EQ(m_setPaths, std::vector<std::string>{first.path});
    const std::vector<uint8_t> bytes = ReadBytes(first.path);
    // The file header of 14 bytes and the info header of 40 put the first pixel at offset 54.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    // Width and height sit at offsets 18 and 22; a positive height means the bottom row comes
    // first.
    EXPECT_EQ(ReadI32(bytes, 18), 1920);
    EXPECT_EQ(ReadI32(bytes, 22), 1080);
    // Row 540 (bottom-up storage), columns 239 (bar) and 240 (picture).
    const size_t row = 54 + size_t(1080 - 1 - 540) * 1920 * 3;
    // Stored row 539 begins at 54 + 539 * 5760 = 3104694. A row of 1920 * 3 bytes is a multiple of
    // 4 and needs no padding. The + 2 picks red out of B, G, R.
    EXPECT_EQ(bytes[row + 239 * 3 + 2], 0);
    EXPECT_EQ(bytes[row + 240 * 3 + 2], 200);

    // The player's own file of the next name is left alone.
    std::ofstream(m_folder + "Tessarys Wallpaper 2.bmp") << "mine";
    // A desktop that refuses the picture does not undo the export: the file stays and the result
    // is Written.
    m_desktopTakes = false;
    const sWallpaperOutcome second = WallpaperManager::Get()->SetWallpaper(SolidPicture(1024, 768));
    EXPECT_EQ(second.result, eWallpaperResult::Written);
    EXPECT_EQ(second.path, m_folder + "Tessarys Wallpaper 3.bmp");
    // Four bytes are still the text "mine", so the export skipped the taken number.
    EXPECT_EQ(ReadBytes(m_folder + "Tessarys Wallpaper 2.bmp").size(), 4u);
    EXPECT_EQ(ReadBytes(first.path).size(), bytes.size());
}

TEST_F(WallpaperExportTest, FailuresWriteNothingAndSetNothing) {
    cLogCapture log;
    sWallpaperOutcome outcome = WallpaperManager::Get()->SetWallpaper(sBgraImage());
    EXPECT_EQ(outcome.result, eWallpaperResult::Failed);
    EXPECT_TRUE(outcome.path.empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_folder)) << "a failed export leaves a file behind";
    EXPECT_TRUE(log.Contains("Trying to set non-existing wallpaper"));

    outcome = WallpaperManager::Get()->SetWallpaper(static_cast<cTextureResource*>(nullptr));
    EXPECT_EQ(outcome.result, eWallpaperResult::Failed);

    // A file where the folder should be: nothing can be written.
    GetConfig()->SetText("wallpaper_directory", m_root / "blocked/inner/");
    // No folder can be made below a regular file, even by root. The setting changed after the
    // manager was already in use, so the export has to read it anew.
    m_root.WriteFile("blocked", "a file");
    outcome = WallpaperManager::Get()->SetWallpaper(SolidPicture(64, 48));
    EXPECT_EQ(outcome.result, eWallpaperResult::Failed);
    // Covers the three failed exports together.
    EXPECT_TRUE(m_setPaths.empty());
}

}  // namespace
