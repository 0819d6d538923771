/*
 * Pins the stored byte layout of a location record and how damaged data is refused. Records are
 * written to a memory stream, and the bytes are compared with hand-built ones or read back through
 * a cBinaryReader. Broken inputs come from cutting a full record short or from sBytes, which
 * builds a record field by field around one bad value. A refused read fails the reader, logs the
 * damage and leaves the record as new, except for m_root, which is not part of the stored data.
 */
#include "game/state/LocationRecord.h"

#include "core/BinaryReader.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Encodes a record and copies the bytes out, since the stream ends with the function. The check is
// an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> RecordBytes(const LocationFormProfile& record) {
    cMemoryStream stream;
    EXPECT_TRUE(record.Write(stream));
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Fills the stored fields with values that differ from a new record, so that a field lost by Read
// or left over after a refused read changes the bytes. Empty texts, an empty argument list and an
// emitter without state are mixed in as edge cases.
LocationFormProfile FullRecord() {
    LocationFormProfile record;
    record.m_commands.push_back({"house.door", {"open"}, eRecordCode::Play, 0.5f});
    record.m_commands.push_back({"", {}, eRecordCode::Pause, 1.0f});
    record.m_commands.push_back({"lever", {"idle", "1"}, eRecordCode::Loop, 2.0f});
    record.m_objectAliases = {{"door", "house.door"}, {"bell", "tower.bell"}};
    record.m_variables = {{"opened", "true"}, {"count", "3"}, {"", ""}};
    record.m_pendingEvents = {"ring", "knock"};
    record.m_emitterStates.resize(2);
    record.m_emitterStates[0].m_path = "fire";
    record.m_emitterStates[0].m_state.Write("\x01\x02\x03", 3);
    record.m_emitterStates[1].m_path = "smoke";
    record.m_openSubLocation = "desk";
    record.m_parentLocation = "hall";
    record.m_time = 12.25f;
    record.m_compactedSize = 3;
    record.m_mapFlags = 0x80000005u;
    record.m_musicSource = "theme";
    record.m_threads.Write("threads", 7);
    record.m_scriptState.Write("state!", 6);
    record.m_spiritsEnabled = true;
    record.m_spirits = {{"owl", 2}, {"fox", 0x01020304}};
    record.m_animationStates.m_keyframeTimes["main"] = 1.5f;
    record.m_animationStates.m_children["house"].m_visualTimes["main"] = 0.25f;
    record.m_animationStates.m_children["house"].m_children["door"].m_keyframeTimes["main"] = 3.0f;
    record.m_reservedEntries = {{"r", 1.0f, 7, -2.0f}};
    return record;
}

// The sizes add up as 24 for the six counts and lengths, 8 for time and mark, 8 for the blob
// sizes, 1 for the flag, 4 for spirits, 12 for the node and 16 for the last four fields. The
// offsets 32, 41 and 45 used further down come from the same sum.
TEST(LocationRecordFormat, AnEmptyRecordIsSeventyThreeZeroBytes) {
    const std::vector<uint8_t> bytes = RecordBytes(LocationFormProfile());
    // 6 counts and lengths, time, mark, 2 blobs, a flag byte, spirits, a
    // node of 3 maps, map flags, events, music, reserved.
    EXPECT_EQ(bytes, std::vector<uint8_t>(73, 0));
}

TEST(LocationRecordFormat, ACommandIsStoredAsObjectArgumentsCodeAndTime) {
    LocationFormProfile record;
    record.m_commands.push_back({"ab", {"x"}, eRecordCode::Visible, 1.5f});
    const std::vector<uint8_t> bytes = RecordBytes(record);
    // Integers are little-endian, and texts carry a four-byte length and no terminator. 1.5f is
    // 0x3FC00000, stored as 00 00 C0 3F.
    const std::vector<uint8_t> expected = {1, 0, 0,    0,              // one command
                                           2, 0, 0,    0,   'a', 'b',  // object
                                           1, 0, 0,    0,              // one argument
                                           1, 0, 0,    0,   'x',       //
                                           6, 0, 0,    0,              // code
                                           0, 0, 0xC0, 0x3F};          // 1.5f
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + expected.size()), expected);
}

