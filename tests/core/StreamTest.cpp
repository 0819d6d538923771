/*
 * Checks the memory stream, the copying and reading shared by all streams, and a read-only window
 * onto part of another stream. Sources mostly hold bytes that count up from a known value, so a
 * wrong offset shows directly in the byte read. A counting stream wraps a memory stream and
 * records the calls, which lets tests see how data was moved and not just the result. Position is
 * part of each stream's state: filling one leaves it at the end, so tests seek before they read or
 * overwrite.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "core/MemoryStream.h"
#include "core/SubStream.h"

namespace {

// With the default start the byte at offset n holds n, as long as count is at most 256; after that
// the values wrap round to 0.
std::vector<uint8_t> Iota(size_t count, uint8_t first = 0) {
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Writes at the current position and leaves the stream behind the last byte. A test that wants to
// read the bytes has to seek back first.
void Fill(cMemoryStream& stream, const std::vector<uint8_t>& bytes) {
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Reads the buffer directly and so does not move the position. An empty stream may have no buffer,
// and the null check turns that into an empty vector.
std::vector<uint8_t> Content(cMemoryStream& stream) {
    const uint8_t* data = stream.GetData();
    return data ? std::vector<uint8_t>(data, data + stream.GetSize()) : std::vector<uint8_t>();
}

// A stream that does not override CopyFrom (so the common copy runs) and
// counts what is asked of it.
class cCountingStream : public cStream {
public:
    // The bytes go straight into the inner stream, so they do not appear in the list of writes.
    // The rewind lets a test read from the start at once.
    explicit cCountingStream(const std::vector<uint8_t>& bytes = {}) {
        Fill(m_inner, bytes);
        m_inner.Seek(0, eSeekOrigin::Start);
    }
    uint32_t GetSize() override { return m_inner.GetSize(); }
    void SetSize(uint32_t size) override { m_inner.SetSize(size); }
    uint32_t Read(void* buffer, uint32_t count) override {
        ++reads;
        return m_inner.Read(buffer, count);
    }
    uint32_t Write(const void* buffer, uint32_t count) override {
        writes.push_back(count);
        return m_inner.Write(buffer, count);
    }
    uint32_t Seek(int32_t offset, eSeekOrigin origin) override { return m_inner.Seek(offset, origin); }

    // Left public so tests can look at the stored bytes without adding to the read count.
    cMemoryStream m_inner;
    int reads = 0;
    // Holds the size of each write in call order, which shows how a copy was split into pieces.
    std::vector<uint32_t> writes;
};

TEST(StreamMemory, WritePastTheSizeGrowsIt) {
    cMemoryStream stream;
    Fill(stream, Iota(8));
    stream.Seek(4, eSeekOrigin::Start);
    const auto ten = Iota(10, 100);
    // Writing ten bytes at position 4 replaces the last four of the eight and adds six, so size
    // and position both become 14.
    EXPECT_EQ(stream.Write(ten.data(), 10), 10u);
    EXPECT_EQ(stream.GetSize(), 14u);
    EXPECT_EQ(stream.GetPosition(), 14u);
    EXPECT_TRUE(stream.IsEof());
    const std::vector<uint8_t> expected = {0, 1, 2, 3, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    EXPECT_EQ(Content(stream), expected);
}

TEST(StreamMemory, SeekClampsToTheContent) {
    struct Case {
        const char* name;
        uint32_t from;
        int32_t offset;
        eSeekOrigin origin;
        uint32_t expected;
    };
    // Positions run from 0 to 10, where 10 is just behind the last byte. A target outside is moved
    // to the nearer end: 5 + 6 = 11 becomes 10, and 2 - 5 = -3 becomes 0. Offsets from the end are
    // added to the size, so -3 gives 7.
    const Case kCases[] = {
        {"back past the start", 2, -5, eSeekOrigin::Current, 0},
        {"past the end", 0, 100, eSeekOrigin::Start, 10},
        {"negative from the start", 5, -1, eSeekOrigin::Start, 0},
        {"forward", 5, 3, eSeekOrigin::Current, 8},
        {"forward past the end", 5, 6, eSeekOrigin::Current, 10},
        {"from the end", 5, -3, eSeekOrigin::End, 7},
        {"beyond the end from the end", 5, 4, eSeekOrigin::End, 10},
        {"before the start from the end", 5, -20, eSeekOrigin::End, 0},
    };
    for (const auto& c : kCases) {
        cMemoryStream stream;
        Fill(stream, Iota(10));
        stream.Seek(static_cast<int32_t>(c.from), eSeekOrigin::Start);
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected) << c.name;
        EXPECT_EQ(stream.GetPosition(), c.expected) << c.name;
    }
}

TEST(StreamMemory, ReadStopsAtTheEnd) {
    cMemoryStream stream;
    Fill(stream, Iota(6));
    stream.Seek(4, eSeekOrigin::Start);
    uint8_t out[8] = {};
    // Eight bytes are asked for but only two are left behind position 4. The short count is the
    // answer, and the next read returns 0.
    EXPECT_EQ(stream.Read(out, 8), 2u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(stream.Read(out, 8), 0u);

    cMemoryStream empty;
    // With size and position both 0, a new stream is at its end from the beginning.
    EXPECT_TRUE(empty.IsEof());
    EXPECT_EQ(empty.Read(out, 8), 0u);
}

TEST(StreamMemory, SetSizeGrowsByHalfAndPullsThePositionIn) {
    cMemoryStream stream;
    stream.Resize(100);
    EXPECT_EQ(stream.GetCapacity(), 100u);
    // Half again 100 is 150, more than the 101 needed, so 150 is taken. In the next step half
    // again 150 is only 225, so the requested 1000 wins.
    stream.SetSize(101);  // half again the capacity beats the bare need
    EXPECT_EQ(stream.GetCapacity(), 150u);
    stream.SetSize(1000);  // the need beats half again
    EXPECT_EQ(stream.GetCapacity(), 1000u);
    stream.Seek(900, eSeekOrigin::Start);
    // Position 900 would lie outside the shortened content, so it is pulled in to the new end at
    // 10.
    stream.SetSize(10);
    EXPECT_EQ(stream.GetSize(), 10u);
    EXPECT_EQ(stream.GetPosition(), 10u);
    EXPECT_EQ(stream.GetCapacity(), 1000u);  // shrinking keeps the buffer
}

TEST(StreamMemory, ResizeReallocatesExactly) {
    cMemoryStream stream;
    Fill(stream, Iota(10));
    // Going below the size cuts the content. The position stood at 10 after filling and has to
    // come down to 4 with it.
    stream.Resize(4);
    EXPECT_EQ(stream.GetCapacity(), 4u);
    EXPECT_EQ(stream.GetSize(), 4u);
    EXPECT_EQ(stream.GetPosition(), 4u);
    EXPECT_EQ(Content(stream), Iota(4));
    stream.Resize(64);  // reserving keeps the content and the size
    EXPECT_EQ(stream.GetSize(), 4u);
    EXPECT_EQ(Content(stream), Iota(4));
    // A capacity of 0 gives up the buffer altogether, so the data pointer becomes null.
    stream.Resize(0);
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(StreamMemory, LoadFromCopiesTheWholeSource) {
    cMemoryStream source;
    Fill(source, Iota(12));
    // The source stands in the middle on purpose: loading must take it from its first byte and not
    // from here.
    source.Seek(5, eSeekOrigin::Start);
    cMemoryStream stream;
    Fill(stream, Iota(40, 50));
    stream.LoadFrom(source);
    EXPECT_EQ(Content(stream), Iota(12));
    EXPECT_EQ(stream.GetPosition(), 0u);
    // The buffer that held 40 bytes is replaced by one of exactly 12, unlike SetSize, which keeps
    // a larger buffer when it shrinks.
    EXPECT_EQ(stream.GetCapacity(), 12u);

    cMemoryStream fromCtor(source);
    EXPECT_EQ(Content(fromCtor), Iota(12));
}

TEST(StreamMemory, LoadFromEmptyFreesEverything) {
    cMemoryStream stream;
    Fill(stream, Iota(10));
    cMemoryStream empty;
    stream.LoadFrom(empty);
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    // Loading nothing also gives up the old buffer; it does not just set the size to 0.
    EXPECT_EQ(stream.GetCapacity(), 0u);
    EXPECT_EQ(stream.GetData(), nullptr);
}

TEST(StreamMemory, AssignCopiesContentAndPosition) {
    cMemoryStream original;
    Fill(original, Iota(9));
    original.Seek(3, eSeekOrigin::Start);
    cMemoryStream copy(original);
    // A copy takes over the position as well, whereas LoadFrom starts at 0.
    EXPECT_EQ(copy.GetPosition(), 3u);
    EXPECT_EQ(Content(copy), Iota(9));
    EXPECT_NE(copy.GetData(), original.GetData());
    copy.GetData()[0] = 99;  // the copy owns its bytes
    EXPECT_EQ(original.GetData()[0], 0);

    cMemoryStream empty;
    // Assigning an empty stream must drop the content the target already had, not leave it behind.
    copy = empty;
    EXPECT_EQ(copy.GetSize(), 0u);
    EXPECT_EQ(copy.GetPosition(), 0u);
    EXPECT_EQ(copy.GetData(), nullptr);
}

TEST(StreamMemory, CopyFromAppendsAndSizesOnce) {
    struct Case {
        const char* name;
        uint32_t sourcePosition;
        uint32_t count;
        std::vector<uint8_t> appended;
    };
    // The count 0xFFFFFFFF asks for the whole source and ignores its position, so all ten bytes
    // arrive although it stands at 7. Other counts start at the current position and end with the
    // source: from 6, asking for 100 gives the last four bytes.
    const Case kCases[] = {
        {"whole source from a later position", 7, 0xFFFFFFFFu, Iota(10)},
        {"part", 2, 3, {2, 3, 4}},
        {"more than is left", 6, 100, {6, 7, 8, 9}},
        {"nothing", 2, 0, {}},
        {"at the source's end", 10, 5, {}},
    };
    for (const auto& c : kCases) {
        cMemoryStream source;
        Fill(source, Iota(10));
        source.Seek(static_cast<int32_t>(c.sourcePosition), eSeekOrigin::Start);
        cMemoryStream stream;
        // Two bytes are already there and the position is behind them, so the copy is added after
        // them.
        Fill(stream, {200, 201});
        stream.CopyFrom(source, c.count);
        std::vector<uint8_t> expected = {200, 201};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(Content(stream), expected) << c.name;
        EXPECT_EQ(stream.GetPosition(), expected.size()) << c.name;
    }
}

TEST(StreamMemory, CopyFromBeforeTheEndOverwrites) {
    cMemoryStream source;
    Fill(source, {7, 8, 9});
    source.Seek(0, eSeekOrigin::Start);
    cMemoryStream stream;
    Fill(stream, Iota(6));
    stream.Seek(1, eSeekOrigin::Start);
    // Three bytes land on offsets 1 to 3. The size stays 6 and the last two bytes survive, because
    // the copy must not cut the target at its own end.
    stream.CopyFrom(source, 3);
    EXPECT_EQ(Content(stream), (std::vector<uint8_t>{0, 7, 8, 9, 4, 5}));
    EXPECT_EQ(stream.GetPosition(), 4u);
    stream.Seek(4, eSeekOrigin::Start);
    source.Seek(0, eSeekOrigin::Start);
    stream.CopyFrom(source, 3);  // runs past the end: grows only as needed
    EXPECT_EQ(Content(stream), (std::vector<uint8_t>{0, 7, 8, 9, 7, 8, 9}));
}

TEST(StreamCommon, CopyFromWholeSourceFromAnyPosition) {
    cMemoryStream source;
    Fill(source, Iota(10));
    source.Seek(6, eSeekOrigin::Start);
    cCountingStream target;
    // The source stands at 6, yet the common copy delivers all ten bytes as well, so both versions
    // treat this count alike.
    target.CopyFrom(source, 0xFFFFFFFFu);
    EXPECT_EQ(Content(target.m_inner), Iota(10));

    cCountingStream none;
    none.CopyFrom(source, 0);
    // A count of 0 must not lead to an empty write either.
    EXPECT_TRUE(none.writes.empty());
}

TEST(StreamCommon, CopyFromMovesAtMostOneMebibyteAtATime) {
    // Two full pieces of 1048576 bytes and a rest of 10, so the loop has to handle both a full
    // piece and a short last one.
    const uint32_t size = 0x100000 * 2 + 10;
    cMemoryStream source;
    source.SetSize(size);
    // Filled through the data pointer, which leaves the position at 0.
    std::memset(source.GetData(), 0x5A, size);
    cCountingStream target;
    target.CopyFrom(source, 0xFFFFFFFFu);
    EXPECT_EQ(target.writes, (std::vector<uint32_t>{0x100000, 0x100000, 10}));
    EXPECT_EQ(target.GetSize(), size);
}

TEST(StreamCommon, ReadAllReadsFromTheStart) {
    cCountingStream stream(Iota(5, 1));
    stream.Seek(3, eSeekOrigin::Start);
    auto all = stream.ReadAll();
    ASSERT_NE(all, nullptr);
    // The result is a bare block without a length, so the reader must know the size from the
    // stream, here 5.
    EXPECT_EQ(std::vector<uint8_t>(all.get(), all.get() + 5), Iota(5, 1));
}

TEST(StreamWindow, ReadsStayInsideTheWindow) {
    cCountingStream base(Iota(20));
    // Byte k of the window is byte 10 + k of the base, so the values read tell which offset was
    // used.
    cSubStream window(base, 10, 6);
    EXPECT_EQ(window.GetSize(), 6u);
    EXPECT_EQ(window.GetBaseOffset(), 10u);

    uint8_t out[10] = {};
    EXPECT_EQ(window.Read(out, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{10, 11, 12, 13}));
    base.Seek(0, eSeekOrigin::Start);  // someone else moved the shared base
    // The window keeps its own position and must place the base again before each read. It
    // therefore continues with 14 and 15 and stops at its own end, although the base has more
    // bytes.
    EXPECT_EQ(window.Read(out, 10), 2u);
    EXPECT_EQ(out[0], 14);
    EXPECT_EQ(out[1], 15);
    EXPECT_EQ(window.GetPosition(), 6u);
    EXPECT_TRUE(window.IsEof());

    const int readsBefore = base.reads;
    EXPECT_EQ(window.Read(out, 10), 0u);
    EXPECT_EQ(base.reads, readsBefore);  // nothing left: the base is not touched
}

TEST(StreamWindow, SeekClampsAndWritesAreRefused) {
    cCountingStream base(Iota(20));
    cSubStream window(base, 4, 8);
    EXPECT_EQ(window.Seek(100, eSeekOrigin::Start), 8u);
    EXPECT_EQ(window.Seek(-50, eSeekOrigin::Current), 0u);
    // Two before the window's end is 6, and with the window starting at 4 the next byte read is
    // number 10 of the base.
    EXPECT_EQ(window.Seek(-2, eSeekOrigin::End), 6u);
    uint8_t out = 0;
    EXPECT_EQ(window.Read(&out, 1), 1u);
    EXPECT_EQ(out, 10);

    const uint8_t bytes[3] = {1, 2, 3};
    // A refused write reports 0 bytes, and SetSize is ignored without a report. The empty list of
    // writes below shows that neither reached the base.
    EXPECT_EQ(window.Write(bytes, 3), 0u);
    window.SetSize(100);
    EXPECT_EQ(window.GetSize(), 8u);
    EXPECT_TRUE(base.writes.empty());
}

TEST(StreamWindow, WindowPastTheBaseReadsWhatIsThere) {
    cCountingStream base(Iota(8));
    // The window claims offsets 6 to 15 but the base ends after 7, so a read returns the count the
    // base could deliver and not the window's size.
    cSubStream window(base, 6, 10);
    uint8_t out[10] = {};
    EXPECT_EQ(window.Read(out, 10), 2u);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[1], 7);

    // This window begins far behind the end of the base. Seeking there stops at offset 8, where
    // nothing is left to read.
    cSubStream beyond(base, 50, 4);
    EXPECT_EQ(beyond.Read(out, 4), 0u);
}

TEST(StreamWindow, ReadAllGivesTheWindow) {
    cCountingStream base(Iota(20));
    cSubStream window(base, 3, 4);
    auto all = window.ReadAll();
    ASSERT_NE(all, nullptr);
    // Four bytes from offset 3 of the base: the read covers the window and nothing around it.
    EXPECT_EQ(std::vector<uint8_t>(all.get(), all.get() + 4), (std::vector<uint8_t>{3, 4, 5, 6}));
}

}  // namespace
