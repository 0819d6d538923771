/*
 * Pins down the value helpers with tables: which ranges make RandomFloat use up a number, and what
 * StringToFloat makes of blanks, signs, exponents and text without a number.
 */
#include "game/state/ValueHelpers.h"

#include "core/Random.h"

#include <gtest/gtest.h>

TEST(ValueHelpers, RandomFloatDrawsOnlyForAnOpenRange) {
    struct Case {
        float low, high;
        bool draws;
    };
    const Case kCases[] = {{2, 2, false}, {3, 1, false}, {-10, 10, true}, {0, 1, true}};
    for (const auto& c : kCases) {
        SeedRandom(1234);
        // Seeding twice with the same value makes this the number RandomFloat will take, or the
        // one still to come if it took none.
        int firstDraw = Random();
        SeedRandom(1234);
        float value = RandomFloat(c.low, c.high);
        if (c.draws) {
            // For -10 to 10, a draw of 0 gives -10 and one of 32767 gives 10.
            EXPECT_FLOAT_EQ(value, c.low + firstDraw / 32767.0f * (c.high - c.low))
                << c.low << ".." << c.high;
        } else {
            EXPECT_EQ(value, c.low);
            EXPECT_EQ(Random(), firstDraw) << "a number was drawn for " << c.low << ".." << c.high;
        }
    }
}

TEST(ValueHelpers, StringToFloatReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        float value;
    };
    const Case kCases[] = {{"1.5", 1.5f}, {"  -2x", -2.0f}, {"1e2", 100.0f},
                           {"abc", 0.0f}, {"", 0.0f},       {".25", 0.25f}};
    for (const auto& c : kCases)
        EXPECT_FLOAT_EQ(StringToFloat(c.text), c.value) << '"' << c.text << '"';
    EXPECT_STREQ(BoolToString(true), "true");
    EXPECT_STREQ(BoolToString(false), "false");
}