TEST(LocationRecordFormat, AFullRecordReadsBackWhole) {
    const LocationFormProfile record = FullRecord();
    const std::vector<uint8_t> bytes = RecordBytes(record);
    cBinaryReader in(bytes.data(), bytes.size(), "record");
    LocationFormProfile loaded;
    int root = 0;
    // Any address will do, as the test only compares the pointer and does not follow it.
    loaded.m_root = reinterpret_cast<cGameObject*>(&root);
    loaded.m_variables["stale"] = "1";
    ASSERT_TRUE(loaded.Read(in));
    EXPECT_EQ(in.Remaining(), 0u);
    // Encoding the loaded record again compares the stored fields in one step, without naming each
    // of them.
    EXPECT_EQ(RecordBytes(loaded), bytes);
    EXPECT_EQ(loaded.m_root, reinterpret_cast<cGameObject*>(&root));  // not stored, kept
    EXPECT_EQ(loaded.m_variables.count("stale"), 0u);
    EXPECT_EQ(loaded.m_threads.GetSize(), 7u);
    // Reading leaves the blob rewound, so its next user starts at the first byte.
    EXPECT_EQ(loaded.m_threads.GetPosition(), 0u);
    EXPECT_EQ(std::memcmp(loaded.m_scriptState.GetData(), "state!", 6), 0);
    EXPECT_TRUE(loaded.m_animationStates == record.m_animationStates);
    ASSERT_EQ(loaded.m_commands.size(), 3u);
    EXPECT_EQ(loaded.m_commands[2].m_arguments, (std::vector<std::string>{"idle", "1"}));
    EXPECT_EQ(loaded.m_commands[2].m_code, eRecordCode::Loop);
}

// A refused read must leave exactly the state of a new record.
void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& what) {
    cLogCapture log;
    cBinaryReader in(bytes.data(), bytes.size(), "record");
    // Starts from a full record, so that anything the refused read fails to clear shows up in the
    // comparison with a new one.
    LocationFormProfile record = FullRecord();
    int root = 0;
    record.m_root = reinterpret_cast<cGameObject*>(&root);
    EXPECT_FALSE(record.Read(in)) << what;
    EXPECT_TRUE(in.IsFailed()) << what;
    EXPECT_TRUE(log.Contains("damaged save")) << what;
    EXPECT_EQ(RecordBytes(record), RecordBytes(LocationFormProfile())) << what;
    EXPECT_EQ(record.m_root, reinterpret_cast<cGameObject*>(&root)) << what;
}

TEST(LocationRecordFormat, ATruncatedRecordIsRefusedAndLeftReset) {
    const std::vector<uint8_t> full = RecordBytes(FullRecord());
    struct sCut {
        const char* where;
        size_t keep;
    };
    // The offsets follow the first command of FullRecord and must change with it: 4 bytes of
    // command count, 14 for house.door with its length, then 12 for the argument count and open,
    // so 30 ends right before the code. Keeping 9 bytes leaves one letter of the object name.
    const sCut kCuts[] = {
        {"nothing", 0},
        {"inside the command count", 3},
        {"after the command count", 4},
        {"inside the first object name", 9},
        {"before the first code", 4 + 14 + 12},
        {"in the middle", full.size() / 2},
        {"inside the reserved float", full.size() - 2},
        {"the last byte", full.size() - 1},
    };
    for (const sCut& cut : kCuts)
        ExpectRefused(std::vector<uint8_t>(full.begin(), full.begin() + cut.keep), cut.where);
    // And every other length short of the whole.
    for (size_t keep = 0; keep < full.size(); ++keep) {
        cBinaryReader in(full.data(), keep, "record");
        LocationFormProfile record;
        EXPECT_FALSE(record.Read(in)) << keep;
    }
}

