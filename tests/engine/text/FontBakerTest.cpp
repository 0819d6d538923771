// Fonts baked from DejaVu Sans by the font baker's library, written into a
// folder, mounted and read by the engine's font resource on a device that
// records instead of drawing.

#include "tools/font_baker/CodePointRanges.h"
#include "tools/font_baker/FontBaker.h"

#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/text/FontResource.h"
#include "engine/text/GraphicsResourceTypes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(CodePointRangesTest, ReadsRangesAndSinglePointsInOrderOnce) {
    struct sCase {
        const char* text;
        bool ok;
        std::vector<uint32_t> codes;
    };
    const sCase cases[] = {
        {"65-67,0x30", true, {0x30, 65, 66, 67}},
        {" 0x5D0 - 0x5D1 , 66,65-66", true, {65, 66, 0x5D0, 0x5D1}},
        {"0xFFFF", true, {0xFFFF}},
        {"0x10000", false, {}},
        {"67-65", false, {}},
        {"1-2-3", false, {}},
        {"A-Z", false, {}},
        {"", false, {}},
    };
    for (const sCase& c : cases) {
        std::vector<uint32_t> codes;
        std::string error;
        EXPECT_EQ(ParseCodePointRanges(c.text, codes, error), c.ok) << c.text;
        EXPECT_EQ(codes, c.codes) << c.text;
    }
}

// The texture and font types registered as the game's start-up does.
class FontBakerTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        RegisterGraphicsResourceTypes();
    }
};

