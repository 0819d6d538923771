/*
 * Checks that phrases read from XML end up under the right section, group and name, and that the
 * helpers for phrase text, missing glyphs and right-to-left runs give exact results. The loading
 * tests build a small document, usually with TextFile, parse and load it through LoadText, and
 * then read the texts back by path as UTF-8. The helper functions need no manager and are driven
 * by tables of input and expected output. Where a test loads more than once into one manager, the
 * order of the loads is what it checks.
 */
#include "engine/resources/TextManager.h"

#include "core/TextConvert.h"
#include "engine/resources/Xml.h"

#include <gtest/gtest.h>

namespace {

// UTF-8 lets the expected texts be plain char literals and keeps failure messages readable.
std::string Narrow(const std::u16string& text) {
    return WideToUtf8String(text);
}

// A text file whose "texts" node holds the given sections directly.
std::string TextFile(const std::string& sections) {
    return "<root><group><texts name=\"texts\">" + sections + "</texts></group></root>";
}

// The document is a local and is gone when this returns, so each later lookup also checks that the
// manager keeps its own copy of the texts. EXPECT_TRUE is used because the ASSERT macros cannot
// appear in a function that returns a value.
bool LoadText(TextManager& texts, const std::string& xml, const std::string& filter) {
    cXmlDocument document;
    EXPECT_TRUE(document.LoadFromMemory(xml.data(), xml.size(), "test.xml")) << xml;
    return texts.Load(&document.GetRoot(), filter);
}

// The last part of a path is the phrase name, the one before it the group, and whatever is left is
// the section. Levels that are not given are "default", so "g/n" means default, g, n. Either
// separator splits, but one inside the section stays as written: "a\b/g/n" finds section "a\b" and
// not "a/b".
TEST(TextManagerTest, GetTextSplitsThePathFromTheRight) {
    TextManager texts;
    ASSERT_TRUE(LoadText(
        texts,
        TextFile("<group><group><phrase name=\"bare\" text=\"default group\"/></group>"
                 "<group name=\"g\"><phrase name=\"n\" text=\"two levels\"/></group></group>"
                 "<group name=\"s\"><group name=\"g\"><phrase name=\"n\" text=\"three\"/></group></group>"
                 "<group name=\"a\\b\"><group name=\"g\"><phrase name=\"n\" text=\"four\"/></group></group>"
                 "<group name=\"a/b\"><group name=\"g\"><phrase name=\"n\" text=\"mixed\"/></group></group>"),
        ""));
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case kCases[] = {
        {"bare", "default group"},
        {"g/n", "two levels"},
        {"g\\n", "two levels"},
        {"s/g/n", "three"},
        {"s\\g/n", "three"},
        {"a\\b\\g\\n", "four"},  // the leading levels, separator kept, are the section
        {"a/b\\g/n", "mixed"},
        {"a\\b/g/n", "four"},
        {"default/default/bare", "default group"},
        {"g/", ""},
        {"/n", ""},
        {"missing", ""},
        {"s/missing/n", ""},
        {"", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Narrow(texts.GetText(c.path)), c.expected) << c.path;
    // Lookups never add entries.
    EXPECT_EQ(texts.GetTable().size(), 4u);
    // The four sections are default, s, a\b and a/b. Section s holds group g alone; a lookup of
    // "s/missing/n" that inserted what it did not find would make this 2.
    EXPECT_EQ(texts.GetTable().at("s").size(), 1u);
}

// With a filter, the children of the texts node are platforms and the sections sit one level
// deeper. Phrases of a named platform replace the common ones, and those it lacks keep the common
// text.
TEST(TextManagerTest, ThePlatformFilterReadsCommonFirstThenEachNamedPlatform) {
    // The first "ios" child changes only b and the second only c, so the results show which of the
    // two was read: b stays "common b" throughout.
    const std::string file = TextFile(
        "<x name=\"common\"><group><group><phrase name=\"a\" text=\"common a\"/>"
        "<phrase name=\"b\" text=\"common b\"/><phrase name=\"c\" text=\"common c\"/></group></group></x>"
        "<x name=\"pc\"><group><group><phrase name=\"a\" text=\"pc a\"/></group></group></x>"
        "<x name=\"ios\"><group><group><phrase name=\"b\" text=\"ios b\"/></group></group></x>"
        "<x name=\"ios\"><group><group><phrase name=\"c\" text=\"later ios c\"/></group></group></x>");
    struct Case {
        const char* filter;
        const char* a;
        const char* b;
        const char* c;
    };
    // Names are separated by a comma and a space. Without the space "pc,ios" is a single name that
    // matches no child, so just the common texts remain. The two orders of pc and ios agree
    // because the children used change different phrases.
    const Case kCases[] = {
        {"pc", "pc a", "common b", "common c"},
        {"ios, pc", "pc a", "common b", "later ios c"},  // only the later "ios" child counts
        {"pc, ios", "pc a", "common b", "later ios c"},
        {"pc,ios", "common a", "common b", "common c"},  // one unknown name
        {"mac", "common a", "common b", "common c"},
    };
    for (const auto& c : kCases) {
        // Loads add to what a manager already holds, so each filter gets a fresh one.
        TextManager texts;
        ASSERT_TRUE(LoadText(texts, file, c.filter)) << c.filter;
        EXPECT_EQ(Narrow(texts.GetText("a")), c.a) << c.filter;
        EXPECT_EQ(Narrow(texts.GetText("b")), c.b) << c.filter;
        EXPECT_EQ(Narrow(texts.GetText("c")), c.c) << c.filter;
    }
}

// The container is looked for inside the group element, by its name attribute and not by its tag:
// a and c qualify, b does not, and the one directly under the root is passed over. Of two
// containers with the same name, the later one's text is found.
TEST(TextManagerTest, WithoutAFilterTheTextsNodeHoldsTheSections) {
    TextManager texts;
    ASSERT_TRUE(
        LoadText(texts,
                 "<root><other name=\"texts\"/><group>"
                 "<a name=\"texts\"><group name=\"s\"><group name=\"g\"><phrase name=\"n\" text=\"first\"/>"
                 "</group></group></a>"
                 "<b name=\"not texts\"><group name=\"s\"><group name=\"g\"><phrase name=\"x\" text=\"no\"/>"
                 "</group></group></b>"
                 "<c name=\"texts\"><group name=\"s\"><group name=\"g\"><phrase name=\"n\" text=\"second\"/>"
                 "</group></group></c>"
                 "</group></root>",
                 ""));
    EXPECT_EQ(Narrow(texts.GetText("s/g/n")), "second");
    EXPECT_EQ(Narrow(texts.GetText("s/g/x")), "");
}

// Groups below the second level do not form a level of their own: "mid" and "deep" are found under
// s/g, and "s/inner/mid" finds nothing. A phrase with neither attribute is stored as "def" with
// the text "def", and elements other than groups are skipped inside a section.
TEST(TextManagerTest, NestedGroupsAddToTheOuterGroupAndMissingNamesTakeDefaults) {
    TextManager texts;
    ASSERT_TRUE(LoadText(texts,
                         TextFile("<group name=\"s\"><group name=\"g\">"
                                  "<phrase name=\"top\" text=\"1\"/>"
                                  "<group name=\"inner\"><phrase name=\"mid\" text=\"2\"/>"
                                  "<group><phrase name=\"deep\" text=\"3\"/></group></group>"
                                  "<phrase/>"
                                  "</group><other><phrase name=\"ignored\" text=\"x\"/></other></group>"
                                  "<group><group><phrase name=\"n\" text=\"defaults\"/></group></group>"),
                         ""));
    EXPECT_EQ(Narrow(texts.GetText("s/g/top")), "1");
    EXPECT_EQ(Narrow(texts.GetText("s/g/mid")), "2");
    EXPECT_EQ(Narrow(texts.GetText("s/g/deep")), "3");
    EXPECT_EQ(Narrow(texts.GetText("s/g/def")), "def");
    EXPECT_EQ(Narrow(texts.GetText("s/inner/mid")), "");
    EXPECT_EQ(Narrow(texts.GetText("s/g/ignored")), "");
    EXPECT_EQ(Narrow(texts.Lookup("default", "default", "n")), "defaults");
}

TEST(TextManagerTest, LaterLoadsReplaceTextsAndKeepTheRest) {
    TextManager texts;
    ASSERT_TRUE(LoadText(texts,
                         TextFile("<group><group><phrase name=\"a\" text=\"1\"/>"
                                  "<phrase name=\"b\" text=\"1\"/></group></group>"),
                         ""));
    ASSERT_TRUE(
        LoadText(texts, TextFile("<group><group><phrase name=\"a\" text=\"2\"/></group></group>"), ""));
    EXPECT_EQ(Narrow(texts.GetText("a")), "2");
    EXPECT_EQ(Narrow(texts.GetText("b")), "1");
}

// The root must have a group element, or the load fails. A group without a texts node is accepted
// and simply adds nothing.
TEST(TextManagerTest, DocumentsWithoutTheContainerAreRefused) {
    TextManager texts;
    // Load is overloaded on the pointer type, so a bare nullptr would be ambiguous without the
    // casts.
    EXPECT_FALSE(texts.Load(static_cast<const cXmlNode*>(nullptr), "pc"));
    EXPECT_FALSE(texts.Load(static_cast<cXmlResource*>(nullptr), "pc"));
    EXPECT_FALSE(LoadText(texts, "<root><texts name=\"texts\"/></root>", "pc"));
    EXPECT_TRUE(LoadText(texts, "<root><group/></root>", "pc"));
    EXPECT_TRUE(texts.GetTable().empty());
}

// A backslash followed by n becomes a line feed, and there is no way to escape the backslash: in
// "a\\nb" the second backslash and the n make the break while the first stays. The encoded pair
// &#xD;&#xA; gives one line feed, not two characters, and &#xD; alone is left as text.
TEST(TextManagerTest, PhraseTextProcessing) {
    struct Case {
        const char* text;
        std::u16string expected;
    };
    const Case kCases[] = {
        {"a\\nb", u"a\nb"},
        {"\\n\\n", u"\n\n"},
        {"a\\\\nb", u"a\\\nb"},
        {"a&#xD;&#xA;b", u"a\nb"},
        {"a&#xA;b", u"a\nb"},
        {"a&#xD;b", u"a&#xD;b"},
        {"\\", u"\\"},
        {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"", u""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ProcessPhraseText(c.text), c.expected) << c.text;
}

// The attribute holds a backslash and an n, which the XML reader passes on unchanged; the line
// feed appears when the phrase is processed.
TEST(TextManagerTest, PhraseLineBreaksSurviveTheXmlReader) {
    TextManager texts;
    ASSERT_TRUE(LoadText(
        texts, TextFile("<group><group><phrase name=\"n\" text=\"one\\ntwo\"/></group></group>"), ""));
    EXPECT_EQ(texts.GetText("n"), u"one\ntwo");
}

// The character itself is returned if the font has it, then its plain letter if the font has that,
// and otherwise '?'.
TEST(TextManagerTest, FallbackGlyphs) {
    // The space is left out of this font on purpose, so the case that keeps it shows a rule of the
    // function and not a glyph of the font.
    auto asciiFont = [](char16_t c) { return c >= 0x21 && c < 0x7F; };
    struct Case {
        char16_t c;
        char16_t expected;
    };
    const Case kAsciiFont[] = {
        {u'A', u'A'},
        {0x00C0, u'A'},
        {0x00C7, u'C'},
        {0x00E7, u'c'},
        {0x00FF, u'y'},
        {0x017D, u'Z'},
        {0x017E, u'z'},
        {0x0100, u'A'},
        {0x0151, u'o'},
        // the letters without a decomposition
        {0x00C6, u'A'},
        {0x00D0, u'D'},
        {0x00D7, u'X'},
        {0x00D8, u'O'},
        {0x00DE, u'P'},
        {0x00DF, u'B'},
        {0x00E6, u'a'},
        {0x00F0, u'o'},
        {0x00F7, u'-'},
        {0x00F8, u'o'},
        {0x00FE, u'p'},
        {0x0110, u'D'},
        {0x0111, u'd'},
        {0x0126, u'H'},
        {0x0127, u'h'},
        {0x0131, u'i'},
        {0x0132, u'I'},
        {0x0133, u'i'},
        {0x0138, u'k'},
        {0x013F, u'L'},
        {0x0140, u'l'},
        {0x0141, u'L'},
        {0x0142, u'l'},
        {0x0149, u'n'},
        {0x014A, u'N'},
        {0x014B, u'n'},
        {0x0152, u'O'},
        {0x0153, u'o'},
        {0x0166, u'T'},
        {0x0167, u't'},
        {0x017F, u's'},
        // kept even without a glyph
        {0, 0},
        {u'\t', u'\t'},
        {u' ', u' '},
        // outside the table
        {0x00BF, u'?'},
        {0x0180, u'?'},
        {0x0416, u'?'},
        {u'\n', u'?'},
    };
    for (const auto& c : kAsciiFont)
        EXPECT_EQ(GetFallbackGlyph(c.c, asciiFont), c.expected) << std::hex << int(c.c);

    // A font that has the accented letter keeps it; one without the plain
    // letter either gives '?'.
    auto latinFont = [](char16_t c) { return c >= 0x21 && c < 0x180; };
    EXPECT_EQ(GetFallbackGlyph(0x00E9, latinFont), 0x00E9);
    // This font has neither the accented letter, nor 'e', nor '?' itself; '?' is returned without
    // asking for a glyph.
    auto digitsOnly = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    EXPECT_EQ(GetFallbackGlyph(0x00E9, digitsOnly), u'?');
}

// The order of the runs is reversed and Hebrew runs are also reversed inside, while Latin runs
// keep their inner order. A space belongs to the run before it: alef, space, "ab ", bet becomes
// bet, "ab ", space, alef, which is why two spaces meet in that case. Text without Hebrew comes
// back unchanged.
TEST(TextManagerTest, RightToLeftRunsAreReordered) {
    // Hebrew letters: alef U+05D0, bet U+05D1, gimel U+05D2; U+FB1D and
    // U+FB40 are the ends of the presentation-form range, U+FB41 is outside.
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string expected;
    };
    const Case kCases[] = {
        {"no hebrew", u"abc 123, x!", u"abc 123, x!"},
        {"empty", u"", u""},
        {"hebrew word", u"\u05D0\u05D1\u05D2", u"\u05D2\u05D1\u05D0"},
        {"latin then hebrew", u"abc \u05D0\u05D1", u"\u05D1\u05D0abc "},
        {"hebrew then digits", u"\u05D0\u05D1 12", u"12 \u05D1\u05D0"},
        {"two hebrew words", u"\u05D0\u05D1 \u05D2", u"\u05D2 \u05D1\u05D0"},
        {"hebrew, latin, hebrew", u"\u05D0 ab \u05D1", u"\u05D1ab  \u05D0"},
        {"presentation forms", u"\uFB1D\uFB40", u"\uFB40\uFB1D"},
        {"outside the range", u"\uFB41\u058F", u"\uFB41\u058F"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ReorderRightToLeft(c.text), c.expected) << c.name;
}

}  // namespace
