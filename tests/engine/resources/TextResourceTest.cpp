/*
 * Checks the binary form of a text table and the resource that carries it. WriteTable and
 * ReadTable are tested by a round trip, against bytes built by hand in both byte orders, and
 * against damaged input. The later tests take a cTextResource through saving, loading and
 * unloading, and fill one from a resource list element. The byte-swap flag is shared state, so a
 * test that turns it on must turn it off again before anything else reads or writes.
 */
#include "engine/resources/TextManager.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "core/TextConvert.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string Bytes(cMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// The stored form of a table of one chapter "c", section "s", text "n" = "Ab".
std::string OneTextTable(bool swapped) {
    // The explicit length is needed because a string built from the bare literal would end at its
    // first zero byte.
    std::string u1 = swapped ? std::string("\0\0\0\1", 4) : std::string("\1\0\0\0", 4);
    std::string u2 = swapped ? std::string("\0\0\0\2", 4) : std::string("\2\0\0\0", 4);
    // The two units of "Ab" are little-endian also when swapped.
    return u1 + u1 + "c" + u1 + u1 + "s" + u1 + u1 + "n" + u2 + std::string("A\0b\0", 4);
}

TextTable SampleTable() {
    TextTable table;
    table["chapter"]["section"]["hello"] = u"Hello, world";
    table["chapter"]["section"]["empty"] = u"";
    table["chapter"]["other"]["wide"] = u"\u05D0\u00E9\U0001F600";
    table["another"]["section"]["x"] = u"x";
    // Indexing alone creates the chapter, so the round trip also covers a chapter with a section
    // count of zero.
    table["empty chapter"];
    return table;
}

TEST(TextResourceTest, TheBinaryTableRoundTrips) {
    cMemoryStream stream;
    ASSERT_TRUE(cTextResource::WriteTable(stream, SampleTable()));
    TextTable read;
    ASSERT_TRUE(cTextResource::ReadTable(stream.GetData(), stream.GetSize(), "sample", read));
    EXPECT_EQ(read, SampleTable());
}

TEST(TextResourceTest, TheSwapFlagSwapsCountsAndLengthsButNotUnits) {
    TextTable table;
    table["c"]["s"]["n"] = u"Ab";
    for (bool swapped : {false, true}) {
        SetByteSwap(swapped);
        cMemoryStream stream;
        // An ASSERT here would leave the test with the flag still set and disturb the tests after
        // it.
        EXPECT_TRUE(cTextResource::WriteTable(stream, table));
        SetByteSwap(false);
        EXPECT_EQ(Bytes(stream), OneTextTable(swapped)) << swapped;
    }
}

