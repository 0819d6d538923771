// Subtitle files, the lookup a movie player makes by name, and the item and
// fade chosen at a clock time.

#include "core/MemoryStream.h"
#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "engine/video/SubtitleResource.h"
#include "engine/video/Subtitles.h"
#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The localised texts the subtitle keys point to, all in the default section
// and group, so a key is the phrase name.
void SetTexts() {
    // The third name holds a line break because the lines of a SubRip item are joined with "\n"
    // before the lookup.
    const std::pair<const char*, const char*> kPhrases[] = {
        {"hello", "Hello"},
        {"bye", "Bye"},
        {"line one\nline two", "Two lines"},
    };
    cXmlDocument document;
    cXmlNode& root = document.GetRoot();
    root.SetName("root");
    cXmlNode* texts = root.AppendChild("group")->AppendChild("texts");
    texts->AddAttribute("name", "texts");
    cXmlNode* group = texts->AppendChild("group")->AppendChild("group");
    for (const auto& [name, text] : kPhrases) {
        cXmlNode* phrase = group->AppendChild("phrase");
        phrase->AddAttribute("name", name);
        phrase->AddAttribute("text", text);
    }
    // The lookup test calls this once per case, so phrases of an earlier call are dropped before
    // the same names load again.
    GetTextManager()->Clear();
    // A fatal assertion leaves only this helper: the calling test runs on and then sees wrong
    // texts as well.
    ASSERT_TRUE(GetTextManager()->Load(&root, ""));
}

// "start-end:text" per item, joined by "|".
std::string Dump(const std::vector<cSubtitleItem>& items) {
    std::string out;
    for (const cSubtitleItem& item : items) {
        char times[64];
        // "%g" drops trailing zeros and rounds to six digits, so 1.0 prints as "1", 3723.5 stays
        // whole and the float nearest 0.005 prints as "0.005".
        std::snprintf(times, sizeof times, "%g-%g:", item.start, item.end);
        out += (out.empty() ? "" : "|") + std::string(times) + WideToUtf8String(item.text);
    }
    return out;
}

// Runs the bytes through the SubRip parser alone, without the resource manager's file search, and
// returns the items as Dump writes them.
std::string Parse(const std::string& bytes) {
    cMemoryStream stream;
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, eSeekOrigin::Start);
    cSubtitleResource resource("test", cResourceSource());
    resource.Parse(stream);
    return Dump(resource.GetItems());
}

