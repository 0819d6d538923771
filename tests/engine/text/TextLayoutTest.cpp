// Text layout: line breaking, alignment, cut and fallback glyphs (no device
// needed), and building meshes on the recording device: ranges per font
// texture, vertices sized by the glyphs drawn, long texts drawn in pieces
// that stay inside the shared quad index buffer.

#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"

#include "core/Singleton.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/text/TextTestFonts.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// "x:chars" for each line, top line first, joined by '|' ("" for a line
// without glyphs); x is where the line's first glyph starts.
std::string Describe(const cTextLayout& layout, const cFontResource& font) {
    std::map<const sFontGlyph*, char> names;
    for (const auto& [code, glyph] : font.GetGlyphs())
        names[&glyph] = static_cast<char>(code);
    const size_t lines = layout.GetLineCount() ? layout.GetLineCount() : 1;
    std::vector<std::string> text(lines);
    for (const sPlacedGlyph& g : layout.GetGlyphs()) {
        const size_t line = lines - 1 - static_cast<size_t>(g.y / 20.0f);
        if (text[line].empty())
            text[line] = std::to_string(static_cast<int>(g.x)) + ":";
        text[line] += names[g.glyph];
    }
    std::string out;
    for (size_t i = 0; i < lines; ++i)
        out += (i ? "|" : "") + text[i];
    return out;
}

TEST(TextLayoutTest, LinesBreakAlignAndCutAsTheBoxAndFlagsSay) {
    auto font = FontFromXml("layout", LayoutFontXml());
    const char16_t kAccentedE[] = {0xE9, 0};     // é: 'e' as fallback
    const char16_t kCyrillicZhe[] = {0x436, 0};  // ж: nothing near it, '?'
    struct Case {
        const char* what;
        std::u16string text;
        int layoutFlags, meshFlags, box;
        bool skipWrap, invert;
        const char* lines;
        float minX, maxX;
    };
    const Case kCases[] = {
        // 50 + 3 fits a box of 100; 53 + 50 does not: the word moves on.
        {"wrap", u"aaaaa aaaaa", 0, 0, 100, false, false, "0:aaaaa|0:aaaaa", 0, 53},
        {"carriage return, line feed", u"aaaaa\r\naaaaa", 0, 0, 100, false, false, "0:aaaaa||0:aaaaa", 0, 50},
        {"cut at a line end", u"aaaaa\naaaaa", kTextLayoutCut, 0, 100, false, false, "0:aaaaa...", 0, 56},
        {"cut at a word that does not fit", u"aaaaa aaaaa aaaaa", kTextLayoutCut, 0, 100, false, false,
         "0:aaaaa...", 0, 59},
        {"centred", u"aaaa\naaaaaa", 0, kTextAlignCentre, 100, false, false, "30:aaaa|20:aaaaaa", 20, 80},
        {"right", u"aaaa", 0, kTextAlignRight, 100, false, false, "60:aaaa", 60, 100},
        {"right, inverted", u"aaaa", 0, kTextAlignRight, 100, false, true, "0:aaaa", 0, 40},
        {"left, inverted", u"aaaa", 0, 0, 100, false, true, "60:aaaa", 60, 100},
        {"skip wrap", u"aaaaa aaaaa aaaaa", 0, 0, 100, true, false, "0:aaaaaaaaaaaaaaa", 0, 156},
        // The word alone on its line counts no width: right alignment puts
        // it at the box's edge; the rest starts a new line.
        {"word wider than the box", u"aaaaaaaaaaaa aa", 0, kTextAlignRight, 100, false, false,
         "100:aaaaaaaaaaaa|80:aa", 77, 220},
        {"word as wide as the box", u"aaaaaaaaaa", 0, 0, 100, false, false, "0:aaaaaaaaaa|", 0, 100},
        {"fallback letter", kAccentedE, 0, 0x80, 100, false, false, "0:e", 0, 10},
        {"fallback question mark", kCyrillicZhe, 0, 0x40, 100, false, false, "0:?", 0, 10},
        {"no fallback", kAccentedE, 0, 0, 100, false, false, "", 0, 0},
        {"single line", u"aa a\naa", kTextLayoutSingleLine, kTextAlignCentre, 10, false, false, "0:aaaaa", 0,
         53},
    };
    for (const Case& c : kCases) {
        sTextLayoutParams params;
        params.layoutFlags = c.layoutFlags;
        params.meshFlags = c.meshFlags;
        params.boxWidth = c.box;
        params.skipWrap = c.skipWrap;
        params.invertHorizontal = c.invert;
        cTextLayout layout;
        layout.Build(*font, c.text, params);
        EXPECT_EQ(Describe(layout, *font), c.lines) << c.what;
        EXPECT_EQ(layout.GetBounds().m_min.x, c.minX) << c.what;
        EXPECT_EQ(layout.GetBounds().m_max.x, c.maxX) << c.what;
        // The cell height, and one line height per further line.
        const float lines = static_cast<float>(layout.IsSingleLine() ? 1 : layout.GetLineCount());
        EXPECT_EQ(layout.GetBounds().m_max.y, 20.0f * lines) << c.what;
    }
}