TEST(TextResourceTest, HostileTablesAreRefusedWithOneErrorNamingTheSource) {
    const std::string good = OneTextTable(false);
    auto u32 = [](uint32_t v) {
        // Builds four bytes, lowest first, whatever the byte order of the machine.
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Counts are far too large or just too large for the bytes that follow. Three chapters need at
    // least 24 bytes, a name length and a section count each, but 16 are there. In the swapped
    // table the first count, 1, reads as 16777216.
    const Case kCases[] = {
        {"empty", ""},
        {"short count", std::string("\1\0", 2)},
        {"chapter count 2^31", u32(0x80000000u) + std::string(64, '\0')},
        {"chapter count 2^32-1", u32(0xFFFFFFFFu)},
        {"more chapters than bytes", u32(3) + std::string(16, '\0')},
        {"chapter name past the end", u32(1) + u32(1000) + "c" + u32(0)},
        {"section count 2^31", u32(1) + u32(1) + "c" + u32(0x80000000u) + std::string(32, '\0')},
        {"text count past the end", u32(1) + u32(1) + "c" + u32(1) + u32(1) + "s" + u32(2) + u32(0) + u32(0)},
        {"unit count 2^31",
         u32(1) + u32(1) + "c" + u32(1) + u32(1) + "s" + u32(1) + u32(1) + "n" + u32(0x80000000u) + "AB"},
        {"odd unit bytes", good.substr(0, good.size() - 1)},
        {"swapped table", OneTextTable(true)},
    };
    for (const auto& c : kCases) {
        // A capture per case makes the count below the errors of that case alone.
        cLogCapture log;
        TextTable table;
        // A refused read must not leave old entries behind, so the table starts with one.
        table["stale"]["s"]["n"] = u"x";
        EXPECT_FALSE(cTextResource::ReadTable(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                              c.bytes.size(), "hostile.text", table))
            << c.name;
        EXPECT_TRUE(table.empty()) << c.name;
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
        EXPECT_TRUE(log.Contains("hostile.text")) << c.name;
    }
    // Bytes after a whole table are left alone.
    TextTable table;
    std::string padded = good + "tail";
    EXPECT_TRUE(cTextResource::ReadTable(reinterpret_cast<const uint8_t*>(padded.data()), padded.size(),
                                         "padded", table));
    EXPECT_EQ(table["c"]["s"]["n"], u"Ab");
}

// Before loading, Save copies the stored bytes through unchanged; afterwards it writes the table.
// Both give the same bytes here, so the table is written in a repeatable order.
TEST(TextResourceTest, LoadsFromItsSourceAndPassesUnloadedBytesOn) {
    auto stored = std::make_shared<cMemoryStream>();
    ASSERT_TRUE(cTextResource::WriteTable(*stored, SampleTable()));
    const std::string bytes = Bytes(*stored);

    cTextResource resource("texts", cResourceSource(stored, ""));
    cMemoryStream unloadedSave;
    resource.Save(unloadedSave);
    EXPECT_EQ(Bytes(unloadedSave), bytes);

    ASSERT_TRUE(resource.Load());
    EXPECT_EQ(resource.GetTable(), SampleTable());
    cMemoryStream loadedSave;
    resource.Save(loadedSave);
    EXPECT_EQ(Bytes(loadedSave), bytes);
    // Unloading drops the table, not just the loaded state.
    EXPECT_TRUE(resource.Unload());
    EXPECT_TRUE(resource.GetTable().empty());

    // Without readable bytes the table stays empty and the load succeeds.
    cTextResource missing("missing", cResourceSource("/no/such/file", 0));
    EXPECT_TRUE(missing.Load());
    EXPECT_TRUE(missing.GetTable().empty());
}

// Unnamed chapters and sections become "default" and a bare phrase becomes "def", as in the
// manager's own files. Unknown elements are skipped both among the phrases and among the sections.
TEST(TextResourceTest, ResourceListElementsFillTheTable) {
    const std::string xml =
        "<list><resource name=\"texts\" type=\"text_resource\">"
        "<chapter name=\"c\"><section name=\"s\">"
        "<phrase name=\"n\" text=\"a\\nb&#xA;\"/><phrase/>"
        "<other name=\"x\" text=\"ignored\"/></section>"
        "<other><phrase name=\"y\" text=\"ignored\"/></other></chapter>"
        "<chapter><section><phrase name=\"d\" text=\"defaults\"/></section></chapter>"
        "</resource></list>";
    cXmlDocument document;
    ASSERT_TRUE(document.LoadFromMemory(xml.data(), xml.size(), "list.resource"));
    cTextResource resource("texts", cResourceSource());
    // The resource element is the root's first child; its chapters are read directly, with no
    // bytes taken from the source.
    resource.LoadFromNode(*document.GetRoot().GetFirstChild());

    TextTable expected;
    // Only '\' 'n' is turned into a line feed here; the reader has already
    // decoded the character reference.
    expected["c"]["s"]["n"] = u"a\nb\n";
    expected["c"]["s"]["def"] = u"def";
    expected["default"]["default"]["d"] = u"defaults";
    EXPECT_EQ(resource.GetTable(), expected);
    // A filled table is not read again from the source.
    EXPECT_TRUE(resource.Load());
    EXPECT_EQ(resource.GetTable(), expected);
}

TEST(TextResourceTest, TheTextManagerRegistersTheType) {
    // Constructing the manager is what registers the type, so it must come before CreateResource
    // even though the variable is not used again.
    TextManager texts;
    std::unique_ptr<cResource> created(
        GetResourceManager()->CreateResource("text_resource", "texts", cResourceSource()));
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetTypeName(), "text_resource");
    EXPECT_NE(dynamic_cast<cTextResource*>(created.get()), nullptr);
}

}  // namespace
