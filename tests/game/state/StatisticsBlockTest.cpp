/*
 * Pins down the scoring, counting and stored form of the statistics block. A block has six
 * counters and two times; the times are doubles in memory and floats in the stream, which holds
 * the count, the counters, then main and bonus time. Stored builds such bytes without the block's
 * own Write, so reading and writing are each checked against an independent layout. Reading is
 * strict about length and times but lenient about the number of counters, and a refused read
 * leaves a fresh block behind.
 */
#include "game/state/StatisticsBlock.h"

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::vector<uint8_t> BlockBytes(const cStatisticsBlock& block) {
    cMemoryStream stream;
    EXPECT_TRUE(block.Write(stream));
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Lowest byte first, so 6 becomes 06 00 00 00. This matches what the block writes while byte
// swapping is off.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies the bit pattern, so infinities and not-a-number values reach the bytes unchanged.
void PutFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// A stored block with the given counters and times, as a save file holds it.
std::vector<uint8_t> Stored(const std::vector<int32_t>& counters, float mainTime, float bonusTime) {
    // The count comes from the vector and may differ from six, which lets the tests build blocks
    // that Write does not produce. With six counters the result is 4 + 24 + 8 = 36 bytes.
    std::vector<uint8_t> out;
    PutU32(out, static_cast<uint32_t>(counters.size()));
    for (int32_t counter : counters)
        PutU32(out, static_cast<uint32_t>(counter));
    PutFloat(out, mainTime);
    PutFloat(out, bonusTime);
    return out;
}

// Fills the fields directly and so allows values that counting up from zero would not give, such
// as negative counters.
cStatisticsBlock WithCounters(std::array<int32_t, 6> counters, double mainTime = 0.0,
                              double bonusTime = 0.0) {
    cStatisticsBlock block;
    block.m_counters = counters;
    block.m_mainTime = mainTime;
    block.m_bonusTime = bonusTime;
    return block;
}

}  // namespace

// Each counter has its own weight, and each bonus, when asked for, pays for the time left under
// its limit: 21600 s for the main time and 5400 s for the bonus time.
TEST(StatisticsBlockTest, ScoreFollowsTheCountersAndTheChapterBonuses) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        cStatisticsBlock block;
        bool mainBonus, bonusBonus;
        int32_t expected;
    };
    // Both bonuses come to 500 points a minute: 360 minutes give 180000 and 90 give 45000. Half a
    // second left is worth 4.17 points and counts as 4. Two games won and three objects found give
    // 2 * 5000 + 3 * 1000 = 13000. In the wrapping row the product is taken in uint32_t, where
    // overflow is defined, and comes out as -5000.
    const Case kCases[] = {
        {"fresh", {}, false, false, 0},
        {"fresh, main bonus", {}, true, false, 180000},
        {"fresh, bonus-chapter bonus", {}, false, true, 45000},
        {"fresh, both bonuses", {}, true, true, 225000},
        {"counter 0 weighs 5000", WithCounters({1, 0, 0, 0, 0, 0}), false, false, 5000},
        {"counter 1 weighs 25000", WithCounters({0, 1, 0, 0, 0, 0}), false, false, 25000},
        {"mini-game won weighs 5000", WithCounters({0, 0, 1, 0, 0, 0}), false, false, 5000},
        {"morphing object weighs 1000", WithCounters({0, 0, 0, 1, 0, 0}), false, false, 1000},
        {"hints weigh nothing", WithCounters({0, 0, 0, 0, 7, 0}), false, false, 0},
        {"counter 5 weighs 50000", WithCounters({0, 0, 0, 0, 0, 1}), false, false, 50000},
        {"two won, three found, five hints", WithCounters({0, 0, 2, 3, 5, 0}), false, false, 13000},
        {"half a second under six hours", WithCounters({}, 21599.5), true, false, 4},
        {"exactly six hours", WithCounters({}, 21600.0), true, false, 0},
        {"over six hours", WithCounters({}, 30000.0), true, false, 0},
        {"main time without its bonus", WithCounters({}, 60.0), false, false, 0},
        {"one minute under ninety", WithCounters({}, 0.0, 5340.0), false, true, 500},
        {"exactly ninety minutes", WithCounters({}, 0.0, 5400.0), false, true, 0},
        // 0.6 points each: truncated apart they give nothing, summed first they would give 1.
        {"bonuses truncated apart", WithCounters({}, 21599.928, 5399.928), true, true, 0},
        {"counters plus bonus", WithCounters({0, 0, 1, 0, 0, 0}, 21540.0), true, false, 5500},
        // Damaged values: never more than the full bonus, and no bonus for a time that is not a number.
        {"negative main time", WithCounters({}, -1e30), true, false, 180000},
        {"main time not a number", WithCounters({}, kNaN), true, false, 0},
        // The int32 sum wraps as stored counters of any value may ask for.
        {"wrapping counters", WithCounters({kMax, 0, 0, 0, 0, 0}), false, false,
         static_cast<int32_t>(static_cast<uint32_t>(kMax) * 5u * 1000u)},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.block.ComputeScore(c.mainBonus, c.bonusBonus), c.expected) << c.what;
}

