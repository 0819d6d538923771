// The caption: where it goes for a point (under it, above it near the
// bottom of the screen, never past the right edge), what a new text or
// owner changes, and where it shows on a real GL context: the pointer's
// window point (y down) through a camera that looks at the screen the way
// the game's does (centred, y up, one unit a pixel), in the caption font.

#include "game/panel/ToolTip.h"

#include "core/Singleton.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextRenderer.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/text/TextTestFonts.h"
#include "tests/support/GlLeakCheckOff.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ToolTipTest, ACaptionHangsUnderThePointerAboveItNearTheBottomAndEndsByTheRightEdge) {
    struct sCase {
        const char* what;
        float x, y, width, pointer;
        float expectedX, expectedY;
    };
    const sCase cases[] = {
        {"under the point", 100, 300, 200, 0, 100, 304},
        {"at the bottom line still under", 100, 730, 200, 0, 100, 734},
        {"near the bottom: right of and above", 100, 740, 200, 0, 140, 690},
        {"long text near the right edge", 900, 300, 200, 0, 800, 304},
        {"ending exactly at the edge", 800, 300, 200, 0, 800, 304},
        {"bottom right corner", 900, 760, 150, 0, 850, 710},
        // The pointer's picture would hide the first letters: the caption
        // starts under it.
        {"under a 32 pixel arrow", 100, 300, 200, 32, 100, 336},
        {"near the bottom the arrow is cleared already", 100, 740, 200, 32, 140, 690},
    };
    for (const sCase& c : cases) {
        const cVector3 placed = cToolTip::PlaceCaption(cVector3(c.x, c.y, 0.0f), c.width, c.pointer);
        EXPECT_FLOAT_EQ(placed.x, c.expectedX) << c.what;
        EXPECT_FLOAT_EQ(placed.y, c.expectedY) << c.what;
        EXPECT_FLOAT_EQ(placed.z, 0.0f) << c.what;
    }
}

TEST(ToolTipTest, TheOwnerFollowsEveryCallEvenWhenTheTextStaysTheSame) {
    cGameObject lever("lever", nullptr);
    cToolTip caption;
    EXPECT_TRUE(caption.IsEmpty());
    caption.SetText(u"Lever", nullptr);
    caption.SetText(u"Lever", &lever);
    EXPECT_EQ(caption.GetOwner(), &lever);
    EXPECT_EQ(caption.GetText(), u"Lever");
    EXPECT_FALSE(caption.IsEmpty());
    caption.SetText(u"", nullptr);
    EXPECT_TRUE(caption.IsEmpty());
    EXPECT_EQ(caption.GetOwner(), nullptr);
}

constexpr sRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};
// The captions' rim: the letters' own picture tinted a deep brown
// (0.12, 0.08, 0.04) at 0.9 over the black ground.
sRgb RimOf(const sRgb& letter) {
    return {static_cast<int>(letter.r * 0.108f + 0.5f), static_cast<int>(letter.g * 0.072f + 0.5f),
            static_cast<int>(letter.b * 0.036f + 0.5f)};
}

