#include "core/FunctionRef.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Apply(cFunctionRef<int(int)> function, int value) {
    return function(value);
}

void CallTwice(cFunctionRef<void(std::string&)> function, std::string& text) {
    function(text);
    function(text);
}

// The reference calls the caller's own callable, so state the callable
// changes is the caller's, not a copy's.
TEST(FunctionRefTest, CallsTheCallersCallableNotACopy) {
    int calls = 0;
    auto counting = [&calls, total = 0](int value) mutable {
        ++calls;
        return total += value;
    };
    EXPECT_EQ(Apply(counting, 3), 3);
    EXPECT_EQ(Apply(counting, 4), 7);
    EXPECT_EQ(calls, 2);
}

// A reference parameter reaches the callable as that reference; a result
// the signature has no room for is dropped.
TEST(FunctionRefTest, PassesReferencesThroughAndDropsAnUnwantedResult) {
    std::string text;
    CallTwice([](std::string& out) { return out += "ab"; }, text);
    EXPECT_EQ(text, "abab");
}

}  // namespace
