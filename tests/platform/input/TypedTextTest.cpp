#include "platform/input/KeyCodes.h"
#include "platform/input/TypedText.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr int kDikA = 0x1E;
constexpr int kDikB = 0x30;

// Feeds key and text events and runs frames against a keyboard state kept
// the way the keyboard device keeps it (a key pressed since the last frame
// still reads as down).
class TypedTextFixture : public ::testing::Test {
protected:
    void Down(int dik, const char16_t* text = nullptr) {
        const bool newPress = !m_held[dik];
        m_held[dik] = true;
        m_pressed[dik] = true;
        m_typed.OnKey(dik, true, newPress);
        if (text)
            m_typed.OnText(text);
    }
    void Up(int dik) {
        m_held[dik] = false;
        m_typed.OnKey(dik, false, false);
    }
    // The frame's text; fresh, when given, gets its first-time part.
    std::u16string Frame(std::u16string* fresh = nullptr) {
        std::array<uint8_t, 256> state{};
        for (size_t i = 0; i < 256; ++i) {
            state[i] = (m_held[i] || m_pressed[i]) ? 0x80 : 0;
            m_pressed[i] = false;
        }
        std::u16string out = u"junk";
        m_items = {{1, u"junk"}};
        m_typed.TakeFrame(state.data(), out, m_items);
        if (fresh) {
            fresh->clear();
            for (const sTypedItem& item : m_items)
                *fresh += item.text;
        }
        return out;
    }

    cTypedText m_typed;
    std::vector<sTypedItem> m_items;  // the last frame's
    std::array<bool, 256> m_held{};
    std::array<bool, 256> m_pressed{};
};

}  // namespace

TEST_F(TypedTextFixture, AHeldKeyGivesItsTextInEveryFrame) {
    Down(kDikA, u"a");
    EXPECT_EQ(Frame(), u"a");
    EXPECT_EQ(Frame(), u"a");
    EXPECT_EQ(Frame(), u"a");
    Up(kDikA);
    EXPECT_EQ(Frame(), u"");
}

TEST_F(TypedTextFixture, AKeyTappedBetweenFramesGivesItsTextOnce) {
    Down(kDikA, u"a");
    Up(kDikA);
    EXPECT_EQ(Frame(), u"a");
    EXPECT_EQ(Frame(), u"");
}

TEST_F(TypedTextFixture, ThePlatformsRepeatsAddNothing) {
    Down(kDikA, u"a");
    EXPECT_EQ(Frame(), u"a");
    // Repeated downs with their text, and repeat text without a down.
    Down(kDikA, u"a");
    Down(kDikA, u"a");
    m_typed.OnText(u"a");
    EXPECT_EQ(Frame(), u"a");
}

TEST_F(TypedTextFixture, KeypadDigitsTypeOncePerPress) {
    Down(kDikNumpad7, u"7");
    EXPECT_EQ(Frame(), u"7");
    EXPECT_EQ(Frame(), u"");
    Up(kDikNumpad7);
    Down(kDikNumpad7, u"7");
    EXPECT_EQ(Frame(), u"7");
}

TEST_F(TypedTextFixture, TextsComeInTypingOrder) {
    Down(kDikB, u"b");
    Down(kDikA, u"a");
    EXPECT_EQ(Frame(), u"ba");
    Up(kDikB);
    EXPECT_EQ(Frame(), u"a");
}

TEST_F(TypedTextFixture, TextOfNoKeyIsGivenOnce) {
    m_typed.OnText(u"\u00e9");  // an input method's composition
    EXPECT_EQ(Frame(), u"\u00e9");
    EXPECT_EQ(Frame(), u"");
    // Text after a release belongs to no key either.
    Down(kDikA);
    Up(kDikA);
    m_typed.OnText(u"x");
    EXPECT_EQ(Frame(), u"x");
    EXPECT_EQ(Frame(), u"");
}

TEST_F(TypedTextFixture, AKeyWithoutTextTakesNoLaterText) {
    // Shift pressed, then A: the text belongs to A and ends with A.
    Down(kDikLeftShift);
    Down(kDikA, u"A");
    EXPECT_EQ(Frame(), u"A");
    Up(kDikA);
    EXPECT_EQ(Frame(), u"");
}

TEST_F(TypedTextFixture, ANewPressReplacesTheKeysText) {
    Down(kDikA, u"a");
    EXPECT_EQ(Frame(), u"a");
    Up(kDikA);
    Down(kDikA, u"A");  // pressed again, now with Shift, before the next frame
    EXPECT_EQ(Frame(), u"A");
}

TEST_F(TypedTextFixture, ClearForgetsEverything) {
    Down(kDikA, u"a");
    m_typed.OnText(u"z");
    m_typed.Clear();
    EXPECT_EQ(Frame(), u"");
}

TEST_F(TypedTextFixture, FreshTextIsWhatShowsForTheFirstTime) {
    struct sStep {
        int down;  // key pressed before the frame (0: none)
        const char16_t* text;
        int up;  // key released before the frame (0: none)
        const char16_t* all;
        const char16_t* fresh;
    };
    const sStep steps[] = {
        {kDikA, u"a", 0, u"a", u"a"},
        {0, nullptr, 0, u"a", u""},
        // A second key while the first is held: only it is fresh.
        {kDikB, u"b", 0, u"ab", u"b"},
        {0, nullptr, kDikA, u"b", u""},
        // Text of no key is fresh once.
        {0, u"\u00e9", kDikB, u"\u00e9", u"\u00e9"},
        {0, nullptr, 0, u"", u""},
    };
    for (const sStep& step : steps) {
        if (step.up)
            Up(step.up);
        if (step.down)
            Down(step.down, step.text);
        else if (step.text)
            m_typed.OnText(step.text);
        std::u16string fresh = u"junk";
        EXPECT_EQ(Frame(&fresh), step.all);
        EXPECT_EQ(fresh, step.fresh);
    }
}

TEST_F(TypedTextFixture, EditingKeysKeepTheirPlaceAmongTheNewTexts) {
    // Text, Backspace, text, Return, typed between two frames.
    Down(kDikA, u"a");
    Up(kDikA);
    Down(kDikB, u"b");
    Up(kDikB);
    Down(kDikBackspace);
    Down(kDikBackspace);  // the platform's repeat: no new press
    Up(kDikBackspace);
    Down(kDikLeftShift);  // no editing key
    Down(kDikA, u"A");
    Up(kDikA);
    Up(kDikLeftShift);
    Down(kDikEnter);
    Up(kDikEnter);
    EXPECT_EQ(Frame(), u"abA");
    const std::vector<sTypedItem> expected = {{0, u"ab"}, {kDikBackspace, u""}, {0, u"A"}, {kDikEnter, u""}};
    EXPECT_EQ(m_items, expected);
    // Taken once; a held editing key gives no item again.
    Down(kDikDelete);
    EXPECT_EQ(Frame(), u"");
    EXPECT_EQ(m_items, (std::vector<sTypedItem>{{kDikDelete, u""}}));
    EXPECT_EQ(Frame(), u"");
    EXPECT_TRUE(m_items.empty());
    // Clear forgets them.
    Down(kDikUp);
    m_typed.OnText(u"z");
    m_typed.Clear();
    Frame();
    EXPECT_TRUE(m_items.empty());
}
