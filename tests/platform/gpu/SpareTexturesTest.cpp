// The list of released textures kept for reuse: only a texture of the very
// size is handed out, the newest first, and the oldest go once the kept
// bytes pass the limit.

#include "platform/gpu/SpareTextures.h"

#include <gtest/gtest.h>

TEST(SpareTexturesTest, HandsOutOnlyTheSameSizeNewestFirst) {
    cSpareTextures spares(1u << 20);
    EXPECT_TRUE(spares.Keep(1, 64, 32).empty());
    EXPECT_TRUE(spares.Keep(2, 32, 64).empty());
    EXPECT_TRUE(spares.Keep(3, 64, 32).empty());
    EXPECT_EQ(spares.GetBytes(), 3u * 64 * 32 * 4);

    EXPECT_EQ(spares.Take(64, 64), 0u) << "no texture of that size";
    EXPECT_EQ(spares.Take(64, 32), 3u);
    EXPECT_EQ(spares.Take(64, 32), 1u);
    EXPECT_EQ(spares.Take(64, 32), 0u) << "each name goes out once";
    EXPECT_EQ(spares.Take(32, 64), 2u) << "width and height are not swapped";
    EXPECT_EQ(spares.GetCount(), 0u);
    EXPECT_EQ(spares.GetBytes(), 0u);
}

TEST(SpareTexturesTest, TheOldestGoPastTheLimitAndTooLargeAreNotKept) {
    const size_t quarter = 64 * 64 * 4;
    cSpareTextures spares(quarter * 4);
    for (uint32_t name = 1; name <= 4; ++name)
        EXPECT_TRUE(spares.Keep(name, 64, 64).empty());
    EXPECT_EQ(spares.Keep(5, 64, 128), (std::vector<uint32_t>{1, 2})) << "two quarters make room for a half";
    EXPECT_EQ(spares.GetBytes(), quarter * 4);
    EXPECT_EQ(spares.Keep(6, 256, 256), std::vector<uint32_t>{6}) << "larger than the limit on its own";
    EXPECT_EQ(spares.Keep(0, 64, 64), std::vector<uint32_t>{}) << "no name, nothing to keep or delete";

    std::vector<uint32_t> all = spares.TakeAll();
    EXPECT_EQ(all, (std::vector<uint32_t>{3, 4, 5}));
    EXPECT_EQ(spares.GetCount(), 0u);
    EXPECT_EQ(spares.Take(64, 64), 0u);
}
