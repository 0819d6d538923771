// The text-fit check: a laid-out text placed in its box as the renderer
// draws it, and a warning for each one that leaves the box across or down.

#include "engine/text/TextFit.h"

#include "engine/app/BuildInfo.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextMesh.h"

#include "tests/engine/text/TextTestFonts.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Tests the check that reports text leaving its box, by its return value and by the logged
// warning. The check hangs on a global switch: the first two tests turn it on, teardown turns it
// off after each test, and the last test needs it off to show that nothing is reported.
class TextFitTest : public ::testing::Test {
protected:
    void TearDown() override { SetTextFitCheck(false); }
};

TEST_F(TextFitTest, ATextThatLeavesItsBoxAcrossOrDownIsLogged) {
    auto font = FontFromXml("layout", LayoutFontXml());
    // 'a' is 10 wide with a 3 wide space; a line is 20 high.
    struct Case {
        const char* what;
        std::u16string text;
        int meshFlags, width, height;
        bool fits;
    };
    // With 10 per 'a', twelve need 120 and leave a box of 100. In a box of 60, "aaaaa " takes 53
    // and the next word would reach 103, so each word gets its own line: two lines fill a height
    // of 40, three need 60.
    const Case kCases[] = {
        {"one line in a wide box", u"aaaa", 0, 100, 20, true},
        {"wrapped lines that the box holds", u"aaaaa aaaaa", 0, 60, 40, true},
        {"centred in its box", u"aaaa", kTextAlignCentre | kTextAlignMiddle, 100, 40, true},
        {"a word wider than the box", u"aaaaaaaaaaaa", 0, 100, 20, false},
        {"centred word wider than the box", u"aaaaaaaaaaaa", kTextAlignCentre, 100, 20, false},
        {"more lines than the box is high", u"aaaaa aaaaa aaaaa", 0, 60, 40, false},
        {"lines pushed above the box from its top", u"aaaaa aaaaa aaaaa", kTextAlignBottom, 60, 40, false},
        {"a box without height is checked across only", u"aaaaa aaaaa", 0, 60, 0, true},
    };
    SetTextFitCheck(true);
    for (const Case& c : kCases) {
        sTextLayoutParams params;
        params.meshFlags = c.meshFlags;
        params.boxWidth = c.width;
        cTextLayout layout;
        layout.Build(*font, c.text, params);
        const sIntRect box{0, 0, c.width, c.height};
        cBox placed = layout.GetBounds();
        // The bounds come from the layout alone, so both corners are moved by the alignment offset
        // to where the text is drawn.
        const cVector3 offset = TextAlignmentOffset(box, c.meshFlags, placed, false);
        placed.m_min += offset;
        placed.m_max += offset;
        // A new capture for each case keeps an earlier warning from counting for a later one.
        cLogCapture log;
        EXPECT_EQ(CheckTextFits("caption", c.text, box, placed), c.fits) << c.what;
        EXPECT_EQ(log.Contains("text leaves its box: caption"), !c.fits) << c.what;
    }
}

TEST_F(TextFitTest, ATextWithoutABoxOfItsOwnIsLogged) {
    SetTextFitCheck(true);
    {
        cLogCapture log;
        EXPECT_FALSE(CheckTextHasOwnBox("prompt", u"Click to go on", false));
        EXPECT_TRUE(log.Contains("text leaves its box: prompt \"Click to go on\": no box of its own"));
    }
    cLogCapture log;
    EXPECT_TRUE(CheckTextHasOwnBox("caption", u"A storm", true));
    // Empty text shows nothing and so passes even without a box.
    EXPECT_TRUE(CheckTextHasOwnBox("empty", u"", false));
    EXPECT_FALSE(log.Contains("text leaves its box"));
}

TEST_F(TextFitTest, TheCheckIsSilentUntilTurnedOn) {
    // 500 wide against a box of 100: this would be reported if the check were on.
    const cBox placed(cVector3(0.0f, 0.0f, 0.0f), cVector3(500.0f, 20.0f, 0.0f));
    cLogCapture log;
    EXPECT_TRUE(CheckTextFits("caption", u"long", sIntRect{0, 0, 100, 20}, placed));
    EXPECT_TRUE(CheckTextHasOwnBox("prompt", u"long", false));
    EXPECT_FALSE(log.Contains("text leaves its box"));
}

}  // namespace
