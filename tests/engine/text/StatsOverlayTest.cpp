// The statistics overlay on the recording device: its frame timing and what
// it prints through the text renderer.

#include "engine/text/StatsOverlay.h"
#include "engine/text/TextRenderer.h"

#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/text/TextTestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the statistics overlay on a recording device, first for its timing and then for what it
// draws. UpdateFps adds up frame times and Draw counts frames; once a second has accumulated, the
// next update turns both into the figures that FormatText prints. The fixture opens a frame before
// each test, and only the drawing test binds a font. Teardown detaches that font from the renderer
// before freeing it, then frees its page, and the device goes last.
class StatsOverlayTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked
        // before the graphics are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetGraphics()->BeginFrame());
    }
    void TearDown() override {
        if (cTextRenderer::IsCreated())
            GetTextRenderer()->SetDefaultFont(nullptr);
        // Null in the tests that never call BindAsciiFont.
        if (m_font)
            m_font->Unregister();
        m_font.reset();
        m_page.reset();
        cRecordingDeviceTest::TearDown();
    }

    // Font id 0: every printable ASCII character, 6 x 10, on one page.
    void BindAsciiFont() {
        m_page = SolidTexture("ascii_page0", 8, 16, 0xFFFFFFFFu);
        std::string xml = "<resource space=\"4\"><texture name=\"ascii_page0\"/>";
        // Codes 33 to 126; the blank has no glyph and advances by the font's space of 4.
        for (int c = 33; c < 127; ++c)
            xml += Symbol(c, 0, 0, 6, 10);
        m_font = FontFromXml("ascii", xml + "</resource>");
        m_font->Register();
        GetTextRenderer()->AddFont(0, "ascii");
    }

    static cStatsOverlay Overlay() {
        return cStatsOverlay(1024.0f, 768.0f, 1.0f, 2000.0f, cVector3(0, 0, 0));
    }
    // Cuts out the bracketed range, both brackets included, so the counters passed as 0 do not
    // matter.
    static std::string Range(const cStatsOverlay& overlay) {
        std::string text = overlay.FormatText(0, 0, 0, 0);
        return text.substr(text.find('('), text.find(')') - text.find('(') + 1);
    }

    std::unique_ptr<cMemoryTexture> m_page;
    std::unique_ptr<cFontResource> m_font;
};

TEST_F(StatsOverlayTest, TheFirstSecondShowsTheStartingExtremesThenTheSecondsOwn) {
    cStatsOverlay overlay = Overlay();
    EXPECT_EQ(Range(overlay), "(85070591730234615865843651857942052864.00 - 0.00)");
    overlay.UpdateFps(0.125f);
    overlay.Draw();
    overlay.UpdateFps(0.375f);
    overlay.Draw();
    EXPECT_EQ(Range(overlay), "(85070591730234615865843651857942052864.00 - 0.00)");
    // The times add up exactly: 0.125 + 0.375 + 0.5 = 1. The update that completes the second is
    // not part of its range, or the slowest would read 1 / 0.5 = 2.00 instead of 2.67.
    overlay.UpdateFps(0.5f);  // a whole second: two frames drawn in it
    EXPECT_EQ(overlay.GetFramesPerSecond(), 2.0f);
    EXPECT_EQ(overlay.GetFrames(), 0);
    EXPECT_EQ(Range(overlay), "(2.67 - 8.00)");  // slowest 0.375 s, fastest 0.125 s
}

TEST_F(StatsOverlayTest, ALongFrameCompletesTheNextSecondAtOnce) {
    cStatsOverlay overlay = Overlay();
    overlay.Draw();
    overlay.Draw();
    // The rate divides by all the time gathered, 2 / 2.5 = 0.8, but only one second is taken off,
    // leaving 1.5. The next update therefore completes another second with no time added and no
    // frames drawn.
    overlay.UpdateFps(2.5f);
    EXPECT_FLOAT_EQ(overlay.GetFramesPerSecond(), 2.0f / 2.5f);
    EXPECT_FLOAT_EQ(overlay.GetSecondAccumulator(), 1.5f);
    overlay.UpdateFps(0.0f);
    EXPECT_EQ(overlay.GetFramesPerSecond(), 0.0f);
    EXPECT_FLOAT_EQ(overlay.GetSecondAccumulator(), 0.5f);
}

TEST_F(StatsOverlayTest, DrawPrintsItsFiguresAtTheTopAndRestoresWhatItChanged) {
    BindAsciiFont();
    cGraphics* graphics = GetGraphics();
    cTextRenderer* renderer = GetTextRenderer();
    cStatsOverlay overlay = Overlay();
    // Built from the counters before the draw, as the overlay's own text should be.
    const std::string text =
        overlay.FormatText(graphics->GetTriangleCount(), graphics->GetDrawCallCount(),
                           graphics->GetAvailableTextureMem(), graphics->GetTextureMemoryAtCreation());
    EXPECT_EQ(text.substr(0, 14), "FPS=0.00 (8507");
    // Blanks and line ends produce no quads; every other character gives two triangles.
    const auto glyphs = std::count_if(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n'; });

    renderer->SetBox(sIntRect{1, 2, 3, 4});
    // Both on, so that leaving either switched off shows.
    graphics->SetDepthTest(true);
    graphics->SetLighting(true);
    auto& backend = static_cast<cRecordingBackend&>(*graphics->GetDevice()->GetBackend());
    backend.ClearCalls();
    overlay.Draw();

    uint32_t triangles = 0;
    for (const sGpuCall& call : backend.GetCalls())
        if (call.kind == GPU_CALL_DRAW_INDEXED)
            triangles += call.value;
    EXPECT_EQ(triangles, 2u * glyphs);
    EXPECT_EQ(renderer->GetMesh().GetFont(), m_font.get());
    // Three lines of 10 at the top of 768: moved up by 768 - 30.
    EXPECT_EQ(graphics->GetWorldMatrix()(3, 1), 738.0f);
    // The world matrix keeps the overlay's shift after the draw, whereas the box, depth test and
    // lighting must be back.
    EXPECT_EQ(renderer->GetBox(), (sIntRect{1, 2, 3, 4}));
    EXPECT_TRUE(graphics->GetDepthTest());
    EXPECT_TRUE(graphics->GetLighting());
}

}  // namespace
