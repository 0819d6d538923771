// The "text" object drawn by the object manager's frame on a real GL context
// (SDL's offscreen driver on Mesa), read back pixel by pixel. Its font's
// glyphs are solid 8 x 8 blocks ('r' red, 'g' green, '?' blue), so where a
// colour shows tells where the layout and the alignment put a glyph. The
// text box is the mesh "panel.box": (8, 8) to (56, 32), y up.

#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/TextObject.h"
#include "engine/text/TextRenderer.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/text/TextTestFonts.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr sRgb kTextRed{255, 0, 0}, kTextGreen{0, 255, 0}, kTextBlue{0, 0, 255}, kTextBlack{0, 0, 0};

// The text box: 48 x 24 from (8, 8).
constexpr const char* kPanel =
    "quad box texture=door at=8,8,0 size=48,24\n"
    "quad wide texture=door at=0,40,0 size=64,16\n";

constexpr const char* kTextObjectTexts = R"(<texts><group><group name="texts">
  <group name="default"><group name="default"><phrase name="greeting" text="rg"/></group></group>
  <group name="menu"><group name="main"><phrase name="title" text="rgr"/></group></group>
</group></group></texts>)";

class TextObjectGlTest : public cSceneGlTest {
protected:
    TextObjectGlTest() : cSceneGlTest("text_object_gl_test") {}

    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("panel", kPanel);
        scenes.AddTexture("door", 8, 8);
    }

    // Whether the text renderer gets the test's fonts.
    virtual bool WithFonts() const { return true; }

    void SetUp() override {
        cSceneGlTest::SetUp();
        if (HasFatalFailure())
            return;
        GetObjectManager()->GetRegistry().AddObjectType<cTextObject>("text");
        LoadTexts(kTextObjectTexts);
        if (!WithFonts())
            return;
        // Font 0 "blocks": 'r', 'g' and '?' side by side on one page.
        std::vector<uint32_t> texels(32 * 8, 0xFF000000u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 24; ++x)
                texels[y * 32 + x] = x < 8 ? 0xFFFF0000u : x < 16 ? 0xFF00FF00u : 0xFF0000FFu;
        m_pages.push_back(std::make_unique<cMemoryTexture>("blocks_page0", 32, 8, texels));
        m_fonts.push_back(FontFromXml("blocks", "<resource space=\"8\"><texture name=\"blocks_page0\"/>" +
                                                    Symbol('r', 0, 0, 8, 8) + Symbol('g', 8, 0, 16, 8) +
                                                    Symbol('?', 16, 0, 24, 8) + "</resource>"));
        // Font 1 "big": a 16 x 16 'r'.
        m_pages.push_back(SolidTexture("big_page0", 16, 16, 0xFFFF0000u));
        m_fonts.push_back(FontFromXml("big", "<resource space=\"8\"><texture name=\"big_page0\"/>" +
                                                 Symbol('r', 0, 0, 16, 16) + "</resource>"));
        for (auto& font : m_fonts) {
            font->SetFilter(false);
            font->Register();
            // The fixture's own reference: a text letting go of its last
            // reference must not unload a font that has no file to come back from.
            font->AddRef();
        }
        GetTextRenderer()->AddFont(0, "blocks");
        GetTextRenderer()->AddFont(1, "big");
    }

    void TearDown() override {
        // The objects hold font references: they go before the fonts.
        delete cObjectManager::Instance();
        for (auto& font : m_fonts)
            font->Unregister();
        m_fonts.clear();
        m_pages.clear();
        // The manager is gone already.
        cModelGlTest::TearDown();
    }

    static void LoadTexts(const std::string& xml) {
        cXmlDocument document;
        ASSERT_TRUE(document.LoadFromMemory(xml.data(), xml.size(), "texts"));
        GetTextManager()->Clear();
        ASSERT_TRUE(GetTextManager()->Load(&document.GetRoot(), ""));
    }

    // A text object on the panel box.
    static cTextObject* MakeText(const std::string& name = "caption") {
        cGameObject* object =
            GetObjectManager()->GetRegistry().CreateByKeyword("text", name, GetObjectManager()->GetRoot());
        EXPECT_NE(object, nullptr);
        EXPECT_STREQ(object->GetTypeName(), "text");
        auto* text = static_cast<cTextObject*>(object);
        text->SetModel("panel.box");
        return text;
    }

    static void Frame() {
        GetObjectManager()->Update(0.0f);
        DrawFrame();
    }

    // The window pixel at the middle of the 8 x 8 block whose lower-left
    // corner is at (x, y) in world space (y up).
    static sRgb BlockAt(int x, int y) { return Pixel(x + 4, kSize - y - 4); }

    static int VertexCount(cTextObject* text) {
        return static_cast<int>(text->GetTextVisual().GetTextMesh()->GetVertices().GetCount());
    }

    std::vector<std::unique_ptr<cMemoryTexture>> m_pages;
    std::vector<std::unique_ptr<cFontResource>> m_fonts;
};

