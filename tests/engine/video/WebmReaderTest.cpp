/*
 * Checks positioned reads from a movie's byte stream and the splitting of Xiph-laced packets. The
 * reader answers -1 until SetStream gives it a stream, then 0 for ranges that lie inside the data.
 * Lacing is checked as a round trip from the movie maker's XiphLace to the engine's
 * ParseXiphLacing, then with damaged input.
 */
#include "core/MemoryStream.h"
#include "engine/video/WebmReader.h"
#include "engine/video/XiphLacing.h"
#include "tools/movie_maker/WebmWriter.h"

#include <gtest/gtest.h>

TEST(WebmReader, ReadEdgeCases) {
    cMemoryStream stream;
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    stream.Write(bytes, sizeof(bytes));
    cWebmReader reader;
    uint8_t buffer[16] = {};
    EXPECT_EQ(reader.Read(0, 1, buffer), -1);  // no stream
    int64_t total = 0, available = 0;
    EXPECT_EQ(reader.Length(&total, &available), -1);
    reader.SetStream(&stream);
    struct Case {
        int64_t position;
        int32_t length;
        int expected;
    };
    // A read must fit whole: 6 + 2 = 8 reaches the end exactly, 6 + 3 = 9 fails. The position 1 <<
    // 32 would become 0 and succeed if it were cut to 32 bits.
    const Case cases[] = {
        {0, 8, 0},   {6, 2, 0},   {100, 0, 0},  // length 0 succeeds even past the end
        {-1, 1, -1}, {0, -1, -1}, {8, 1, -1},  {6, 3, -1}, {int64_t(1) << 32, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reader.Read(c.position, c.length, buffer), c.expected) << c.position << " " << c.length;
    ASSERT_EQ(reader.Read(6, 2, buffer), 0);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[1], 8);
    EXPECT_EQ(reader.Length(&total, &available), 0);
    EXPECT_EQ(total, 8);
    EXPECT_EQ(available, 8);
}

TEST(XiphLacing, SizesOf255AndMoreAndDamagedLacing) {
    // A size is a run of 255s closed by a smaller byte: 254 is one byte, 255 is 255, 0 and 600 is
    // 255, 255, 90. The 510 of the second packet also needs a closing 0.
    for (size_t first : {0u, 30u, 254u, 255u, 256u, 600u}) {
        std::vector<std::vector<uint8_t>> packets = {
            std::vector<uint8_t>(first, 1), std::vector<uint8_t>(510, 2), std::vector<uint8_t>(7, 3)};
        std::vector<uint8_t> laced = XiphLace(packets);
        std::vector<sLacedPacket> out;
        ASSERT_TRUE(ParseXiphLacing(laced.data(), laced.size(), 3, out)) << first;
        ASSERT_EQ(out.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(std::vector<uint8_t>(out[i].data, out[i].data + out[i].size), packets[i])
                << first << " " << i;
    }
    // The first byte is the packet count less one, so 2 announces three packets.
    const std::vector<std::vector<uint8_t>> bad = {
        {},                  // empty
        {2},                 // sizes missing
        {2, 255, 255},       // a 255-run that never ends
        {2, 5, 5, 1, 2, 3},  // sizes beyond the data
        {1, 0, 9},           // two packets where three are expected
    };
    for (const auto& data : bad) {
        std::vector<sLacedPacket> out;
        EXPECT_FALSE(ParseXiphLacing(data.data(), data.size(), 3, out));
        EXPECT_TRUE(out.empty());
    }
}
