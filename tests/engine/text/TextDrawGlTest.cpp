// Text drawn on a real GL context (SDL's offscreen driver on Mesa): a font
// whose glyphs are solid blocks of distinct colours shows each block where
// the layout puts its glyph, also past the first 16384 quads of a text.

#include "core/Singleton.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/text/TextRenderer.h"

#include "platform/gpu/GpuDevice.h"

#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/text/TextTestFonts.h"
#include "tests/support/GlLeakCheckOff.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSize = 64;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

constexpr sRgb kRgbRed{255, 0, 0}, kRgbGreen{0, 255, 0}, kRgbBlue{0, 0, 255}, kRgbBlack{0, 0, 0};

class TextDrawGlTest : public ::testing::Test {
protected:
    // Every service starts on the test's own context: what an earlier test
    // of the program left (a graphics service without one) goes first.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        ASSERT_TRUE(StartGlGraphics("text_gl_test", kSize, kSize));
        // Page 0: red, green and blue 8 x 8 blocks side by side; page 1 white.
        std::vector<uint32_t> texels(32 * 8, 0xFF000000u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 24; ++x)
                texels[y * 32 + x] = x < 8 ? kRed : x < 16 ? kGreen : kBlue;
        m_pages.push_back(std::make_unique<cMemoryTexture>("blocks_page0", 32, 8, texels));
        m_pages.push_back(SolidTexture("blocks_page1", 8, 8, 0xFFFFFFFFu));
        m_font = FontFromXml("blocks",
                             "<resource space=\"8\"><texture name=\"blocks_page0\"/>"
                             "<texture name=\"blocks_page1\"/>" +
                                 Symbol('r', 0, 0, 8, 8) + Symbol('g', 8, 0, 16, 8) +
                                 Symbol('b', 16, 0, 24, 8) + Symbol('w', 0, 0, 8, 8, 1) + "</resource>");
        m_font->SetFilter(false);
        m_mesh = std::make_unique<cTextMesh>();
        m_mesh->SetFont(m_font.get());
        // y up from the bottom of the window, one unit a pixel.
        m_view.SetOrtho(0.0f, 0.0f, float(kSize), float(kSize), 1.0f, 2000.0f);
        cMatrix camera;
        camera.SetTranslation(0.0f, 0.0f, -1000.0f);
        camera.FaceTowards(cVector3(0.0f, 0.0f, 0.0f));
        m_view.SetCameraMatrix(camera);
        m_view.Apply();
        GetTextRenderer()->SetBox(sIntRect{0, 0, kSize, kSize});
    }
    void TearDown() override {
        m_mesh.reset();
        m_font.reset();
        m_pages.clear();
        SingletoneBase::DestroyAll();
    }

    void Draw(std::u16string_view text, int layoutFlags, int meshFlags, const cMatrix& world = cMatrix()) {
        GetGraphics()->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFF000000u, 1.0f, 0);
        GetGraphics()->SetWorldMatrix(world);
        m_mesh->SetFlags(meshFlags);
        cTextRenderer* renderer = GetTextRenderer();
        renderer->BuildText(renderer->GetBox(), *m_mesh, text, layoutFlags);
        ASSERT_TRUE(renderer->Draw(*m_mesh, sTextColor{}));
    }

    // The pixel at x, y of the text's space (y up from the window's bottom).
    sRgb Pixel(int x, int y) {
        std::vector<uint8_t> bgra;
        const int row = kSize - 1 - y;
        if (!GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{x, row, x + 1, row + 1}, bgra) ||
            bgra.size() < 4)
            return {-1, -1, -1};
        return {bgra[2], bgra[1], bgra[0]};
    }

    std::vector<std::unique_ptr<cMemoryTexture>> m_pages;
    std::unique_ptr<cFontResource> m_font;
    std::unique_ptr<cTextMesh> m_mesh;
    cViewTransform m_view;
};

TEST_F(TextDrawGlTest, GlyphsShowWhereTheLayoutPutsThem) {
    cLogCapture log;
    // Two lines: "rgw" above, " b" below (one blank of 8 first).
    Draw(u"rgw\n b", 0, 0);
    EXPECT_EQ(Pixel(4, 12), kRgbRed);
    EXPECT_EQ(Pixel(12, 12), kRgbGreen);
    EXPECT_EQ(Pixel(20, 12), (sRgb{255, 255, 255}));
    EXPECT_EQ(Pixel(4, 4), kRgbBlack);
    EXPECT_EQ(Pixel(12, 4), kRgbBlue);
    EXPECT_EQ(Pixel(28, 12), kRgbBlack);

    // Centred and at the box's bottom edge by the draw: 16 wide in 64 starts
    // at 24; 8 high in a box whose bottom is 64 ends at the window's top.
    Draw(u"rg", kTextLayoutSingleLine, kTextAlignCentre | kTextAlignBottom);
    EXPECT_EQ(Pixel(20, 60), kRgbBlack);
    EXPECT_EQ(Pixel(28, 60), kRgbRed);
    EXPECT_EQ(Pixel(36, 60), kRgbGreen);
    EXPECT_EQ(Pixel(44, 60), kRgbBlack);
    EXPECT_EQ(Pixel(28, 4), kRgbBlack);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(TextDrawGlTest, GlyphsPastTheFirstDrawOfALongTextShowInPlace) {
    // 16400 glyphs on one texture, red and blue in turn: quad 16384 is the
    // first of the second draw. Moved left so that glyphs 16383 to 16385 show.
    std::u16string text;
    for (int i = 0; i < 8200; ++i)
        text += u"rb";
    cMatrix world;
    world.SetTranslation(-16383.0f * 8.0f, 0.0f, 0.0f);
    cLogCapture log;
    Draw(text, kTextLayoutSingleLine, 0, world);
    EXPECT_EQ(Pixel(4, 4), kRgbBlue);   // 16383
    EXPECT_EQ(Pixel(12, 4), kRgbRed);   // 16384
    EXPECT_EQ(Pixel(20, 4), kRgbBlue);  // 16385
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
