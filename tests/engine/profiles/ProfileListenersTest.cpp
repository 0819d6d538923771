/*
 * Checks how cProfileListeners writes one block per listener into a stream and hands the blocks
 * back when reading. The recording listener writes a fixed payload and notes each Read and Reset
 * as a line of text, so a test compares what arrived with plain strings. The two flags given to
 * Register decide whether a listener belongs to the common data, which goes by the empty name, or
 * to a named profile. Besides the current layout, read as format 106, the tests cover two older
 * ones and damaged lists.
 */
#include "engine/profiles/ProfileListener.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes its payload as a block and records what it is handed back.
class cRecordingListener : public cProfileListener {
public:
    explicit cRecordingListener(std::string payload = "", bool readsNothing = false)
        : m_payload(std::move(payload)), m_readsNothing(readsNothing) {}

    void Read(const std::u16string& name, cStream& stream, int32_t blockVersion) override {
        // The stream handed over holds just this listener's block, so its size is the size of the
        // payload.
        std::string bytes(stream.GetSize(), '\0');
        // Leaves the stream where it was and notes only the size, to show that the reader does not
        // depend on a listener taking its whole block.
        if (m_readsNothing)
            bytes = std::to_string(bytes.size()) + " bytes unread";
        else
            stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The name is narrowed character by character, which is enough for the ASCII names used
        // here.
        calls.push_back("read " + std::string(name.begin(), name.end()) + " v" +
                        std::to_string(blockVersion) + " [" + bytes + "]");
    }
    void Write(const std::u16string& /*name*/, cStream& stream) override {
        // Writes the bare payload; the id, version and size in front of it come from WriteBlocks.
        stream.Write(m_payload.data(), static_cast<uint32_t>(m_payload.size()));
    }
    void Reset(const std::u16string& name) override {
        calls.push_back("reset " + std::string(name.begin(), name.end()));
    }

    std::vector<std::string> calls;

private:
    std::string m_payload;
    bool m_readsNothing;
};

using Calls = std::vector<std::string>;

// The blocks of listeners 0, 3 and 7, then a marker the reader must land on.
cMemoryStream BlocksOfZeroThreeSeven(cRecordingListener& zero, cRecordingListener& three,
                                     cRecordingListener& seven) {
    cProfileListeners writer;
    // Registered as 7, 0, 3 on purpose: the order by id found in the stream must then come from
    // WriteBlocks and not from the order of these calls.
    writer.Register(7, &seven, false, true, 5);
    writer.Register(0, &zero, false, true, 2);
    writer.Register(3, &three, false, true, 0);
    cMemoryStream stream;
    writer.WriteBlocks(u"Ann", stream);
    WriteU32(stream, 0xC0FFEEu);
    stream.Seek(0, eSeekOrigin::Start);
    return stream;
}

TEST(ProfileListenersTest, BlocksGoToTheirListenersUnknownSkippedMissingReset) {
    cRecordingListener zeroOut("abc"), threeOut("0123456789"), sevenOut("unknown here");
    cMemoryStream stream = BlocksOfZeroThreeSeven(zeroOut, threeOut, sevenOut);

    // Listener 0 reads nothing of its block: the blocks after it must not shift.
    cRecordingListener zero("", true), one, three;
    cProfileListeners reader;
    reader.Register(0, &zero, false, true, 2);
    // The stream has no block for listener 1, so it must be reset. Block 7 is the opposite case:
    // nobody is registered for it, and its 12 bytes have to be skipped.
    reader.Register(1, &one, false, true, 1);
    reader.Register(3, &three, false, true, 0);
    EXPECT_TRUE(reader.ReadBlocks(u"Ann", stream, 106));

    EXPECT_EQ(zero.calls, Calls{"read Ann v2 [3 bytes unread]"});
    EXPECT_EQ(three.calls, Calls{"read Ann v0 [0123456789]"});
    EXPECT_EQ(one.calls, Calls{"reset Ann"});
    uint32_t marker = 0;
    // The marker is read correctly only if ReadBlocks stops right behind the last block, though
    // that one was skipped and block 0 was left unread.
    EXPECT_TRUE(ReadU32(stream, marker));
    EXPECT_EQ(marker, 0xC0FFEEu);
}