class TextObjectWithoutFontsGlTest : public TextObjectGlTest {
protected:
    bool WithFonts() const override { return false; }
};

}  // namespace

TEST_F(TextObjectGlTest, LayoutWaitsForTheDrawAndIsRedoneAfterAChange) {
    cTextObject* text = MakeText();
    cAnimatedTextVisual& visual = text->GetTextVisual();
    cPropertyTable& properties = text->GetProperties();

    // Text before the font: stored, not laid out, nothing shows.
    properties.SetByName("text", "rg");
    EXPECT_EQ(visual.GetText(), u"rg");
    EXPECT_FALSE(visual.IsChanged());
    Frame();
    EXPECT_EQ(VertexCount(text), 0);
    EXPECT_EQ(BlockAt(8, 8), kTextBlack);

    // The font marks it changed; the layout happens at the draw.
    properties.SetByName("font_id", "0");
    EXPECT_TRUE(visual.IsChanged());
    EXPECT_EQ(VertexCount(text), 0);
    Frame();
    EXPECT_FALSE(visual.IsChanged());
    EXPECT_EQ(VertexCount(text), 8);
    EXPECT_EQ(BlockAt(8, 8), kTextRed);
    EXPECT_EQ(BlockAt(16, 8), kTextGreen);

    // A new text keeps the old layout until the next draw.
    properties.SetByName("text", "grr");
    EXPECT_TRUE(visual.IsChanged());
    EXPECT_EQ(VertexCount(text), 8);
    Frame();
    EXPECT_EQ(VertexCount(text), 12);
    EXPECT_EQ(BlockAt(8, 8), kTextGreen);
    EXPECT_EQ(BlockAt(24, 8), kTextRed);

    // A draw without a change does not lay out again.
    Frame();
    EXPECT_FALSE(visual.IsChanged());

    // A new box: laid out again in it, at its corner.
    text->SetModel("panel.wide");
    EXPECT_TRUE(visual.IsChanged());
    EXPECT_EQ(visual.GetBounds(), cBox(cVector3(0, 40, 0), cVector3(64, 56, 0)));
    Frame();
    EXPECT_EQ(BlockAt(0, 40), kTextGreen);
    EXPECT_EQ(BlockAt(8, 8), kTextBlack);

    // Font 1 has a 16-unit 'r'.
    properties.SetByName("text", "r");
    properties.SetByName("font_id", "1");
    Frame();
    EXPECT_EQ(visual.GetTextMesh()->GetBounds().m_max.x, 16.0f);
    EXPECT_EQ(BlockAt(8, 48), kTextRed);
}

TEST_F(TextObjectGlTest, EachAlignmentPlacesTheTextInTheBox) {
    cTextObject* text = MakeText();
    text->GetProperties().SetByName("font_id", "0");
    text->GetProperties().SetByName("text", "r");

    // Box (8, 8)..(56, 32); the glyph is 8 x 8. x: left 8, centre 28,
    // right 48; y: bottom 8, middle 16, top 24.
    struct sCase {
        const char* alignment;
        int code;
        int x, y;
    };
    const sCase cases[] = {
        {"", 0, 8, 8},    {"l", 0, 8, 8},     {"lb", 0, 8, 8},    {"c", 2, 28, 8},   {"r", 1, 48, 8},
        {"lt", 4, 8, 24}, {"lc", 12, 8, 16},  {"cc", 14, 28, 16}, {"ct", 6, 28, 24}, {"rt", 5, 48, 24},
        {"rb", 1, 48, 8}, {"rc", 13, 48, 16}, {"xq", 0, 8, 8},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string("alignment \"") + c.alignment + "\"");
        text->GetProperties().SetByName("alignment", c.alignment);
        EXPECT_EQ(text->GetTextVisual().GetAlignment(), c.code);
        Frame();
        EXPECT_EQ(BlockAt(c.x, c.y), kTextRed);
        // Nowhere else on the box's corners, middles and centre.
        for (int x : {8, 28, 48})
            for (int y : {8, 16, 24})
                if (x != c.x || y != c.y) {
                    EXPECT_EQ(BlockAt(x, y), kTextBlack) << "at " << x << ", " << y;
                }
    }
}

