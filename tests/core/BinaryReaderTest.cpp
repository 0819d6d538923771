/*
 * Exercises a bounds-checked reader that walks over a block of bytes and carries a name for its
 * error messages. A read either fits, fills its output and moves the position on, or returns
 * false, clears the output and leaves the position where the field began. The first failure also
 * marks the reader as failed, and from then on it refuses every further call tried here, even ones
 * that would fit. Error texts are made by a separate call that adds a field name and the current
 * offset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BinaryReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The leading single byte puts the wider fields at odd offsets, so a reader that cast the pointer
// instead of assembling bytes could fault or misread on some processors.
TEST(BinaryReader, ReadsLittleEndianUnalignedValues) {
    const Bytes bytes = {0xAB,                    // u8
                         0x34, 0x12,              // u16
                         0x78, 0x56, 0x34, 0x12,  // u32 (unaligned)
                         0xFE, 0xFF, 0xFF, 0xFF,  // i32 -2
                         0x00, 0x00, 0x80, 0x3F,  // float 1
                         0x02,                    // bool: any non-zero is true
                         'h',  'i',  0x00, 0x20};
    cBinaryReader in(bytes, "values");
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    float f = 0;
    bool b = false;
    uint8_t raw[4] = {};
    // The && chain runs the reads left to right and stops at the first failure, so the fields are
    // taken in the order they are laid out above.
    ASSERT_TRUE(in.ReadU8(u8) && in.ReadU16(u16) && in.ReadU32(u32) && in.ReadI32(i32) && in.ReadFloat(f) &&
                in.ReadBool(b));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(b);
    // 1 + 2 + 4 + 4 + 4 + 1 bytes have been used, leaving the last 4 of the 20.
    EXPECT_EQ(in.Position(), 16u);
    EXPECT_EQ(in.Remaining(), 4u);
    ASSERT_TRUE(in.ReadBytes(raw, 4));
    EXPECT_EQ(raw[3], 0x20);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_FALSE(in.IsFailed());
}

// Text lengths count bytes, wide lengths count 16-bit units: the 2 before the wide text stands for
// 4 bytes.
TEST(BinaryReader, ReadsTexts) {
    const Bytes bytes = {3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 0, 0, 0xE9, 0x00, 0x3D, 0xD8, 0, 0, 0, 0};
    cBinaryReader in(bytes, "texts");
    std::string text;
    std::u16string wide;
    // Starts filled, so that reading a zero length is seen to replace the old text.
    std::string empty = "x";
    ASSERT_TRUE(in.ReadString(text));
    ASSERT_TRUE(in.ReadWideString(wide));
    ASSERT_TRUE(in.ReadString(empty));
    EXPECT_EQ(text, "abc");
    // 0xD83D is half of a surrogate pair standing alone. It comes through unchanged, so the reader
    // copies units and does not check that they form valid UTF-16.
    EXPECT_EQ(wide, (std::u16string{0x00E9, 0xD83D}));
    EXPECT_EQ(empty, "");
}

// Each case gets its own reader, since one failure would spoil the next case.
TEST(BinaryReader, ReadsThatDoNotFitFailAndLeaveThePosition) {
    enum Kind { kU8, kU16, kU32, kI32, kFloat, kBool, kBytes, kView, kText, kWide, kSkip };
    struct Case {
        const char* name;
        Kind kind;
        Bytes bytes;
    };
    // The wide count 0x80000000 is chosen for its doubling: in 32 bits the byte size wraps round
    // to 0, and a check made on that product would let it pass. The fixed-size blocks hold 5 bytes
    // against requests for 6, one past what fits.
    const Case kCases[] = {
        {"u8 at the end", kU8, {}},
        {"u16 one short", kU16, {1}},
        {"u32 one short", kU32, {1, 2, 3}},
        {"i32 one short", kI32, {1, 2, 3}},
        {"float one short", kFloat, {1, 2, 3}},
        {"bool at the end", kBool, {}},
        {"bytes one short", kBytes, {1, 2, 3, 4, 5}},
        {"view one short", kView, {1, 2, 3, 4, 5}},
        {"text length 0x7FFFFFFF", kText, {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd', 'e', 'f'}},
        {"text length 0xFFFFFFFF", kText, {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"text one byte short", kText, {4, 0, 0, 0, 'a', 'b', 'c'}},
        {"text length cut", kText, {4, 0}},
        {"wide count 0x80000000", kWide, {0, 0, 0, 0x80, 'a', 0, 'b', 0}},
        {"wide half a unit short", kWide, {2, 0, 0, 0, 'a', 0, 'b'}},
        {"skip one past the end", kSkip, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : kCases) {
        cBinaryReader in(c.bytes, c.name);
        uint8_t u8 = 1;
        uint16_t u16 = 1;
        uint32_t u32 = 1;
        int32_t i32 = 1;
        float f = 1;
        bool b = true;
        // Filled with 9 so that a failed read is seen to zero the caller's buffer and not just
        // leave it alone.
        uint8_t raw[6] = {9, 9, 9, 9, 9, 9};
        std::span<const uint8_t> view;
        std::string text = "old";
        std::u16string wide = u"old";
        bool ok = true;
        switch (c.kind) {
        case kU8:
            ok = in.ReadU8(u8);
            EXPECT_EQ(u8, 0) << c.name;
            break;
        case kU16:
            ok = in.ReadU16(u16);
            EXPECT_EQ(u16, 0) << c.name;
            break;
        case kU32:
            ok = in.ReadU32(u32);
            EXPECT_EQ(u32, 0u) << c.name;
            break;
        case kI32:
            ok = in.ReadI32(i32);
            EXPECT_EQ(i32, 0) << c.name;
            break;
        case kFloat:
            ok = in.ReadFloat(f);
            EXPECT_EQ(f, 0.0f) << c.name;
            break;
        case kBool:
            ok = in.ReadBool(b);
            EXPECT_FALSE(b) << c.name;
            break;
        case kBytes:
            ok = in.ReadBytes(raw, 6);
            EXPECT_EQ(raw[0], 0) << c.name;
            break;
        case kView:
            ok = in.ReadView(view, 6);
            EXPECT_TRUE(view.empty()) << c.name;
            break;
        case kText:
            ok = in.ReadString(text);
            EXPECT_EQ(text, "") << c.name;
            break;
        case kWide:
            ok = in.ReadWideString(wide);
            EXPECT_EQ(wide, u"") << c.name;
            break;
        case kSkip:
            ok = in.Skip(6);
            break;
        }
        EXPECT_FALSE(ok) << c.name;
        // For texts this is the stricter part: the 4-byte length may have been read successfully
        // before the body proved too long, and the position must still go back to before the
        // length.
        EXPECT_EQ(in.Position(), 0u) << c.name;
        EXPECT_TRUE(in.IsFailed()) << c.name;
    }
}

// After the skip 2 bytes remain, too few for the 4-byte read that causes the failure.
TEST(BinaryReader, AFailedReaderStaysFailed) {
    const Bytes bytes = {1, 2, 3, 4, 5, 6};
    cBinaryReader in(bytes, "sticky");
    uint32_t value = 0;
    uint8_t byte = 0;
    ASSERT_TRUE(in.Skip(4));
    EXPECT_FALSE(in.ReadU32(value));
    // Two bytes are still there, but a reader that lost its place must not
    // hand out data as if nothing had happened.
    EXPECT_FALSE(in.ReadU8(byte));
    // Both calls would succeed on a healthy reader. Seeking does not clear the failure, so a
    // caller may run a series of reads and test the outcome once at the end.
    EXPECT_FALSE(in.Seek(0));
    EXPECT_FALSE(in.Skip(0));
}

TEST(BinaryReader, SeekIsAbsoluteAndBounded) {
    const Bytes bytes = {10, 11, 12, 13};
    cBinaryReader in(bytes, "seek");
    uint8_t byte = 0;
    ASSERT_TRUE(in.Seek(2));
    ASSERT_TRUE(in.ReadU8(byte));
    EXPECT_EQ(byte, 12);
    ASSERT_TRUE(in.Seek(4));  // the end itself is a valid place
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_TRUE(in.Seek(0));
    // One past the end is refused and marks the reader as failed, so this has to be the last step.
    EXPECT_FALSE(in.Seek(5));
    EXPECT_TRUE(in.IsFailed());
}

// Fail returns false, which lets a parser end with it directly. The first message is kept, because
// later ones tend to be consequences of the first. The offset is the current position in
// hexadecimal.
TEST(BinaryReader, FailLogsOnceWithNameAndOffset) {
    const Bytes bytes(0x40);
    cBinaryReader in(bytes, "data1.pack");
    ASSERT_TRUE(in.Skip(0x1c));
    EXPECT_FALSE(in.Fail("entry table"));
    EXPECT_EQ(in.GetError(), "data1.pack: bad entry table at 0x1c");
    EXPECT_TRUE(in.IsFailed());
    EXPECT_FALSE(in.Fail("something later"));
    EXPECT_EQ(in.GetError(), "data1.pack: bad entry table at 0x1c");
}

TEST(BinaryReader, FailNamesTheFieldThatDidNotFit) {
    const Bytes bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    cBinaryReader in(bytes, "model.bin");
    std::string name;
    ASSERT_TRUE(in.Skip(8));
    // A failed read does not name its field, so the right side of || runs and supplies "name". The
    // offset reported is 0x8, where the text's length begins, and not 0xc behind it, because the
    // failed read put the position back.
    EXPECT_FALSE(in.ReadString(name) || in.Fail("name"));
    EXPECT_EQ(in.GetError(), "model.bin: bad name at 0x8");
}

// A null pointer with size 0 is a valid empty input: skipping nothing succeeds, and the first real
// read fails in the usual way.
TEST(BinaryReader, EmptyInput) {
    cBinaryReader in(nullptr, 0, "empty");
    uint8_t byte = 0;
    EXPECT_EQ(in.Size(), 0u);
    EXPECT_TRUE(in.Skip(0));
    EXPECT_FALSE(in.ReadU8(byte));
}

}  // namespace
