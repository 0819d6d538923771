/*
 * Checks the random generator for range, spread, repeatability and use from several threads. All
 * draws come from one shared sequence, so a test whose result depends on the values sets the seed
 * first. To reach rare edges, such as the largest draw, a helper searches for a seed that starts
 * with the wanted value. The statistical checks use fixed seeds and therefore give the same
 * verdict on each run.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// A seed whose first draw is the given value.
uint32_t SeedGiving(int value) {
    // The search reseeds the shared generator over and over and leaves it one draw past the found
    // seed. Callers must call SeedRandom with the result before they draw.
    for (uint32_t seed = 0; seed < (1u << 24); ++seed) {
        SeedRandom(seed);
        if (Random() == value)
            return seed;
    }
    // This marks the test as failed without stopping it, so the caller carries on with seed 0.
    ADD_FAILURE() << "no seed starts with " << value;
    return 0;
}

}  // namespace

TEST(Random, DrawsStayInRange) {
    SeedRandom(12345);
    int low = kRandomMax, high = 0;
    double sum = 0;
    const int kDraws = 200000;
    for (int i = 0; i < kDraws; ++i) {
        int r = Random();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandomMax);
        low = std::min(low, r);
        high = std::max(high, r);
        sum += r;
    }
    // Staying in range is not enough: a generator stuck in the middle would pass that too. Both
    // ends must nearly be reached, and the mean must lie within 0.01 of the centre.
    EXPECT_LT(low, 10);
    EXPECT_GT(high, kRandomMax - 10);
    EXPECT_NEAR(sum / kDraws / kRandomMax, 0.5, 0.01);
}

TEST(Random, LowBitIsNotPeriodic) {
    // The lowest bit of a bare 32-bit LCG alternates 0, 1, 0, 1.
    SeedRandom(7);
    int previous = Random() & 1, repeats = 0;
    for (int i = 0; i < 1000; ++i) {
        int bit = Random() & 1;
        // Counts neighbours that are equal. Strict alternation would give 0, a constant bit 1000,
        // and a fair bit about 500.
        repeats += bit == previous;
        previous = bit;
    }
    EXPECT_GT(repeats, 400);
    EXPECT_LT(repeats, 600);
}

TEST(Random, SeedRestartsTheSequence) {
    SeedRandom(99);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random());
    SeedRandom(99);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random(), first[i]) << i;
    SeedRandom(100);
    int same = 0;
    for (int i = 0; i < 20; ++i)
        same += Random() == first[i];
    // Two different seeds may agree by chance in a place or two, so a few equal draws are
    // tolerated.
    EXPECT_LT(same, 3);
}

TEST(Random, RandomUnitCoversBothEnds) {
    SeedRandom(SeedGiving(kRandomMax));
    EXPECT_EQ(RandomUnit(), 1.0f);
    SeedRandom(SeedGiving(0));
    EXPECT_EQ(RandomUnit(), 0.0f);
}

TEST(Random, RandomIndexNeverReachesN) {
    // The draw that makes RandomUnit() exactly 1 gives the last index.
    const uint32_t topSeed = SeedGiving(kRandomMax);
    // The same seed is set before each call, so both see the same largest draw: scaling the unit
    // value gives 10, one past the end, while RandomIndex gives 9.
    SeedRandom(topSeed);
    EXPECT_EQ(int(RandomUnit() * 10), 10);  // what callers must not do
    SeedRandom(topSeed);
    EXPECT_EQ(RandomIndex(10), 9);

    struct Case {
        int n;
        int draws;
    };
    // The sizes step across 32767, 32768 and 32769 to catch a change of method at that border, and
    // INT_MAX catches overflow in the scaling.
    const Case kCases[] = {{1, 1000},       {2, 20000},       {3, 30000},
                           {7, 70000},      {32767, 200000},  {32768, 200000},
                           {32769, 200000}, {100000, 200000}, {INT_MAX, 200000}};
    SeedRandom(2024);
    for (const auto& c : kCases) {
        // Hits are tallied only for small ranges. For the others the vector stays empty, as one
        // counter per index would take gigabytes for INT_MAX.
        std::vector<int> seen(c.n <= 100 ? c.n : 0, 0);
        int high = 0;
        for (int i = 0; i < c.draws; ++i) {
            int index = RandomIndex(c.n);
            ASSERT_GE(index, 0) << c.n;
            ASSERT_LT(index, c.n) << c.n;
            high = std::max(high, index);
            if (!seen.empty())
                ++seen[index];
        }
        for (int i = 0; i < int(seen.size()); ++i)
            EXPECT_GT(seen[i], 0) << c.n << " never gave " << i;
        // Large ranges are reached at their top too, not cut at 32767.
        EXPECT_GT(double(high), c.n * 0.99 - 1) << c.n;
    }
}

TEST(Random, RandomIndexOfNothingIsZero) {
    EXPECT_EQ(RandomIndex(0), 0);
    EXPECT_EQ(RandomIndex(-5), 0);
    EXPECT_EQ(RandomIndex(INT_MIN), 0);
}

TEST(Random, ThreadsShareOneSequenceWithoutLosingDraws) {
    const int kThreads = 4, kPerThread = 20000;
    SeedRandom(31337);
    // One thread draws the reference first, exactly as many values as the four threads will draw
    // together.
    std::vector<int> expected(kThreads * kPerThread);
    for (int& r : expected)
        r = Random();

    SeedRandom(31337);
    // The outer vector gets its full size before any thread starts, and each thread appends only
    // to its own entry, so the test needs no lock of its own.
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kPerThread; ++i)
                drawn[t].push_back(Random());
        });
    for (auto& thread : threads)
        thread.join();
    // Each state step is taken by exactly one caller, so together the
    // threads drew the same values as one thread would have.
    std::vector<int> all;
    for (const auto& d : drawn)
        all.insert(all.end(), d.begin(), d.end());
    // Which thread gets which value depends on scheduling, so only the sorted collections can be
    // compared. Sorting keeps duplicates, so a step taken twice or skipped would still show.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}