// ---- meshes on the recording device ----------------------------------------------

class TextMeshTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetGraphics()->BeginFrame());
        for (int page = 0; page < 3; ++page)
            m_pages.push_back(SolidTexture("layout_page" + std::to_string(page), 64, 32, 0xFFFFFFFFu));
        m_font = FontFromXml("layout", LayoutFontXml());
        m_mesh = std::make_unique<cTextMesh>();
        m_mesh->SetFont(m_font.get());
    }
    // Everything that holds device objects goes before the device.
    void TearDown() override {
        m_mesh.reset();
        m_font.reset();
        m_pages.clear();
        cRecordingDeviceTest::TearDown();
    }

    std::vector<sTextVertex> Vertices() {
        cDirectXVertexBuffer& buffer = m_mesh->GetVertices();
        std::vector<sTextVertex> out(buffer.GetCount());
        if (out.empty())
            return out;
        const void* p = buffer.Lock(0, 0, eBufferLockKind::ReadOnly);
        if (p)
            std::memcpy(out.data(), p, out.size() * sizeof(sTextVertex));
        buffer.Unlock();
        return out;
    }

    cRecordingBackend& Backend() {
        return static_cast<cRecordingBackend&>(*GetGraphics()->GetDevice()->GetBackend());
    }

    std::vector<std::unique_ptr<cMemoryTexture>> m_pages;
    std::unique_ptr<cFontResource> m_font;
    std::unique_ptr<cTextMesh> m_mesh;
};

TEST_F(TextMeshTest, GlyphsGoToOneRangePerTextureInTextureOrder) {
    GetTextRenderer()->BuildText(sIntRect{0, 0, 100, 100}, *m_mesh, u"bab a", 0);
    const auto& ranges = m_mesh->GetRanges();
    ASSERT_EQ(ranges.size(), 2u);  // page 1 received nothing
    EXPECT_EQ(ranges[0].texture, m_pages[0].get());
    EXPECT_EQ(ranges[0].firstIndex, 0);
    EXPECT_EQ(ranges[0].triangleCount, 4);
    EXPECT_EQ(ranges[1].texture, m_pages[2].get());
    EXPECT_EQ(ranges[1].firstIndex, 12);
    EXPECT_EQ(ranges[1].triangleCount, 4);

    std::vector<sTextVertex> v = Vertices();
    ASSERT_EQ(v.size(), 16u);  // four glyphs, no room for the others
    // Page 0's quads first: the 'a' at 10 and the one at 33 (after the blank).
    EXPECT_EQ(v[0].x, 10.0f);
    EXPECT_EQ(v[4].x, 33.0f);
    EXPECT_EQ(v[8].x, 0.0f);  // then page 2: 'b' at 0 and 20
    EXPECT_EQ(v[12].x, 20.0f);
    // Quad corners: bottom left, top left, top right, bottom right; the
    // texture coordinates of 'a' (0 0 10 20) in a 64 x 32 image, the bottom
    // one row further down in multi-line layout.
    const sTextVertex expected[4] = {{10, 0, 0, 0.0f, 21.0f / 32},
                                     {10, 20, 0, 0.0f, 0.0f},
                                     {20, 20, 0, 10.0f / 64, 0.0f},
                                     {20, 0, 0, 10.0f / 64, 21.0f / 32}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i].x) << i;
        EXPECT_EQ(v[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i].v) << i;
    }
}

TEST_F(TextMeshTest, AnEmptiedTextClaimsNoRoom) {
    cTextRenderer* renderer = GetTextRenderer();
    renderer->BuildText(sIntRect{0, 0, 100, 100}, *m_mesh, u"aaaaa aaaaa", 0);
    EXPECT_EQ(m_mesh->GetBounds().m_max.x, 53.0f);
    renderer->BuildText(sIntRect{0, 0, 100, 100}, *m_mesh, u"", 0);
    EXPECT_EQ(m_mesh->GetBounds(), cBox(cVector3(0, 0, 0), cVector3(0, 0, 0)));
    EXPECT_TRUE(m_mesh->GetRanges().empty());
    EXPECT_EQ(m_mesh->GetVertices().GetCount(), 0u);
}