TEST_F(TextObjectGlTest, TheAppearTimerReportsPlayingWhileTheTextAppears) {
    cTextObject* text = MakeText();
    cAnimatedTextVisual& visual = text->GetTextVisual();
    cPropertyTable& properties = text->GetProperties();
    properties.SetByName("font_id", "0");
    properties.SetByName("text", "rrrrr");  // 5 quads, 20 vertices: 10 steps
    Frame();
    ASSERT_EQ(VertexCount(text), 20);

    // Without anim_text it never plays, whatever appear_text says.
    properties.SetByName("appear_text", "true");
    properties.SetByName("anim_restart", "false");
    GetObjectManager()->Update(1.0f);
    EXPECT_FALSE(visual.IsPlaying());

    properties.SetByName("anim_text", "true");
    EXPECT_EQ(properties.GetByName("anim_text"), "true");
    // Any value of anim_restart starts the count over.
    properties.SetByName("anim_restart", "false");
    EXPECT_TRUE(visual.IsPlaying());

    struct sStep {
        int updates;  // of 0.06 s each
        int count;
        bool playing;
    };
    const sStep steps[] = {{0, 0, true}, {1, 2, true}, {8, 18, true}, {1, 20, false}, {3, 20, false}};
    for (const sStep& step : steps) {
        for (int i = 0; i < step.updates; ++i)
            GetObjectManager()->Update(0.06f);
        SCOPED_TRACE(testing::Message() << "count " << step.count);
        EXPECT_EQ(visual.GetAppearCount(), step.count);
        EXPECT_EQ(visual.IsPlaying(), step.playing);
    }
    // Done: appear_text was cleared.
    EXPECT_EQ(properties.GetByName("appear_text"), "false");
    // The text is drawn whole all along.
    DrawFrame();
    EXPECT_EQ(BlockAt(40, 8), kTextRed);

    // An update shorter than a step counts nothing.
    properties.SetByName("appear_text", "true");
    properties.SetByName("anim_restart", "1");
    GetObjectManager()->Update(0.04f);
    EXPECT_EQ(visual.GetAppearCount(), 0);
    GetObjectManager()->Update(0.04f);
    EXPECT_EQ(visual.GetAppearCount(), 2);
}

TEST_F(TextObjectGlTest, TheTextBoxAnswersPickRays) {
    cTextObject* text = MakeText();
    const cModelRef& shape = text->GetTransform().GetCollisionRef();
    EXPECT_EQ(shape.GetCustomShape(), &text->GetTextVisual());

    // Straight into the screen at (x, y).
    auto hits = [&](float x, float y) {
        return shape.HitTest(sRay(cVector3(x, y, -5.0f), cVector3(0.0f, 0.0f, 10.0f)));
    };
    auto rayHits = [&](float x, float y) {
        cVector3 point;
        return shape.RayTest(sRay(cVector3(x, y, -5.0f), cVector3(0.0f, 0.0f, 10.0f)), point);
    };
    struct sCase {
        const char* what;
        float x, y;
        bool inside;
    };
    const sCase cases[] = {
        {"the box's middle", 30, 20, true},
        {"near its lower-left corner", 9, 9, true},
        {"near its upper-right corner", 55, 31, true},
        {"left of it", 4, 20, false},
        {"right of it", 60, 20, false},
        {"above it", 30, 36, false},
        {"below it", 30, 4, false},
    };
    auto check = [&](const char* when) {
        for (const sCase& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.what);
            EXPECT_EQ(hits(c.x, c.y), c.inside);
            EXPECT_EQ(rayHits(c.x, c.y), c.inside);
        }
    };
    // Before any text is laid out the box answers.
    check("before the layout");
    EXPECT_EQ(shape.GetBoundingBox(), cBox(cVector3(8, 8, 0), cVector3(56, 32, 0)));
    // A text inside the box leaves the answers as they were.
    text->GetProperties().SetByName("font_id", "0");
    text->GetProperties().SetByName("text", "rg");
    Frame();
    check("after the layout");

    // The shape's own test is the object's extent, whoever asks.
    cAnimatedTextVisual& visual = text->GetTextVisual();
    cVector3 point;
    EXPECT_TRUE(visual.HitTest(sRay(cVector3(30, 20, -5), cVector3(0, 0, 10))));
    EXPECT_FALSE(visual.HitTest(sRay(cVector3(60, 20, -5), cVector3(0, 0, 10))));
    EXPECT_FALSE(visual.RayTest(sRay(cVector3(30, 40, -5), cVector3(0, 0, 10)), point));
    cAnimatedTextVisual loose;
    EXPECT_FALSE(loose.HitTest(sRay(cVector3(30, 20, -5), cVector3(0, 0, 10))));
}

