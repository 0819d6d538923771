// The number reader's two behaviours, case by case: what the strict parse
// refuses, and what the lenient read gives where atoi/atof would be
// undefined, infinite or a surprise.

#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <limits>

namespace {

// The lenient float read stops at this value, with the number's sign, where the text is too large
// for a float.
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr int kKept = 99;  // what a refused parse must leave in place

TEST(NumberText, WholeTextOrNothing) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // The limits are tested on both sides: 2147483647 is taken and 2147483648 refused. Leading
    // zeros and a minus are accepted, but a plus sign, a space at either end or any trailing
    // character refuses the whole text.
    const Case kInts[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-7", true, -7},
        {"007", true, 7},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"5x", false, 0},
        {"1.0", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
    };
    for (const Case& c : kInts) {
        int value = kKept;
        EXPECT_EQ(ParseWholeNumber(c.text, value), c.ok) << c.text;
        // A refused parse must leave the target untouched, not set it to zero, so a caller can
        // keep a default there. No accepted case expects 99, so the two outcomes cannot be
        // confused.
        EXPECT_EQ(value, c.ok ? c.value : kKept) << c.text;
    }

    struct UnsignedCase {
        const char* text;
        eNumberBase base;
        bool ok;
        uint32_t value;
    };
    // A minus sign is refused for an unsigned target; -1 does not wrap round to 4294967295. The
    // base decides whether "ff" is a number, and hex digits are taken in either case.
    const UnsignedCase kUnsigned[] = {
        {"4294967295", eNumberBase::Decimal, true, 4294967295u},
        {"4294967296", eNumberBase::Decimal, false, 0},
        {"-1", eNumberBase::Decimal, false, 0},
        {"ff", eNumberBase::Decimal, false, 0},
        {"ff", eNumberBase::Hexadecimal, true, 255},
        {"10FFFF", eNumberBase::Hexadecimal, true, 0x10FFFF},
        {"0xff", eNumberBase::Hexadecimal, false, 0},  // the prefix is the format's to strip
        {"fg", eNumberBase::Hexadecimal, false, 0},
        {"", eNumberBase::Hexadecimal, false, 0},
    };
    for (const UnsignedCase& c : kUnsigned) {
        uint32_t value = kKept;
        EXPECT_EQ(ParseWholeNumber(c.text, value, c.base), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : kKept) << c.text;
    }

    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    };
    // The point may lack digits on one side but not on both. 1e39 is refused because the largest
    // float is about 3.4e38. The words inf and nan, hex floats and a decimal comma are refused
    // too. Negative zero compares equal to zero, so its sign is not checked.
    const FloatCase kFloats[] = {
        {"0.5", true, 0.5f},    {".5", true, 0.5f}, {"5.", true, 5.0f},    {"-1.5e2", true, -150.0f},
        {"1E3", true, 1000.0f}, {"-0", true, 0.0f}, {"1e38", true, 1e38f}, {"1e39", false, 0},
        {"inf", false, 0},      {"-inf", false, 0}, {"nan", false, 0},     {"0x1p3", false, 0},
        {"1,5", false, 0},      {"+1", false, 0},   {" 1", false, 0},      {"1 ", false, 0},
        {"1e", false, 0},       {".", false, 0},    {"", false, 0},
    };
    for (const FloatCase& c : kFloats) {
        float value = kKept;
        EXPECT_EQ(ParseWholeNumber(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : float(kKept)) << c.text;
    }
    // The range is the target's: too large for a float, fine for a double.
    double wide = 0;
    EXPECT_TRUE(ParseWholeNumber("1e39", wide));
    EXPECT_EQ(wide, 1e39);
}