TEST(ProfileListenersTest, BlocksAreWrittenInIdOrderWithSizes) {
    cRecordingListener zero("abc"), three("0123456789"), seven("xy");
    cMemoryStream stream = BlocksOfZeroThreeSeven(zero, three, seven);
    uint32_t count = 0, id = 0, version = 0, size = 0;
    ASSERT_TRUE(ReadU32(stream, count));
    EXPECT_EQ(count, 3u);
    // Each row is id, version and size, in the order of the block's header: "abc" has 3 bytes, the
    // digits 10 and "xy" 2.
    const uint32_t expected[3][3] = {{0, 2, 3}, {3, 0, 10}, {7, 5, 2}};
    for (const auto& block : expected) {
        ASSERT_TRUE(ReadU32(stream, id) && ReadU32(stream, version) && ReadU32(stream, size));
        EXPECT_EQ(id, block[0]);
        EXPECT_EQ(version, block[1]);
        EXPECT_EQ(size, block[2]);
        // Steps over the payload to the next header; a wrong size would make the next row's checks
        // fail.
        stream.Seek(static_cast<int32_t>(size), eSeekOrigin::Current);
    }
}

TEST(ProfileListenersTest, NoListenersWritesOnlyTheCount) {
    cRecordingListener common("data");
    cProfileListeners listeners;
    // Registered for the common data only, so writing the profile "Bob" finds no listener and
    // leaves just a count of zero, four zero bytes.
    listeners.Register(0, &common, true, false, 0);
    cMemoryStream stream;
    listeners.WriteBlocks(u"Bob", stream);
    ASSERT_EQ(stream.GetSize(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), 4), std::string(4, '\0'));
    EXPECT_TRUE(common.calls.empty());
}

TEST(ProfileListenersTest, OlderFormatsHaveNoVersionsOrNoBlocks) {
    // Format 102: id, size, bytes per block; every listener gets version 0.
    cMemoryStream older;
    // One block, for id 4, of 2 bytes; no version stands between the id and the size.
    for (uint32_t word : {1u, 4u, 2u})
        WriteU32(older, word);
    older.Write("hi", 2);
    older.Seek(0, eSeekOrigin::Start);
    cRecordingListener four;
    cProfileListeners listeners;
    // Registered with version 9, yet it is handed 0, because this format does not store the
    // version its block was written with.
    listeners.Register(4, &four, true, false, 9);
    EXPECT_TRUE(listeners.ReadBlocks(u"", older, 102));
    // The empty name leaves two blanks between "read" and the version.
    EXPECT_EQ(four.calls, Calls{"read  v0 [hi]"});

    // Format 101 stores no block list at all: nothing is read, all reset.
    four.calls.clear();
    // The same bytes are offered again as format 101. The position must stay at 0, since what
    // follows in such a file is not a block list.
    older.Seek(0, eSeekOrigin::Start);
    EXPECT_TRUE(listeners.ReadBlocks(u"", older, 101));
    EXPECT_EQ(older.GetPosition(), 0u);
    EXPECT_EQ(four.calls, Calls{"reset "});
}

TEST(ProfileListenersTest, DamagedBlockListIsRefusedOnceAndListenersReset) {
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
    };
    // The words are a count, then id, version and size for each block. In the last row block 9 is
    // whole, with two zero words as its 8 bytes, but the header for id 4 ends before its size.
    const Case kCases[] = {
        {"no count", {}},
        {"count beyond the bytes left", {1000000, 4, 0, 0}},
        {"count of 4 billion", {0xFFFFFFFFu, 4, 0, 0}},
        {"block size beyond the bytes left", {1, 4, 0, 0xFFFFFFF0u}},
        {"second block header cut", {2, 9, 0, 8, 0, 0, 4, 0}},
    };
    for (const Case& c : kCases) {
        cMemoryStream stream;
        for (uint32_t word : c.words)
            WriteU32(stream, word);
        stream.Seek(0, eSeekOrigin::Start);
        cRecordingListener four;
        cProfileListeners listeners;
        listeners.Register(4, &four, false, true, 0);
        cLogCapture log;
        EXPECT_FALSE(listeners.ReadBlocks(u"Ann", stream, 106)) << c.what;
        // One error for the whole list, however many blocks it claims to have.
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
        ASSERT_FALSE(four.calls.empty()) << c.what;
        // Only the last call is compared: whatever happened before the damage was found, the
        // listener must end up reset.
        EXPECT_EQ(four.calls.back(), "reset Ann") << c.what;
    }
}

TEST(ProfileListenersTest, ResetTakesTheMapOfTheName) {
    cRecordingListener common, profile;
    cProfileListeners listeners;
    listeners.Register(0, &common, true, false, 0);
    listeners.Register(1, &profile, false, true, 0);
    // The empty name resets the common listener and "Ann" the profile one. Each list holds a
    // single call, so neither reset reached the other listener.
    listeners.Reset(u"");
    listeners.Reset(u"Ann");
    EXPECT_EQ(common.calls, Calls{"reset "});
    EXPECT_EQ(profile.calls, Calls{"reset Ann"});
}

}  // namespace