// Latin, Cyrillic and Hebrew letters and one code point DejaVu lacks, on
// pages small enough that they need several.
TEST_F(FontBakerTest, ABakedFontHasASymbolPerCodePointInsideItsNamedPages) {
    sFontBakeSettings settings;
    settings.fontPath = kDejaVuSans;
    settings.pixelSize = 18;
    settings.pageSize = 64;
    std::string error;
    ASSERT_TRUE(
        ParseCodePointRanges("32,65-90,120,0xC4,0x416-0x418,0x5D0-0x5D2,0x4E00", settings.codePoints, error));
    sBakedFont baked;
    ASSERT_TRUE(BakeFont(settings, baked, error)) << error << " (the package fonts-dejavu-core has the font)";
    EXPECT_EQ(baked.missing, (std::vector<uint32_t>{0x4E00}));
    ASSERT_GE(baked.pages.size(), 2u);

    cTempFolder folder;
    ASSERT_TRUE(WriteBakedFont(baked, folder.Path(), "baked", error)) << error;
    cLogCapture log;
    GetResourceManager()->AddFile(folder.Path());
    cFontResource* font = FindFontResource("baked");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(log.ErrorCount(), 0);

    for (uint32_t code : settings.codePoints)
        EXPECT_EQ(font->HasGlyph(code), code != 0x4E00) << code;
    EXPECT_EQ(font->GetGlyphs().size(), settings.codePoints.size() - 1);
    EXPECT_EQ(font->GetHeight(), baked.height);

    const size_t pages = baked.pages.size();
    ASSERT_EQ(font->GetTextureNames().size(), pages);
    ASSERT_EQ(font->GetTextures().size(), pages);
    std::vector<sBgraImage> images(pages);
    for (size_t page = 0; page < pages; ++page) {
        EXPECT_EQ(font->GetTextureNames()[page], "baked_page" + std::to_string(page));
        cTextureResource* texture = font->GetTextures()[page];
        ASSERT_NE(texture, nullptr) << page;
        ASSERT_NE(texture->GetTexture(), nullptr) << page;
        ASSERT_TRUE(texture->GetTexture()->ReadBack(images[page]));
        EXPECT_EQ(images[page].width, 64u);
        EXPECT_EQ(images[page].height, 64u);
    }

    // Every glyph lies inside its page with one cell height, and with the
    // row below it (which the layout samples) inside the page and empty.
    // Every texel with coverage belongs to some glyph.
    std::vector<std::vector<bool>> owned(pages, std::vector<bool>(64 * 64, false));
    for (const auto& [code, glyph] : font->GetGlyphs()) {
        SCOPED_TRACE(code);
        ASSERT_GE(glyph.textureIndex, 0);
        ASSERT_LT(size_t(glyph.textureIndex), pages);
        ASSERT_TRUE(glyph.left >= 0 && glyph.left <= glyph.right && glyph.right <= 64);
        ASSERT_TRUE(glyph.top >= 0 && glyph.bottom < 64);
        EXPECT_EQ(glyph.bottom - glyph.top, baked.cellHeight);
        const sBgraImage& image = images[size_t(glyph.textureIndex)];
        for (int x = glyph.left; x < glyph.right; ++x)
            EXPECT_EQ(image.Texel(uint32_t(x), uint32_t(glyph.bottom))[3], 0) << x;
        for (int y = glyph.top; y < glyph.bottom; ++y)
            for (int x = glyph.left; x < glyph.right; ++x)
                owned[size_t(glyph.textureIndex)][size_t(y * 64 + x)] = true;
    }
    int stray = 0;
    for (size_t page = 0; page < pages; ++page)
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x)
                stray += images[page].Texel(x, y)[3] != 0 && !owned[page][y * 64 + x];
    EXPECT_EQ(stray, 0);

    // A letter shows: the glyph of A has coverage; the space has no width
    // and advances by the font's space.
    const sFontGlyph* a = font->FindGlyph('A');
    const sBgraImage& aPage = images[size_t(a->textureIndex)];
    int covered = 0;
    for (int y = a->top; y < a->bottom; ++y)
        for (int x = a->left; x < a->right; ++x)
            covered += aPage.Texel(uint32_t(x), uint32_t(y))[3] != 0;
    EXPECT_GT(covered, 20);
    // Letters resting on the baseline end on the same row of their cells,
    // whatever their height, so a line of them sits on one line.
    auto lastCoveredRow = [&](uint32_t code) {
        const sFontGlyph* glyph = font->FindGlyph(code);
        const sBgraImage& image = images[size_t(glyph->textureIndex)];
        int last = -1;
        for (int y = glyph->top; y < glyph->bottom; ++y)
            for (int x = glyph->left; x < glyph->right; ++x)
                if (image.Texel(uint32_t(x), uint32_t(y))[3] != 0)
                    last = y - glyph->top;
        return last;
    };
    const int baseline = lastCoveredRow('A');
    EXPECT_GT(baseline, 0);
    for (uint32_t code : {uint32_t('x'), 0x416u, 0x5D0u})
        EXPECT_EQ(lastCoveredRow(code), baseline) << code;

    const sFontGlyph* space = font->FindGlyph(' ');
    EXPECT_EQ(space->right - space->left, 0);
    EXPECT_EQ(space->advanceLeft + space->advanceRight, float(font->GetSpace()));

    ReleaseResource(font);
    GetResourceManager()->RemoveFile(folder.Path());
}

TEST(FontBakerSettingsTest, RefusesWhatCannotBeBaked) {
    sFontBakeSettings base;
    base.fontPath = kDejaVuSans;
    base.codePoints = {65};
    struct sCase {
        const char* what;
        sFontBakeSettings settings;
    };
    std::vector<sCase> cases;
    cases.push_back({"missing font", base});
    cases.back().settings.fontPath = "/no/such/font.ttf";
    cases.push_back({"page smaller than a cell", base});
    cases.back().settings.pixelSize = 40;
    cases.back().settings.pageSize = 32;
    cases.push_back({"no padding", base});
    cases.back().settings.padding = 0;
    for (const sCase& c : cases) {
        sBakedFont font;
        std::string error;
        EXPECT_FALSE(BakeFont(c.settings, font, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    for (const char* name : {"", "Default", "../x", "a b", "page/0"})
        EXPECT_FALSE(IsValidFontName(name)) << name;
    EXPECT_TRUE(IsValidFontName("title_2"));
}

}  // namespace
