/*
 * Checks the colour conversion tables at the ends of their ranges, and the clamp just inside and
 * outside 0 to 255.
 */
#include "engine/video/ColourTables.h"

#include <gtest/gtest.h>

TEST(ColourTables, EdgeValues) {
    BuildConversionTables();
    const sConversionTables& t = GetConversionTables();
    struct Case {
        const int32_t* table;
        int index;
        int expected;
    };
    // Luma fits 1.164 * (index - 16) rounded down: 235 gives 254.9, so 254, and 0 gives -18.6, so
    // -19.
    const Case cases[] = {
        {t.luma, 16, 0},  {t.luma, 235, 254}, {t.luma, 255, 278}, {t.luma, 0, -19},
        {t.redV, 128, 0}, {t.redV, 255, 202}, {t.redV, 0, -205},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table[c.index], c.expected) << c.index;
    EXPECT_EQ(t.alpha[16], 0);
    EXPECT_EQ(t.alpha[234], 253);
    EXPECT_EQ(t.alpha[235], 255);
    EXPECT_EQ(t.alpha[255], 255);
    EXPECT_EQ(t.Clamp(-1), 0);
    EXPECT_EQ(t.Clamp(0), 0);
    EXPECT_EQ(t.Clamp(255), 255);
    EXPECT_EQ(t.Clamp(256), 255);
    EXPECT_EQ(t.Clamp(-32768), 0);
}
