// What the click puzzles share: the lookup of numbered parts (sets as long as
// every prefix's run, found at any depth, none without a root), and the
// saved-text reader and writer (the solved mark, the bound on the fields
// kept, numbers refused outside their range, each refusal logged, and the
// writer's text read back).

#include "game/puzzles/ClickPuzzle.h"

#include "engine/scene/GameObject.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ClickPuzzleParts, NumberedSetsEndAtTheFirstNumberOneOfThemLacks) {
    cGameObject root("root", nullptr);
    auto* a1 = new cGameObject("a1", &root);
    auto* b1 = new cGameObject("b1", &root);
    auto* a2 = new cGameObject("a2", a1);  // a descendant counts too
    auto* b2 = new cGameObject("b2", &root);
    new cGameObject("a3", &root);
    new cGameObject("a4", &root);
    new cGameObject("b4", &root);  // after the gap at 3: not reached

    using tSets = std::vector<std::vector<cGameObject*>>;
    EXPECT_EQ(FindNumberedParts(&root, {"a", "b"}), (tSets{{a1, b1}, {a2, b2}}));
    EXPECT_EQ(FindNumberedParts(&root, {"b", "a"}), (tSets{{b1, a1}, {b2, a2}}));
    EXPECT_EQ(FindNumberedParts(&root, {"a", "c"}), tSets{});
    EXPECT_EQ(FindNumberedParts(&root, {}), tSets{});
    EXPECT_EQ(FindNumberedParts(nullptr, {"a"}), tSets{});
}

std::string Joined(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& field : fields)
        out += "[" + field + "]";
    return out;
}

TEST(ClickPuzzleSavedText, TheReaderMarksSolvedAndKeepsAtMostItsFields) {
    const struct {
        const char* text;
        size_t most;
        bool solved;
        const char* fields;
        int warnings;
    } kCases[] = {
        {"", 3, false, "", 0},
        {"1,0,2,", 3, false, "[1][0][2]", 0},
        {"*,1,0,", 3, true, "[1][0]", 0},
        {"*", 3, true, "", 0},
        {",,1,,2", 3, false, "[1][2]", 0},
        {"1,2,3,4,5,", 3, false, "[1][2][3]", 1},
        {"*,1,2,3,4,", 2, true, "[1][2]", 1},
        // Only a whole first field "*" marks it solved.
        {"*x,1,", 3, false, "[*x][1]", 0},
        {",*,1,", 3, true, "[1]", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        cLogCapture log;
        const sSavedFields saved = ReadSavedFields("bench", c.text, c.most);
        EXPECT_EQ(saved.solved, c.solved);
        EXPECT_EQ(Joined(saved.fields), c.fields);
        EXPECT_EQ(log.CountLines("bench: saved state"), c.warnings);
    }
}

TEST(ClickPuzzleSavedText, ANumberOutsideItsRangeIsRefusedAndLogged) {
    const struct {
        const char* field;
        bool taken;
        int value;
    } kCases[] = {
        {"0", true, 0},   {"2", true, 2},  {"-2", true, -2}, {"3", false, 7},
        {"-3", false, 7}, {"x", false, 7}, {"1x", false, 7}, {"", false, 7},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.field);
        cLogCapture log;
        int value = 7;
        EXPECT_EQ(ReadSavedNumber("bench", c.field, -2, 2, value), c.taken);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(log.CountLines("bench: saved value"), c.taken ? 0 : 1);
    }
}

TEST(ClickPuzzleSavedText, TheWritersTextReadsBack) {
    EXPECT_EQ(WriteSavedFields(false, {}), "");
    EXPECT_EQ(WriteSavedFields(true, {}), "*,");
    const std::string text = WriteSavedFields(true, {4, -25, 0});
    EXPECT_EQ(text, "*,4,-25,0,");
    const sSavedFields saved = ReadSavedFields("bench", text, 3);
    EXPECT_TRUE(saved.solved);
    EXPECT_EQ(Joined(saved.fields), "[4][-25][0]");
}

}  // namespace