// Increment returns the new count. The valid counters are 0 to 5, so 6 is the first one refused:
// it returns 0, logs one error and changes no counter.
TEST(StatisticsBlockTest, IncrementCountsAndRefusesUnknownCounters) {
    cStatisticsBlock block;
    EXPECT_EQ(block.Increment(eStatCounter::MinigamesWon), 1);
    EXPECT_EQ(block.Increment(eStatCounter::MinigamesWon), 2);
    EXPECT_EQ(block.Increment(eStatCounter::HintsUsed), 1);
    EXPECT_EQ(block.m_counters, (std::array<int32_t, 6>{0, 0, 2, 0, 1, 0}));

    cLogCapture log;
    EXPECT_EQ(block.Increment(static_cast<eStatCounter>(6)), 0);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(block.m_counters, (std::array<int32_t, 6>{0, 0, 2, 0, 1, 0}));

    // Clears the hint counter at index 4 alone; the two games won remain.
    block.ResetHints();
    EXPECT_EQ(block.m_counters, (std::array<int32_t, 6>{0, 0, 2, 0, 0, 0}));
}

// The -2 shows that a negative counter keeps its bits, and 1.5 and 2.25 are exact as floats, so
// the bytes can be compared directly.
TEST(StatisticsBlockTest, WritesCountCountersAndTimesInThatOrder) {
    const cStatisticsBlock block = WithCounters({1, -2, 3, 4, 5, 6}, 1.5, 2.25);
    EXPECT_EQ(BlockBytes(block), Stored({1, -2, 3, 4, 5, 6}, 1.5f, 2.25f));
}

// The counters go out as raw memory even with swapping on. The expected bytes 1, 0, 0, 0 for the
// first counter are those of a little-endian machine.
TEST(StatisticsBlockTest, ByteSwapTurnsTheCountAndTimesButNotTheCounters) {
    const cStatisticsBlock block = WithCounters({1, 0, 0, 0, 0, 0}, 1.0, 0.0);
    SetByteSwap(true);
    const std::vector<uint8_t> bytes = BlockBytes(block);
    // The switch is global, so it is turned back before anything is checked and before other tests
    // write.
    SetByteSwap(false);
    const std::vector<uint8_t> expected = {
        0,    0,    0, 6,                          // count, big-endian
        1,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // counters as in memory
        0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0x3F, 0x80, 0, 0,                          // 1.0f, big-endian
        0,    0,    0, 0,                          // 0.0f
    };
    EXPECT_EQ(bytes, expected);
}

// The times are picked to be exact as floats, because they pass through one on the way. A value
// like 0.1 would come back slightly changed and fail the equality.
TEST(StatisticsBlockTest, RoundTripKeepsCountersAndStoredTimes) {
    const cStatisticsBlock blocks[] = {
        {},
        WithCounters({1, 2, 3, 4, 5, 6}, 36000.0, 5399.5),
        WithCounters({-1, std::numeric_limits<int32_t>::max(), 0, 0, 0, std::numeric_limits<int32_t>::min()},
                     0.25, 1e7),
    };
    for (const cStatisticsBlock& block : blocks) {
        const std::vector<uint8_t> bytes = BlockBytes(block);
        cBinaryReader in(bytes.data(), bytes.size(), "stats");
        // Filled with nines so that a field Read forgets to set shows up; the other reading tests
        // do the same.
        cStatisticsBlock read = WithCounters({9, 9, 9, 9, 9, 9}, 9.0, 9.0);
        ASSERT_TRUE(read.Read(in));
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(read, block);
    }
}