// RecordBytes of a record whose fields are given in order; a field left out is
// the empty one.
struct sBytes {
    std::vector<uint8_t> data;
    sBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    sBytes& F32(float f) {
        uint32_t v;
        // Copies the bit pattern, so NaN and infinity reach the reader as they are.
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    sBytes& Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    sBytes& Zeros(size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
    // One command, then empty fields 2..17.
    static std::vector<uint8_t> OneCommand(uint32_t argumentCount, uint32_t code, float time) {
        sBytes b;
        b.U32(1).Str("a").U32(argumentCount);
        for (uint32_t i = 0; i < argumentCount; ++i)
            b.Str("x");
        b.U32(code).F32(time).Zeros(73 - 4);
        return b.data;
    }
    // Empty fields 1..11, then one spirit counter, then empty 13..17.
    static std::vector<uint8_t> OneSpirit(int32_t count) {
        sBytes b;
        // 41 bytes lead up to the spirit count and 45 include it, which leaves 28 zeros for the
        // fields behind.
        b.Zeros(41).U32(1).Str("owl").U32(static_cast<uint32_t>(count)).Zeros(73 - 45);
        return b.data;
    }
    // Empty fields 1..12, then a chain of nested animation nodes.
    static std::vector<uint8_t> NodeChain(int depth) {
        sBytes b;
        b.Zeros(45);
        // Each level has two empty maps and one child named n. The 12 zeros after the loop are the
        // three empty maps of the innermost node, which ends the nesting.
        for (int i = 0; i < depth; ++i)
            b.U32(0).U32(0).U32(1).Str("n");
        b.Zeros(12);
        for (int i = 0; i < 4; ++i)
            b.U32(0);
        return b.data;
    }
};

TEST(LocationRecordFormat, DamagedValuesAreRefused) {
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct sCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each row breaks one value. Codes end at 7 and a command takes at most two arguments. The
    // blob row passes 32 bytes of empty fields to reach the first blob size, then claims 1000
    // bytes where 100 follow.
    const sCase kCases[] = {
        {"code 8", sBytes::OneCommand(1, 8, 0.0f)},
        {"negative code", sBytes::OneCommand(1, 0xFFFFFFFFu, 0.0f)},
        {"three arguments", sBytes::OneCommand(3, 0, 0.0f)},
        {"time not a number", sBytes::OneCommand(0, 1, kNan)},
        {"infinite time", sBytes::OneCommand(0, 1, kInf)},
        {"negative spirit counter", sBytes::OneSpirit(-1)},
        {"command count beyond the bytes", sBytes().U32(0xFFFFFFFFu).Zeros(200).data},
        {"object length beyond the bytes", sBytes().U32(1).U32(0x7FFFFFFFu).Zeros(200).data},
        {"alias count beyond the bytes", sBytes().U32(0).U32(1000).Zeros(200).data},
        {"blob size beyond the bytes", sBytes().Zeros(32).U32(1000).Zeros(100).data},
        {"animation states too deep", sBytes::NodeChain(70)},
    };
    for (const sCase& c : kCases)
        ExpectRefused(c.bytes, c.what);

    // The same shapes with sound values read.
    const std::vector<uint8_t> good[] = {sBytes::OneCommand(2, 7, -1.0f), sBytes::OneSpirit(0),
                                         sBytes::NodeChain(20)};
    // These are edge values that must still pass: two arguments, code 7, a negative time, a spirit
    // counter of 0 and 20 nested nodes.
    for (const std::vector<uint8_t>& bytes : good) {
        cBinaryReader in(bytes.data(), bytes.size(), "record");
        LocationFormProfile record;
        EXPECT_TRUE(record.Read(in)) << in.GetError();
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(LocationRecordFormat, AReaderThatFailedBeforeIsNotReadOn) {
    const std::vector<uint8_t> bytes = RecordBytes(LocationFormProfile());
    cBinaryReader in(bytes.data(), bytes.size(), "record");
    // The bytes are sound, so only the earlier failure can cause the refusal; the record must be
    // reset all the same.
    in.Fail("earlier field");
    LocationFormProfile record = FullRecord();
    EXPECT_FALSE(record.Read(in));
    EXPECT_EQ(RecordBytes(record), bytes);
}

TEST(LocationRecordFormat, StringSetsAreSortedAndReadBackIntoAnEmptiedSet) {
    cMemoryStream stream;
    ASSERT_TRUE(WriteStringSet(stream, {"b", "a", "ab"}));
    const std::vector<uint8_t> expected = {3, 0, 0, 0,   1,   0, 0, 0, 'a', 2,
                                           0, 0, 0, 'a', 'b', 1, 0, 0, 0,   'b'};
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize()), expected);

    std::set<std::string> set{"stale"};
    cBinaryReader in(stream.GetData(), stream.GetSize(), "set");
    ASSERT_TRUE(ReadStringSet(in, set));
    EXPECT_EQ(set, (std::set<std::string>{"a", "ab", "b"}));

    // Without the last byte the text b is cut after a and ab could be read; the set must end
    // empty, not with those two.
    cBinaryReader shortIn(stream.GetData(), stream.GetSize() - 1, "set");
    EXPECT_FALSE(ReadStringSet(shortIn, set));
    EXPECT_TRUE(set.empty());
}

}  // namespace