TEST_F(TextObjectGlTest, TextIdsShowTheirTextAndFollowALanguageChange) {
    cTextObject* text = MakeText();
    cPropertyTable& properties = text->GetProperties();
    properties.SetByName("font_id", "0");
    properties.SetByName("text_id", "menu/main/title");
    EXPECT_EQ(text->GetTextVisual().GetText(), u"rgr");
    Frame();
    EXPECT_EQ(BlockAt(8, 8), kTextRed);
    EXPECT_EQ(BlockAt(16, 8), kTextGreen);
    EXPECT_EQ(BlockAt(24, 8), kTextRed);

    // Another language: the reload reads the id again.
    LoadTexts(R"(<texts><group><group name="texts"><group name="menu"><group name="main">
                   <phrase name="title" text="g"/></group></group></group></group></texts>)");
    text->ReloadResources();
    Frame();
    EXPECT_EQ(BlockAt(8, 8), kTextGreen);
    EXPECT_EQ(BlockAt(16, 8), kTextBlack);

    // A literal text does not survive a reload.
    properties.SetByName("text_id", "");
    properties.SetByName("text", "rr");
    text->ReloadResources();
    EXPECT_TRUE(text->GetTextVisual().GetText().empty());
    Frame();
    EXPECT_EQ(BlockAt(8, 8), kTextBlack);
}

TEST_F(TextObjectGlTest, AMissingTextIdIsLoggedAndShowsNothing) {
    cTextObject* text = MakeText();
    cLogCapture log;
    text->GetProperties().SetByName("font_id", "0");
    text->GetProperties().SetByName("text_id", "menu/main/missing");
    EXPECT_TRUE(log.Contains("\"caption\": no text for the text id \"menu/main/missing\""))
        << log.Lines().size();
    Frame();
    EXPECT_EQ(VertexCount(text), 0);
    for (int x : {8, 28, 48})
        EXPECT_EQ(BlockAt(x, 8), kTextBlack);
    EXPECT_FALSE(text->GetTextVisual().IsPlaying());
}

TEST_F(TextObjectGlTest, AnUnknownFontIdFallsBackToTheFirstFont) {
    cTextObject* text = MakeText();
    cLogCapture log;
    text->GetProperties().SetByName("font_id", "7");
    EXPECT_TRUE(log.Contains("Font : 7 , wasn't found"));
    text->GetProperties().SetByName("text", "r");
    Frame();
    EXPECT_EQ(BlockAt(8, 8), kTextRed);
}

TEST_F(TextObjectWithoutFontsGlTest, WithoutAnyFontTheTextIsLoggedAndShowsNothing) {
    cTextObject* text = MakeText();
    cLogCapture log;
    text->GetProperties().SetByName("text", "rg");
    text->GetProperties().SetByName("font_id", "0");
    EXPECT_TRUE(log.Contains("\"caption\": no fonts to show font id 0"));
    Frame();
    EXPECT_EQ(VertexCount(text), 0);
    EXPECT_EQ(BlockAt(8, 8), kTextBlack);
    EXPECT_EQ(BlockAt(16, 8), kTextBlack);
    text->ReloadResources();
    Frame();
    EXPECT_EQ(VertexCount(text), 0);
}

TEST_F(TextObjectGlTest, ReplacingMissingCharactersWaitsForTheNextChange) {
    cTextObject* text = MakeText();
    cPropertyTable& properties = text->GetProperties();
    properties.SetByName("font_id", "0");
    properties.SetByName("text", "rx");  // the font has no 'x'
    Frame();
    EXPECT_EQ(VertexCount(text), 4);

    properties.SetByName("replaceMissingCharacters", "true");
    EXPECT_FALSE(text->GetTextVisual().IsChanged());
    Frame();
    EXPECT_EQ(VertexCount(text), 4);
    EXPECT_EQ(BlockAt(16, 8), kTextBlack);

    properties.SetByName("text", "rx");
    Frame();
    EXPECT_EQ(VertexCount(text), 8);
    EXPECT_EQ(BlockAt(16, 8), kTextBlue);  // '?' stands in
}

TEST_F(TextObjectGlTest, ShortTextCutsWhatDoesNotFit) {
    cTextObject* text = MakeText();
    cPropertyTable& properties = text->GetProperties();
    properties.SetByName("font_id", "0");
    properties.SetByName("text", "rg\nrg");
    Frame();
    EXPECT_EQ(BlockAt(8, 8), kTextRed);
    const int whole = VertexCount(text);

    // Only a change of value marks the text changed.
    properties.SetByName("short_text", "false");
    EXPECT_FALSE(text->GetTextVisual().IsChanged());
    properties.SetByName("short_text", "true");
    EXPECT_TRUE(text->GetTextVisual().IsChanged());
    EXPECT_EQ(properties.GetByName("short_text"), "true");
    Frame();
    // The cut ends the text at the first line end.
    EXPECT_LT(VertexCount(text), whole);
}