// A 64 x 64 window; every font's "r" is a solid 8 x 8 block of its colour.
class ToolTipGlTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    // Every service starts on the test's own context: what an earlier test
    // of the program left (a graphics service without one) goes first.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        ASSERT_TRUE(StartGlGraphics("tooltip_gl_test", kSize, kSize));
        m_view.SetOrtho(-kSize / 2.0f, -kSize / 2.0f, float(kSize), float(kSize), 1.0f, 2000.0f);
        cMatrix camera;
        camera.SetTranslation(0.0f, 0.0f, -1000.0f);
        camera.FaceTowards(cVector3(0.0f, 0.0f, 0.0f));
        m_view.SetCameraMatrix(camera);
        m_view.Apply();
        GetGraphics()->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFF000000u, 1.0f, 0);
    }
    void TearDown() override {
        // The caption holds a font reference: it goes before the fonts.
        m_caption.reset();
        for (auto& font : m_fonts)
            font->Unregister();
        m_fonts.clear();
        m_pages.clear();
        SingletoneBase::DestroyAll();
    }
    void AddFont(int id, const std::string& name, uint32_t argb) {
        m_pages.push_back(SolidTexture(name + "_page0", 8, 8, argb));
        auto font = FontFromXml(name, "<resource space=\"8\"><texture name=\"" + name + "_page0\"/>" +
                                          Symbol('r', 0, 0, 8, 8) + "</resource>");
        font->SetFilter(false);
        font->Register();
        // The fixture's own reference: the caption letting go of its font
        // must not unload one that has no file to come back from.
        font->AddRef();
        GetTextRenderer()->AddFont(id, name);
        m_fonts.push_back(std::move(font));
    }

    cViewTransform m_view;
    std::vector<std::unique_ptr<cMemoryTexture>> m_pages;
    std::vector<std::unique_ptr<cFontResource>> m_fonts;
    std::unique_ptr<cToolTip> m_caption = std::make_unique<cToolTip>();
};

TEST_F(ToolTipGlTest, TheCaptionHangsUnderThePointerInTheCaptionFontOrElseFontZero) {
    struct sCase {
        bool captionFont;
        sRgb colour;
    };
    const sCase cases[] = {{false, kRed}, {true, kGreen}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.captionFont ? "with the caption font" : "font 0 only");
        m_caption = std::make_unique<cToolTip>();
        AddFont(cToolTip::kFallbackFontId, "plain", 0xFFFF0000u);
        if (c.captionFont)
            AddFont(cToolTip::kFontId, "caption", 0xFF00FF00u);
        GetGraphics()->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFF000000u, 1.0f, 0);
        m_caption->SetText(u"r", nullptr);
        m_caption->DrawAt(cVector3(10.0f, 20.0f, 0.0f));
        // The block's top edge 4 pixels under the pointer: rows 24 to 31.
        ExpectRgb(ReadBackPixel(13, 25), c.colour, "inside, top");
        ExpectRgb(ReadBackPixel(16, 30), c.colour, "inside, bottom");
        ExpectRgb(ReadBackPixel(13, 22), kBlack, "above");
        // A dark rim around the letters keeps them readable on pale ground.
        ExpectRgb(ReadBackPixel(13, 33), RimOf(c.colour), "the rim below");
        ExpectRgb(ReadBackPixel(8, 27), RimOf(c.colour), "the rim on the left");
        ExpectRgb(ReadBackPixel(13, 36), kBlack, "below");
        ExpectRgb(ReadBackPixel(2, 27), kBlack, "left");
        TearDown();
        SetUp();
    }
}

TEST_F(ToolTipGlTest, ACaptionUnderAnObjectIsCentredBelowIt) {
    AddFont(cToolTip::kFallbackFontId, "plain", 0xFFFF0000u);
    cGameObject lever("lever", nullptr);
    cMatrix at;
    at.SetTranslation(-12.0f, 26.0f, 0.0f);
    lever.GetTransform().SetWorldMatrix(at);
    m_caption->SetText(u"r", &lever);
    m_caption->PlaceUnderObject();
    // The object shows at window (20, 6); 45 under it, plus the 4 that any
    // caption keeps from its point: the block spans x 16 to 23, rows 55 to 62.
    ExpectRgb(ReadBackPixel(17, 56), kRed, "inside, top left");
    ExpectRgb(ReadBackPixel(22, 61), kRed, "inside, bottom right");
    ExpectRgb(ReadBackPixel(14, 58), RimOf(kRed), "the rim on the left");
    ExpectRgb(ReadBackPixel(12, 58), kBlack, "left");
    ExpectRgb(ReadBackPixel(25, 58), kBlack, "right");
    ExpectRgb(ReadBackPixel(19, 53), kBlack, "above");
}

}  // namespace
