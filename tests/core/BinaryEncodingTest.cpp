/*
 * Checks the byte format shared by a family of stream writers and readers, plus the Adler-32
 * checksum. Writers are run into a memory stream and their raw bytes compared with hand-written
 * ones, once with the byte swap flag off and once on. Readers are then fed either freshly written
 * fields or hand-made byte lists, which lets the tests cut a field short or give it an absurd
 * length. The swap flag is global state that the writers obey and the readers ignore, so the
 * fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs one writer against a new stream and copies the bytes out before the stream goes away. The
// null check covers a writer that stored nothing, where there may be no buffer to build the range
// from.
Bytes Written(const std::function<void(cStream&)>& write) {
    cMemoryStream stream;
    write(stream);
    const uint8_t* data = stream.GetData();
    return data ? Bytes(data, data + stream.GetSize()) : Bytes();
}

// Writing leaves the position behind the last byte, so the stream is wound back to the start;
// without that a reader would find nothing and the refusal tests would pass for the wrong reason.
cMemoryStream StreamOf(const Bytes& bytes) {
    cMemoryStream stream;
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, eSeekOrigin::Start);
    return stream;
}

// The flag is process-wide: every test leaves it as it found it.
class BinaryEncodingTest : public ::testing::Test {
protected:
    // Runs even when an expectation failed, so a test that ended with swapping on cannot change
    // the bytes the next one writes.
    void TearDown() override { SetByteSwap(false); }
};

// Swapping turns round numbers, not text: length prefixes, counts, floats and the 16-bit units of
// wide text are reversed one by one, while bools and UTF-8 bytes stay as they are. The euro sign,
// unit 0x20AC, is stored as AC 20 plainly and as 20 AC swapped.
TEST_F(BinaryEncodingTest, WritersStoreLittleEndianOrSwapped) {
    struct Case {
        const char* name;
        std::function<void(cStream&)> write;
        Bytes plain;
        Bytes swapped;
    };
    const Case kCases[] = {
        {"u32 1", [](cStream& s) { WriteU32(s, 1); }, {1, 0, 0, 0}, {0, 0, 0, 1}},
        {"u32",
         [](cStream& s) { WriteU32(s, 0x12345678); },
         {0x78, 0x56, 0x34, 0x12},
         {0x12, 0x34, 0x56, 0x78}},
        {"float 1", [](cStream& s) { WriteFloat(s, 1.0f); }, {0, 0, 0x80, 0x3F}, {0x3F, 0x80, 0, 0}},
        {"float -2.5", [](cStream& s) { WriteFloat(s, -2.5f); }, {0, 0, 0x20, 0xC0}, {0xC0, 0x20, 0, 0}},
        {"bool true", [](cStream& s) { WriteBool(s, true); }, {1}, {1}},
        {"bool false", [](cStream& s) { WriteBool(s, false); }, {0}, {0}},
        {"empty text", [](cStream& s) { WriteString(s, ""); }, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"text bytes never swap",
         [](cStream& s) { WriteString(s, "ab\xC3\xA9"); },
         {4, 0, 0, 0, 'a', 'b', 0xC3, 0xA9},
         {0, 0, 0, 4, 'a', 'b', 0xC3, 0xA9}},
        {"wide text",
         [](cStream& s) { WriteWideString(s, u"A\u00E9\u20AC"); },
         {3, 0, 0, 0, 0x41, 0, 0xE9, 0, 0xAC, 0x20},
         {0, 0, 0, 3, 0, 0x41, 0, 0xE9, 0x20, 0xAC}},
        {"empty wide text", [](cStream& s) { WriteWideString(s, u""); }, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"text table",
         [](cStream& s) {
             // An entry is a length and its bytes, with no terminator or padding: count 2, length
             // 1, 'a', length 0 makes 4 + 4 + 1 + 4 = 13 bytes.
             WriteStringTable(s, {"a", ""});
         },
         {2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0},
         {0, 0, 0, 2, 0, 0, 0, 1, 'a', 0, 0, 0, 0}},
        {"empty table", [](cStream& s) { WriteStringTable(s, {}); }, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : kCases) {
        // Needed on every pass, because the previous case left the flag on.
        SetByteSwap(false);
        EXPECT_EQ(Written(c.write), c.plain) << c.name;
        SetByteSwap(true);
        EXPECT_EQ(Written(c.write), c.swapped) << c.name << " (swapped)";
    }
}

// Fields carry no tags, so the reads must follow the order of the writes exactly; one field read
// with the wrong size would shift all that come after it.
TEST_F(BinaryEncodingTest, ReadersGiveBackWhatWasWritten) {
    cMemoryStream stream;
    WriteU32(stream, 0xDEADBEEF);
    WriteFloat(stream, 0.375f);
    WriteBool(stream, true);
    WriteString(stream, "caf\xC3\xA9");
    // The last character lies outside the 16-bit range and takes a surrogate pair, so the stored
    // count is 6 units for 5 characters.
    WriteWideString(stream, u"\u00E9t\u00E9 \U0001F600");
    // The empty entry in the middle shows that a zero length does not end the table.
    WriteStringTable(stream, {"one", "", "three"});
    stream.Seek(0, eSeekOrigin::Start);

    uint32_t u = 0;
    float f = 0;
    bool b = false;
    std::string text;
    std::u16string wide;
    std::vector<std::string> table;
    EXPECT_TRUE(ReadU32(stream, u));
    EXPECT_TRUE(ReadFloat(stream, f));
    EXPECT_TRUE(ReadBool(stream, b));
    EXPECT_TRUE(ReadPackString(stream, text));
    EXPECT_TRUE(ReadWideString(stream, wide));
    EXPECT_TRUE(ReadStringTable(stream, table));
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_EQ(f, 0.375f);
    EXPECT_TRUE(b);
    EXPECT_EQ(text, "caf\xC3\xA9");
    EXPECT_EQ(wide, u"\u00E9t\u00E9 \U0001F600");
    EXPECT_EQ(table, (std::vector<std::string>{"one", "", "three"}));
    // Shows that the readers together took as many bytes as the writers stored, with nothing left
    // over.
    EXPECT_TRUE(stream.IsEof());
}

// The flag is on, yet the prefix 2, 0, 0, 0 must still mean 2. A reader that swapped would see
// 0x02000000, far more than the bytes present, and refuse the text.
TEST_F(BinaryEncodingTest, ReadersNeverSwap) {
    SetByteSwap(true);
    cMemoryStream stream = StreamOf({2, 0, 0, 0, 'h', 'i', 7, 0, 0, 0});
    std::string text;
    uint32_t value = 0;
    EXPECT_TRUE(ReadPackString(stream, text));
    EXPECT_EQ(text, "hi");
    EXPECT_TRUE(ReadU32(stream, value));
    EXPECT_EQ(value, 7u);
}

// A reader must weigh a length against the bytes left before it allocates or copies, and on
// refusal return false with its output cleared.
TEST_F(BinaryEncodingTest, HostileLengthsAndShortStreamsAreRefused) {
    enum Kind { kText, kWide, kTable, kU32, kFloat, kBool };
    struct Case {
        const char* name;
        Kind kind;
        Bytes bytes;
    };
    // The cases fail at different steps. "Wide half a unit short" claims 3 units, which need 6
    // bytes, and has 5. "Table count beyond its lengths" claims 3 entries, whose lengths alone
    // need 12 bytes, and has 8. "Table element cut" reads its first entry well and fails in the
    // second, so the entry already read must be dropped too.
    const Case kCases[] = {
        {"text length 0x7FFFFFFF", kText, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6}},
        {"text length 0xFFFFFFFF", kText, {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
        {"text one byte short", kText, {5, 0, 0, 0, 'a', 'b', 'c', 'd'}},
        {"text length cut", kText, {5, 0}},
        {"wide count 0x7FFFFFFF", kWide, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6}},
        {"wide half a unit short", kWide, {3, 0, 0, 0, 'a', 0, 'b', 0, 'c'}},
        {"table count 0x7FFFFFFF", kTable, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6}},
        {"table count beyond its lengths", kTable, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"table element cut", kTable, {2, 0, 0, 0, 1, 0, 0, 0, 'a', 4, 0, 0, 0, 'b'}},
        {"table element lying", kTable, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"u32 cut", kU32, {1, 2, 3}},
        {"float cut", kFloat, {1}},
        {"bool at the end", kBool, {}},
    };
    for (const auto& c : kCases) {
        cMemoryStream stream = StreamOf(c.bytes);
        // The outputs start with values a refused read must not leave behind, so the checks below
        // can tell a cleared output from an untouched one.
        std::string text = "old";
        std::u16string wide = u"old";
        std::vector<std::string> table = {"old"};
        uint32_t u = 99;
        float f = 9;
        bool b = true;
        bool ok = true;
        switch (c.kind) {
        case kText:
            ok = ReadPackString(stream, text);
            break;
        case kWide:
            ok = ReadWideString(stream, wide);
            break;
        case kTable:
            ok = ReadStringTable(stream, table);
            break;
        case kU32:
            ok = ReadU32(stream, u);
            break;
        case kFloat:
            ok = ReadFloat(stream, f);
            break;
        case kBool:
            ok = ReadBool(stream, b);
            break;
        }
        EXPECT_FALSE(ok) << c.name;
        switch (c.kind) {
        case kText:
            EXPECT_TRUE(text.empty()) << c.name;
            // An empty string may still own a small built-in buffer, so its capacity need not be
            // 0. The bound of 64 allows for that and still catches a reserve made from the claimed
            // length.
            EXPECT_LT(text.capacity(), 64u) << c.name << ": allocated for a length it refused";
            break;
        case kWide:
            EXPECT_TRUE(wide.empty()) << c.name;
            EXPECT_LT(wide.capacity(), 64u) << c.name << ": allocated for a count it refused";
            break;
        case kTable:
            EXPECT_TRUE(table.empty()) << c.name;
            EXPECT_LT(table.capacity(), 64u) << c.name << ": allocated for a count it refused";
            break;
        case kU32:
            EXPECT_EQ(u, 0u) << c.name;
            break;
        case kFloat:
            EXPECT_EQ(f, 0.0f) << c.name;
            break;
        case kBool:
            EXPECT_FALSE(b) << c.name;
            break;
        }
    }
}

// The checksum holds two sums modulo 65521: the low half starts at 1 and adds the bytes, the high
// half adds up the low half after each byte. For "abc" the low half is 1 + 97 + 98 + 99 = 295
// (0x127) and the high half 98 + 196 + 295 = 589 (0x24D).
TEST_F(BinaryEncodingTest, Adler32MatchesTheZlibChecksum) {
    struct Case {
        const char* name;
        Bytes bytes;
        uint32_t expected;
    };
    Bytes pattern(100003);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<uint8_t>(i * 7 % 256);
    // The two run lengths matter because 5552 is the most 0xFF bytes a 32-bit sum can take before
    // it must be reduced. The low half there is 1 + 5552 * 255 = 1415761, which leaves 39820
    // (0x9B8C) modulo 65521.
    const Case kCases[] = {
        {"no bytes", {}, 0x1},
        {"one byte", {'a'}, 0x00620062},
        {"abc", {'a', 'b', 'c'}, 0x024D0127},
        {"Wikipedia", {'W', 'i', 'k', 'i', 'p', 'e', 'd', 'i', 'a'}, 0x11E60398},
        // Runs of 0xFF at and just past the longest run summed before reducing.
        {"5552 x FF", Bytes(5552, 0xFF), 0xF18F9B8C},
        {"5553 x FF", Bytes(5553, 0xFF), 0x8E299C8B},
        {"1 MiB x FF", Bytes(1u << 20, 0xFF), 0x8E88EF11},
        {"odd-length pattern", pattern, 0x29179564},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Adler32(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
    // A null pointer is accepted with length 0 and gives the starting value 1.
    EXPECT_EQ(Adler32(nullptr, 0), 1u);
}

}  // namespace
