/*
 * Turns random fractions, text and flags into game values; a NaN bound fails RandomFloat's test
 * and yields low.
 */
#include "game/state/ValueHelpers.h"

#include "core/NumberText.h"
#include "core/Random.h"

float RandomFloat(float low, float high) {
    if (!(low < high))
        return low;
    return low + RandomUnit() * (high - low);
}

float StringToFloat(std::string_view text) {
    return ReadLeadingFloat(text);
}

const char* BoolToString(bool flag) {
    return flag ? "true" : "false";
}
