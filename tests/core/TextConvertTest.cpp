/*
 * Table-driven checks of UTF-8 to UTF-16 decoding, the encoding back, ASCII lower-casing and
 * command line splitting. Malformed text does not make a conversion fail: it turns into U+FFFD,
 * and the tables fix how many replacements each fault yields. Converted text is mostly compared as
 * lists of integers through Units and ByteValues. A zero ends the text when decoding and
 * splitting, but is kept when encoding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextConvert.h"

namespace {

// Units as numbers, so a failure prints something readable.
std::vector<int> Units(const std::u16string& text) {
    return std::vector<int>(text.begin(), text.end());
}

// The cast keeps bytes above 127 positive where char is signed: 0xC3 prints as 195, not -61.
std::vector<int> ByteValues(const std::string& text) {
    std::vector<int> bytes;
    for (char c : text)
        bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

TEST(TextConvert, DecodesUtf8) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string expected;
    };
    // A pair comes from the code point less 0x10000: 0x1F600 leaves 0xF600, whose upper ten bits
    // 0x3D give 0xD83D and whose lower ten 0x200 give 0xDE00. A valid prefix cut short is one
    // fault, so F0 9F 98 gives one U+FFFD. A lead byte whose second byte is out of range is
    // replaced alone, and so is each continuation byte after it: ED A0 BD gives three. A zero byte
    // ends the text even inside a sequence, so E2 00 82 gives one.
    const Case kCases[] = {
        {"empty", "", u""},
        {"ascii", "Ab~", u"Ab~"},
        {"two bytes", "\xC3\xA9", {0x00E9}},
        {"highest two bytes", "\xDF\xBF", {0x07FF}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"lowest three bytes", "\xE0\xA0\x80", {0x0800}},
        {"last before surrogates", "\xED\x9F\xBF", {0xD7FF}},
        {"first after surrogates", "\xEE\x80\x80", {0xE000}},
        {"four bytes as a pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"lowest four bytes", "\xF0\x90\x80\x80", {0xD800, 0xDC00}},
        {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"mixed", "a\xC3\xA9\xF0\x9F\x98\x80z", {'a', 0x00E9, 0xD83D, 0xDE00, 'z'}},
        {"lone continuation", "\x80", {0xFFFD}},
        {"continuation then ascii",
         "\xBF"
         "A",
         {0xFFFD, 'A'}},
        {"invalid byte FF", "\xFF", {0xFFFD}},
        {"lead F5", "\xF5\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"overlong two bytes", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"overlong C1", "\xC1\xBF", {0xFFFD, 0xFFFD}},
        {"overlong three bytes", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"high surrogate", "\xED\xA0\xBD", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"low surrogate", "\xED\xB8\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"cut two bytes at the end", "A\xC3", {'A', 0xFFFD}},
        {"cut four bytes at the end", "\xF0\x9F\x98", {0xFFFD}},
        {"cut by ascii",
         "\xE2\x82"
         "A",
         {0xFFFD, 'A'}},
        {"cut by a new lead", "\xE2\xC3\xA9", {0xFFFD, 0x00E9}},
        {"embedded zero", std::string("A\0B", 3), u"A"},
        {"zero inside a sequence", std::string("\xE2\0\x82", 3), {0xFFFD}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Units(Utf8ToWideString(c.utf8)), Units(c.expected)) << c.name;
}

TEST(TextConvert, DecodingNeverReadsPastTheEnd) {
    // The view ends inside a valid sequence whose rest lies just after it.
    const char bytes[] = "\xE2\x82\xAC";
    // Reading the third byte would give 0x20AC here instead of one U+FFFD, so an overrun shows in
    // the result.
    EXPECT_EQ(Units(Utf8ToWideString(std::string_view(bytes, 2))), (std::vector<int>{0xFFFD}));
    EXPECT_EQ(Units(Utf8ToWideString(std::string_view(bytes, 3))), (std::vector<int>{0x20AC}));
}

TEST(TextConvert, DecodingReplacesTheOutText) {
    std::u16string out = u"old";
    Utf8ToWide("new", out);
    EXPECT_EQ(out, u"new");
    // Empty input must clear the text as well, not leave "new" from the call before.
    Utf8ToWide("", out);
    EXPECT_EQ(out, u"");
}

TEST(TextConvert, EncodesUtf16) {
    struct Case {
        const char* name;
        std::u16string wide;
        std::string expected;
    };
    // A high surrogate joins only a low one directly after it. In D83D D83D DE00 the first unit is
    // therefore replaced alone and the other two form U+1F600.
    const Case kCases[] = {
        {"empty", u"", ""},
        {"ascii", u"Ab", "Ab"},
        {"two bytes", {0x00E9}, "\xC3\xA9"},
        {"highest two bytes", {0x07FF}, "\xDF\xBF"},
        {"lowest three bytes", {0x0800}, "\xE0\xA0\x80"},
        {"euro", {0x20AC}, "\xE2\x82\xAC"},
        {"highest unit", {0xFFFF}, "\xEF\xBF\xBF"},
        {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"highest pair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
        {"lone high surrogate", {0xD83D}, "\xEF\xBF\xBD"},
        {"lone low surrogate", {0xDE00}, "\xEF\xBF\xBD"},
        {"pair in the wrong order", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"high surrogate before ascii",
         {0xD83D, 'A'},
         "\xEF\xBF\xBD"
         "A"},
        {"two high surrogates then a low", {0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"zero unit", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ByteValues(WideToUtf8(c.wide)), ByteValues(c.expected)) << c.name;
        // Starts non-empty, so a form that appended would fail with "old" in front.
        std::string out = "old";
        WideToUtf8(c.wide, out);
        EXPECT_EQ(ByteValues(out), ByteValues(c.expected)) << c.name << " (out form)";
        EXPECT_EQ(ByteValues(WideToUtf8String(c.wide)), ByteValues(c.expected)) << c.name << " (String form)";
    }
}

TEST(TextConvert, ValidTextRoundTrips) {
    // These texts hold no lone surrogate and no zero, since neither survives the trip: the first
    // returns as U+FFFD, the second ends the decoding. U+FFFD itself is an ordinary character
    // here.
    const std::u16string kTexts[] = {
        u"plain", u"\u00E9t\u00E9", u"\u20AC 5", u"\U0001F600", u"a\U0010FFFFz\U00010000", u"\uFFFD\uFFFF",
    };
    for (const auto& text : kTexts)
        EXPECT_EQ(Units(Utf8ToWideString(WideToUtf8(text))), Units(text)) << WideToUtf8(text);
}

TEST(TextConvert, LowerCasingIsAsciiOnly) {
    // The signs @ [ ` { sit directly beside A-Z and a-z in ASCII, so a range check off by one
    // would change them.
    EXPECT_EQ(ToLower("ReadMe.TXT @[`{"), "readme.txt @[`{");
    EXPECT_EQ(ToLower("\xC3\x89\xC0Z"), "\xC3\x89\xC0z");  // bytes above 127 stay
    EXPECT_EQ(ToLowerWide(u"\u00C9A\u0130Z"), u"\u00C9a\u0130z");
}

TEST(CommandLine, SplitsIntoWords) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> words;
    };
    // A run of quotes at the start of a word opens one quoted word, which lasts to the next quote
    // or the end of the text. In a "" b the run opens a word that takes the blank too, giving "
    // b". A closing quote ends the word at once, so a tail becomes a word of its own, while a
    // quote inside an unquoted word is a plain character.
    const Case kCases[] = {
        {"quoted path with a blank",
         "program -loc de \"my folder\\file\"",
         {"program", "-loc", "de", "my folder\\file"}},
        {"empty", "", {}},
        {"only separators", " \t\r\n ", {}},
        {"every separator", "a\tb\nc\rd  e", {"a", "b", "c", "d", "e"}},
        {"two quotes open as one", "a \"\"b c\" d", {"a", "b c", "d"}},
        {"two quotes alone", "\"\"", {}},
        {"empty quotes open a word that runs on", "a \"\" b", {"a", " b"}},
        {"text after a closing quote", "\"quoted\"tail", {"quoted", "tail"}},
        {"quotes after the closing one", "\"a\"\"\"b", {"a", "b"}},
        {"unclosed quote", "x \"a b", {"x", "a b"}},
        {"quote inside a word", "ab\"cd ef", {"ab\"cd", "ef"}},
        {"zero byte ends the text", std::string("a b\0c", 5), {"a", "b"}},
    };
    for (const auto& c : kCases) {
        // A new list for each case, because splitting appends to what is there.
        std::vector<std::string> words;
        SplitCommandLine(words, c.text);
        EXPECT_EQ(words, c.words) << c.name;
    }
}

TEST(CommandLine, AppendsToTheList) {
    std::vector<std::string> words = {"first"};
    SplitCommandLine(words, "second third");
    EXPECT_EQ(words, (std::vector<std::string>{"first", "second", "third"}));
}

}  // namespace