TEST(SubtitleTest, SubRipFilesGiveTimedTexts) {
    cFreshManager manager;
    SetTexts();
    struct Case {
        const char* bytes;
        const char* expected;
    };
    // An item is a number line, a time line and text lines up to a blank line or the end of the
    // data. Hours and minutes count into seconds: 01:02:03,500 is 3600 + 120 + 3.5 = 3723.5. A
    // blank line where a number or a text should stand ends the parse, and the items before it are
    // kept. An unknown key keeps its item, with an empty text.
    const Case kCases[] = {
        {"\xEF\xBB\xBF"
         "1\n00:00:01,000 --> 00:00:02,500\nhello\n",
         "1-2.5:Hello"},
        {"1\n00:00:01,000 --> 00:00:02,000\nhello", "1-2:Hello"},
        {"1\r\n00:00:01,000 --> 00:00:02,000\r\nhello\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nbye\r\n",
         "1-2:Hello|3-4:Bye"},
        {"1\n01:02:03,500 --> 01:02:05,000\nline one\nline two\n\n", "3723.5-3725:Two lines"},
        {"1\n0:0:1,0 --> 0:0:2,0\nhello\n\n\n2\n0:0:3,0 --> 0:0:4,0\nbye\n", "1-2:Hello"},
        {"1\n0:0:1,0 --> 0:0:2,0\n\n2\n0:0:3,0 --> 0:0:4,0\nbye\n", ""},
        {"1\n0:0:1,0 --> 0:0:2,0\nhello\n\n2\n0:0:3,0 --> 0:0:4,0\n", "1-2:Hello"},
        // Without "," the seconds read 0 and the milliseconds field starts
        // where the seconds did.
        {"1\n00:00:05 --> 00:00:07\nhello\n", "0.005-0.007:Hello"},
        {"1\n00:00:01,000 --> 00:00:02,000\nunknown key\n", "1-2:"},
        {"", ""},
        {"1\n", ""},
        {"\n1\n00:00:01,000 --> 00:00:02,000\nhello\n", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Parse(c.bytes), c.expected) << c.bytes;
}

// Each file has its own start time, so the dumped start tells which one was taken. The order for
// "intro_subtitles" is its .srt, "intro.srt", its .xml, then the .xml with a second "_subtitles";
// "intro.xml" is not used.
TEST(SubtitleTest, TheLookupPrefersSubtitleFilesThenTheNameWithoutSuffixThenXml) {
    auto srt = [](char second) {
        return "1\n00:00:0" + std::string(1, second) + ",000 --> 00:00:09,000\nhello\n";
    };
    // The bare second item has no attributes and still counts, as "0-0:". In the "4.5s" case the
    // number is read up to the unit.
    auto xml = [](const char* start) {
        return std::string("<subtitles><item start=\"") + start +
               "\" end=\"6\" title=\"bye\"/><item/></subtitles>";
    };
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        const char* expected;
    };
    const Case kCases[] = {
        {{{"intro_subtitles.srt", srt('1')}, {"intro.srt", srt('2')}, {"intro_subtitles.xml", xml("3")}},
         "1-9:Hello"},
        {{{"intro.srt", srt('2')}, {"intro_subtitles.xml", xml("3")}}, "2-9:Hello"},
        {{{"intro_subtitles.xml", xml("3")}, {"intro_subtitles_subtitles.xml", xml("4")}}, "3-6:Bye|0-0:"},
        {{{"intro_subtitles_subtitles.xml", xml("4.5s")}}, "4.5-6:Bye|0-0:"},
        {{{"intro.xml", xml("3")}}, ""},
        {{}, ""},
    };
    for (const auto& c : kCases) {
        cFreshManager manager;
        cTempFolder folder;
        // "data" is a relative path, so the current folder has to change before AddFile.
        cScopedCurrentFolder current(folder.Path());
        RegisterSubtitleResourceType();
        SetTexts();
        for (const auto& [name, bytes] : c.files)
            folder.WriteFile("data/" + name, bytes);
        GetResourceManager()->AddFile("data");

        // The stale item must be gone afterwards, even in the cases where no file is found.
        std::vector<cSubtitleItem> items = {{1.0f, 2.0f, u"stale"}};
        LoadSubtitleItems("intro_subtitles", items);
        EXPECT_EQ(Dump(items), c.expected) << c.files.size() << " files, expected " << c.expected;
    }
}

TEST(SubtitleTest, TheFirstItemShowingAtTheClockFadesInAndOutOverHalfASecond) {
    // "short" lasts less than its two fades together, "overlapped" lies wholly inside "long",
    // which comes first and wins, and "backwards" ends before it starts, so it never shows.
    const std::vector<cSubtitleItem> kItems = {
        {10.0f, 10.8f, u"short"},
        {20.0f, 30.0f, u"long"},
        {24.0f, 26.0f, u"overlapped"},
        {40.0f, 39.0f, u"backwards"},
    };
    struct Case {
        float t;
        int item;  // -1: none
        float fade;
    };
    // The fade is the time since the start or until the end, whichever is less, divided by 0.5 and
    // capped at 1: at 10.2 it is 0.2 / 0.5 = 0.4. Both ends belong to the item, with fade 0.
    // Without an item the fade is 1.
    const Case kCases[] = {
        {9.9f, -1, 1.0f},  {10.0f, 0, 0.0f},  {10.2f, 0, 0.4f}, {10.6f, 0, 0.4f},  {10.8f, 0, 0.0f},
        {10.9f, -1, 1.0f}, {20.25f, 1, 0.5f}, {25.0f, 1, 1.0f}, {29.75f, 1, 0.5f}, {39.5f, -1, 1.0f},
    };
    for (const auto& c : kCases) {
        // No case expects -1, so a fade left unwritten fails the check.
        float fade = -1.0f;
        const cSubtitleItem* item = SelectSubtitle(kItems, c.t, fade);
        EXPECT_EQ(item ? item - kItems.data() : -1, c.item) << c.t;
        EXPECT_NEAR(fade, c.fade, 1e-5f) << c.t;
    }
}

}  // namespace