TEST_F(TextMeshTest, AFontWithAMissingTextureBuildsNothingAndSaysSo) {
    auto font = FontFromXml("gappy",
                            "<resource space=\"3\"><texture name=\"not_there\"/>"
                            "<texture name=\"layout_page2\"/>" +
                                Symbol('b', 0, 0, 10, 20, 1) + "</resource>");
    // The unknown name keeps its place: tex_id 1 still names the second texture.
    ASSERT_EQ(font->GetTextures().size(), 2u);
    EXPECT_EQ(font->GetTextures()[0], nullptr);
    EXPECT_EQ(font->GetTextures()[1], m_pages[2].get());

    cTextMesh mesh;
    mesh.SetFont(font.get());
    cLogCapture log;
    GetTextRenderer()->BuildText(sIntRect{0, 0, 100, 100}, mesh, u"bb", 0);
    EXPECT_TRUE(log.Contains("font texture missing in font: gappy"));
    EXPECT_TRUE(mesh.GetRanges().empty());
    EXPECT_EQ(mesh.GetVertices().GetCount(), 0u);
    mesh.SetFont(nullptr);
}

TEST_F(TextMeshTest, TheFontTableBindsRegisteredFontsAndFallsBackToTheSmallestId) {
    auto other = FontFromXml("other", "<resource/>");
    m_font->Register();
    other->Register();
    cTextRenderer* renderer = GetTextRenderer();
    renderer->AddFont(5, "other");
    renderer->AddFont(3, "layout");
    renderer->AddFont(1, "not_registered");
    EXPECT_EQ(renderer->GetFonts().size(), 2u);

    cLogCapture log;
    EXPECT_EQ(renderer->GetFont(5), other.get());
    EXPECT_FALSE(log.Contains("wasn't found"));
    EXPECT_EQ(renderer->GetFont(1), m_font.get());
    EXPECT_TRUE(log.Contains("Font : 1 , wasn't found"));
    // An unknown id has no glyphs of its own, and changes no filtering.
    EXPECT_TRUE(renderer->HasGlyph(3, u'a'));
    EXPECT_FALSE(renderer->HasGlyph(1, u'a'));
    renderer->SetFontNoFilter(1, true);
    EXPECT_TRUE(m_font->GetFilter());
    renderer->SetFontNoFilter(3, true);
    EXPECT_FALSE(m_font->GetFilter());

    renderer->SetFont(7);
    EXPECT_EQ(renderer->GetMesh().GetFont(), m_font.get());
    EXPECT_TRUE(log.Contains("Font : -1 , wasn't found"));
    renderer->SetDefaultFont(nullptr);
    m_font->Unregister();
    other->Unregister();
}

TEST_F(TextMeshTest, PrintfKeepsAtMost999Units) {
    cTextRenderer* renderer = GetTextRenderer();
    renderer->SetBox(sIntRect{0, 0, 100, 100});
    renderer->SetDefaultFont(m_font.get());
    // One word wider than the box: it stays whole on its line.
    EXPECT_TRUE(renderer->Printf(0, sTextColor{}, "%s%s", std::string(1000, 'a').c_str(), "b"));
    EXPECT_EQ(renderer->GetMesh().GetVertices().GetCount(), 999u * 4);
    EXPECT_EQ(renderer->GetMesh().GetRanges().size(), 1u);  // the 'b' on page 2 was cut
    renderer->SetDefaultFont(nullptr);
}

TEST_F(TextMeshTest, ATextLongerThanTheQuadIndexBufferDrawsInPieces) {
    // 20000 glyphs on two textures: more quads than one draw of the shared
    // index buffer reaches, and the second texture's quads start far past it.
    std::u16string text;
    for (int i = 0; i < 10000; ++i)
        text += u"ab";
    cTextRenderer* renderer = GetTextRenderer();
    renderer->BuildText(sIntRect{0, 0, 100, 100}, *m_mesh, text, kTextLayoutSingleLine);
    EXPECT_EQ(m_mesh->GetVertices().GetCount(), 80000u);

    std::u16string longer(20000, u'a');
    cTextMesh single;
    single.SetFont(m_font.get());
    renderer->BuildText(sIntRect{0, 0, 100, 100}, single, longer, kTextLayoutSingleLine);

    cLogCapture log;
    Backend().ClearCalls();
    ASSERT_TRUE(renderer->Draw(*m_mesh, sTextColor{}));
    ASSERT_TRUE(renderer->Draw(single, sTextColor{}));
    std::vector<uint32_t> triangles;
    for (const sGpuCall& call : Backend().GetCalls())
        if (call.kind == GPU_CALL_DRAW_INDEXED)
            triangles.push_back(call.value);
    // One draw per texture for the first; the second in pieces of 16384
    // quads, as far as 16-bit indices reach from a base vertex.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{20000, 20000, 32768, 7232}));
    EXPECT_EQ(log.ErrorCount(), 0) << (log.Lines().empty() ? "" : log.Lines()[0]);
    single.SetFont(nullptr);
}

}  // namespace