TEST(NumberText, LeadingNumberAsTheCLibraryReadsIt) {
    struct Case {
        const char* text;
        int64_t value;
        size_t length;
    };
    // The length counts everything consumed, with leading white space and sign: "  -3x" uses 4
    // characters. It is 0 when no digit was found, even after spaces or a sign, which separates
    // "abc" (value 0, length 0) from "0x10" (value 0, length 1). Digits beyond the int range are
    // still consumed while the value stays at the limit.
    const Case kInts[] = {
        {"12", 12, 2},
        {"  -3x", -3, 4},
        {"\t\n\v\f\r+7", 7, 7},
        {"007", 7, 3},
        {"1.9", 1, 1},
        {"0x10", 0, 1},
        {"abc", 0, 0},
        {"", 0, 0},
        {"  ", 0, 0},
        {"-", 0, 0},
        {"+-5", 0, 0},
        {"- 5", 0, 0},
        {"99999999999", INT_MAX, 11},
        {"-99999999999", INT_MIN, 12},
    };
    for (const Case& c : kInts) {
        // 1234 is no expected length, so the check also proves the length is written when nothing
        // was read.
        size_t length = 1234;
        EXPECT_EQ(ReadLeadingInt(c.text, &length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }

    // The first value fits 64 bits and comes back whole, where ReadLeadingInt stops at INT_MAX.
    // The next two sit on the upper limit and one past it, with the same result.
    const Case kWide[] = {
        {"99999999999", 99999999999, 11},
        {"9223372036854775807", INT64_MAX, 19},
        {"9223372036854775808", INT64_MAX, 19},
        {"-9223372036854775809z", INT64_MIN, 20},
    };
    for (const Case& c : kWide) {
        size_t length = 1234;
        EXPECT_EQ(ReadLeadingInt64(c.text, &length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }

    struct FloatCase {
        const char* text;
        float value;
        size_t length;
    };
    // An exponent without digits is not part of the number, so "1e+" consumes only the 1. Range is
    // judged on the complete number: 0.001e42 is 1e39 and is held at the largest float, while
    // 1000e-50 is 1e-47 and becomes 0. The 20-digit exponents would overflow an int, yet must
    // still lead to the limit or to zero and be consumed whole.
    const FloatCase kFloats[] = {
        {"0.5", 0.5f, 3},
        {" -1.5e2x", -150.0f, 7},
        {"+.25", 0.25f, 4},
        {"5.", 5.0f, 2},
        {"1e", 1.0f, 1},
        {"1e+", 1.0f, 1},
        {"1,5", 1.0f, 1},
        {"2 3", 2.0f, 1},
        {".", 0.0f, 0},
        {"-.x", 0.0f, 0},
        {"+-1", 0.0f, 0},
        {"", 0.0f, 0},
        {"inf", 0.0f, 0},
        {"-nan", 0.0f, 0},
        {"0x10", 0.0f, 1},
        {"1e39", kFloatMax, 4},
        {"-1e39", -kFloatMax, 5},
        {"0.001e42", kFloatMax, 8},
        {"1e-50", 0.0f, 5},
        {"1000e-50", 0.0f, 8},
        {"1e99999999999999999999", kFloatMax, 22},
        {"1e-99999999999999999999", 0.0f, 23},
    };
    for (const FloatCase& c : kFloats) {
        size_t length = 1234;
        EXPECT_EQ(ReadLeadingFloat(c.text, &length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }

    // "%f %f %f": the first missing number ends the list; the rest stay.
    struct ListCase {
        const char* text;
        int read;
        size_t length;
        std::array<float, 3> values;
    };
    // In the second case 4 and -50 are read and the x ends the list, so 7 characters are used and
    // the third value keeps its -1. A comma does not separate numbers, and a fourth number is left
    // unread because only three were asked for.
    const ListCase kLists[] = {
        {"1 2 3", 3, 5, {1, 2, 3}}, {" 4\t-5e1x 6", 2, 7, {4, -50, -1}},
        {"7,8", 1, 1, {7, -1, -1}}, {"1 2 3 4", 3, 5, {1, 2, 3}},
        {"", 0, 0, {-1, -1, -1}},   {"x 1", 0, 0, {-1, -1, -1}},
    };
    for (const ListCase& c : kLists) {
        // No case reads a -1 from its text, so a -1 left in the array marks an entry that was not
        // written.
        std::array<float, 3> values = {-1, -1, -1};
        size_t length = 1234;
        EXPECT_EQ(ReadLeadingFloats(c.text, values.data(), 3, &length), c.read) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
    }
}

}  // namespace