// Missing counters become 0 and those past the sixth are dropped, yet their bytes must still be
// consumed. With eight stored, the times start at byte 4 + 32 = 36 and not at 28.
TEST(StatisticsBlockTest, ReadBringsAnyStoredCountToSixCounters) {
    struct Case {
        std::vector<int32_t> stored;
        std::array<int32_t, 6> expected;
    };
    const Case kCases[] = {
        {{}, {0, 0, 0, 0, 0, 0}},
        {{1, 2, 3, 4}, {1, 2, 3, 4, 0, 0}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : kCases) {
        const std::vector<uint8_t> bytes = Stored(c.stored, 12.5f, 3.0f);
        cBinaryReader in(bytes.data(), bytes.size(), "stats");
        cStatisticsBlock read = WithCounters({9, 9, 9, 9, 9, 9});
        ASSERT_TRUE(read.Read(in)) << c.stored.size();
        EXPECT_EQ(read.m_counters, c.expected) << c.stored.size();
        // The times follow the last stored counter, whatever the count.
        EXPECT_EQ(read.m_mainTime, 12.5) << c.stored.size();
        EXPECT_EQ(read.m_bonusTime, 3.0) << c.stored.size();
        EXPECT_EQ(in.Remaining(), 0u) << c.stored.size();
    }
}

TEST(StatisticsBlockTest, EveryTruncationIsRefusedAndLeavesAFreshBlock) {
    const std::vector<uint8_t> bytes = BlockBytes(WithCounters({1, 2, 3, 4, 5, 6}, 100.0, 200.0));
    // Covers lengths 0 to 35 of the 36 bytes, so the cut falls inside the count, each counter and
    // both times.
    for (size_t size = 0; size < bytes.size(); ++size) {
        cLogCapture log;
        cBinaryReader in(bytes.data(), size, "stats");
        cStatisticsBlock read = WithCounters({9, 9, 9, 9, 9, 9}, 9.0, 9.0);
        EXPECT_FALSE(read.Read(in)) << size;
        EXPECT_TRUE(in.IsFailed()) << size;
        // Comparing with a fresh block rules out both the old nines and a half-filled result, such
        // as counters kept although the times were missing.
        EXPECT_EQ(read, cStatisticsBlock()) << size;
        EXPECT_EQ(log.ErrorCount(), 1) << size;
    }
}

// Apart from the first case these blocks have the right length, so they are refused for the value
// of a time: it has to be finite and not negative.
TEST(StatisticsBlockTest, DamagedBlocksAreRefused) {
    const float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> lyingCount;
    // Claims 4294967295 counters with just 12 bytes behind it, so the count has to be checked
    // against what is left in the reader before it is relied on.
    PutU32(lyingCount, 0xFFFFFFFFu);
    PutU32(lyingCount, 1);
    PutFloat(lyingCount, 0.0f);
    PutFloat(lyingCount, 0.0f);
    const Case kCases[] = {
        {"count beyond the bytes", lyingCount},
        {"negative main time", Stored({0, 0, 0, 0, 0, 0}, -1.0f, 0.0f)},
        {"infinite main time", Stored({0, 0, 0, 0, 0, 0}, kInf, 0.0f)},
        {"bonus time not a number", Stored({0, 0, 0, 0, 0, 0}, 0.0f, kNaN)},
    };
    for (const Case& c : kCases) {
        cLogCapture log;
        cBinaryReader in(c.bytes.data(), c.bytes.size(), "stats");
        cStatisticsBlock read = WithCounters({9, 9, 9, 9, 9, 9}, 9.0, 9.0);
        EXPECT_FALSE(read.Read(in)) << c.what;
        EXPECT_EQ(read, cStatisticsBlock()) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
    }
}
