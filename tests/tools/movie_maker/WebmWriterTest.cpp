/*
 * Checks cWebmWriter by a round trip and XiphLace byte for byte. The round trip adds tracks, then
 * frames in mixed order, passes the bytes from Finish to ParseWebm and compares the records with
 * the tables that went in.
 */
#include "ParsedWebm.h"
#include "tools/movie_maker/WebmWriter.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Filled(size_t size, uint8_t value) {
    return std::vector<uint8_t>(size, value);
}

TEST(WebmWriterTest, ParsesBackToTheTracksAndFrames) {
    struct sTrackCase {
        bool video;
        const char* codecId;
        int width, height;
        uint64_t defaultDurationNs;
        std::vector<uint8_t> codecPrivate;
        double rate;
        int channels;
    };
    const sTrackCase cases[] = {
        {true, "V_VP8", 65, 49, 40000000, {}, 0.0, 0},
        {false, "A_VORBIS", 0, 0, 0, {2, 1, 2, 0xAA, 0xBB, 0xCC, 0xDD}, 22050.0, 1},
        {true, "V_VP9", 320, 240, 0, {}, 0.0, 0},
    };
    cWebmWriter writer;
    for (const sTrackCase& c : cases) {
        const int number = c.video ? writer.AddVideoTrack(c.codecId, c.width, c.height, c.defaultDurationNs)
                                   : writer.AddAudioTrack(c.codecId, c.codecPrivate, c.rate, c.channels);
        // Numbers start at 1 and run through video and audio tracks together. The index comes from
        // the address of c, so the loop must take its cases by reference.
        EXPECT_EQ(number, int(&c - cases) + 1);
    }
    // Out of order in time and track; 1.5 s and 40 s force new clusters, the
    // latter past a relative timecode's range.
    struct sFrameCase {
        int track;
        int64_t timeNs;
        bool key;
        size_t size;
    };
    const sFrameCase frames[] = {{1, 40000000, false, 300}, {2, 0, true, 12},
                                 {1, 0, true, 5000},        {3, 1500000000, true, 1},
                                 {2, 23219955, true, 9},    {1, 40000000000, true, 70}};
    // The fill byte is the time in milliseconds cut to eight bits, such as 1500 giving 220.
    // Together with the size it tells the frames apart; the two at time 0 share the fill byte but
    // have 12 and 5000 bytes.
    for (const sFrameCase& f : frames)
        writer.AddFrame(f.track, f.timeNs, f.key, Filled(f.size, uint8_t(f.timeNs / 1000000)));
    // Had it been kept, the frame count checked below would be 7 instead of 6.
    writer.AddFrame(7, 0, true, Filled(4, 0));  // no such track: dropped

    sParsedWebm parsed;
    ASSERT_TRUE(ParseWebm(writer.Finish(), parsed));
    EXPECT_EQ(parsed.docType, "webm");
    EXPECT_EQ(parsed.timecodeScale, 1000000u);
    EXPECT_DOUBLE_EQ(parsed.durationMs, 40040.0);  // the last frame and its track's frame duration

    ASSERT_EQ(parsed.tracks.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].codecId);
        const sParsedTrack& track = parsed.tracks[i];
        EXPECT_EQ(track.number, i + 1);
        EXPECT_EQ(track.type, cases[i].video ? 1 : 2);
        EXPECT_EQ(track.codecId, cases[i].codecId);
        EXPECT_EQ(track.codecPrivate, cases[i].codecPrivate);
        EXPECT_EQ(track.defaultDurationNs, cases[i].defaultDurationNs);
        if (cases[i].video) {
            EXPECT_EQ(track.width, uint64_t(cases[i].width));
            EXPECT_EQ(track.height, uint64_t(cases[i].height));
        } else {
            EXPECT_EQ(track.samplingRate, cases[i].rate);
            EXPECT_EQ(track.channels, uint64_t(cases[i].channels));
        }
    }

    // In time order, the order of adding kept among equal times; times to the millisecond.
    const size_t order[] = {1, 2, 4, 0, 3, 5};
    // The order holds indexes into the frames table, giving the times 0, 0, 23, 40, 1500 and 40000
    // ms. Entries 1 and 2 are both at 0, and the one for track 2 comes first because it was added
    // first.
    ASSERT_EQ(parsed.frames.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        const sFrameCase& f = frames[order[i]];
        const sParsedFrame& got = parsed.frames[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.track, uint64_t(f.track));
        // Adding half a millisecond before the division rounds to the nearest one: 23219955 ns
        // becomes 23 ms.
        EXPECT_EQ(got.timeMs, (f.timeNs + 500000) / 1000000);
        EXPECT_EQ(got.key, f.key);
        EXPECT_EQ(got.data, Filled(f.size, uint8_t(f.timeNs / 1000000)));
    }
}

TEST(WebmWriterTest, XiphLacesPacketSizes) {
    struct sCase {
        size_t size;
        std::vector<uint8_t> lacing;
    };
    // The sizes sit around the point where another byte is needed. 254 fits in one byte, but 255
    // needs a closing 0, since a byte of 255 means that the size goes on; 600 is 255 + 255 + 90.
    const sCase cases[] = {
        {0, {0}}, {254, {254}}, {255, {255, 0}}, {256, {255, 1}}, {600, {255, 255, 90}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.size);
        // The sized packet first, a small one second, and the last unsized.
        const std::vector<std::vector<uint8_t>> packets = {Filled(c.size, 1), Filled(3, 2),
                                                           Filled(c.size, 3)};
        // The leading 2 is the packet count less one. For a size of 256 the block starts 2, 255,
        // 1, 3, followed by the 256, 3 and 256 bytes of the packets.
        std::vector<uint8_t> expected = {2};
        expected.insert(expected.end(), c.lacing.begin(), c.lacing.end());
        // The second packet's size. The third gets none, as a reader works it out from the bytes
        // that remain.
        expected.push_back(3);
        for (const auto& packet : packets)
            expected.insert(expected.end(), packet.begin(), packet.end());
        EXPECT_EQ(XiphLace(packets), expected);
    }
}

}  // namespace
