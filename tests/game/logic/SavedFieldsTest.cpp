// The bounded reader and writer of the puzzles' saved texts: the solved
// mark, the bound on the fields kept, numbers refused outside their range,
// each refusal logged, the other layouts (another separator, a character a
// field), the writer's text read back, and one function that walks a
// record's fields both ways.

#include "game/logic/SavedFields.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& field : fields)
        out += "[" + field + "]";
    return out;
}

TEST(SavedFields, TheReaderMarksSolvedAndKeepsAtMostItsFields) {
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

TEST(SavedFields, ANumberOutsideItsRangeIsRefusedAndLogged) {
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

TEST(SavedFields, TheWritersTextReadsBack) {
    EXPECT_EQ(WriteSavedFields(false, {}), "");
    EXPECT_EQ(WriteSavedFields(true, {}), "*,");
    const std::string text = WriteSavedFields(true, {4, -25, 0});
    EXPECT_EQ(text, "*,4,-25,0,");
    const sSavedFields saved = ReadSavedFields("bench", text, 3);
    EXPECT_TRUE(saved.solved);
    EXPECT_EQ(Joined(saved.fields), "[4][-25][0]");
}

TEST(SavedFields, OtherSeparatorsAndCharactersMarkNothingSolved) {
    const struct {
        const char* text;
        char separator;  // 0: one character a field
        size_t most;
        const char* fields;
        int warnings;
    } kCases[] = {
        {"", ' ', 2, "", 0},
        {"1 2", ' ', 2, "[1][2]", 0},
        {"* 1  2 ", ' ', 3, "[*][1][2]", 0},
        {"1 2 3", ' ', 2, "[1][2]", 1},
        {"V:0.5:1.0:", ':', 3, "[V][0.5][1.0]", 0},
        {"*-*", 0, 3, "[*][-][*]", 0},
        {"62999", 0, 2, "[6][2]", 1},
        {"", 0, 2, "", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        cLogCapture log;
        const sSavedFields saved = c.separator ? ReadSavedList("bench", c.text, c.most, c.separator)
                                               : ReadSavedCharacters("bench", c.text, c.most);
        EXPECT_FALSE(saved.solved);
        EXPECT_EQ(Joined(saved.fields), c.fields);
        EXPECT_EQ(saved.cut, c.warnings > 0);
        EXPECT_EQ(log.CountLines("bench: saved state"), c.warnings);
    }
}

// A record whose one function walks its fields both ways, as a puzzle's
// SyncState does; `applied` counts the fields the reader handed it.
struct sBenchRecord {
    bool solved = false;
    int level = 2;
    bool on = true;
    int applied = 0;

    void Sync(cSavedFieldsSync& state) {
        state.Solved(solved);
        if (state.Number(level, 0, 5))
            ++applied;
        if (state.Flag(on))
            ++applied;
    }
};

TEST(SavedFields, OneFunctionWritesTheFieldsAndReadsThemBack) {
    const struct {
        sBenchRecord record;
        const char* text;
    } kWritten[] = {
        {{true, 4, true}, "*,4,1,"},
        {{false, 0, false}, "0,0,"},
    };
    for (auto c : kWritten) {
        cSavedFieldsSync writer;
        c.record.Sync(writer);
        EXPECT_FALSE(writer.IsReading());
        EXPECT_EQ(writer.Text(), c.text);
        EXPECT_EQ(c.record.applied, 0) << "writing applies nothing";
    }

    const struct {
        const char* text;
        bool solved;
        int level;
        bool on;
        int applied;
        int warnings;
    } kRead[] = {
        {"*,4,1,", true, 4, true, 2, 0},   {"", false, 2, true, 0, 0},
        {"9,1,", false, 2, true, 1, 1},  // out of range: the level stays
        {"3", false, 3, true, 1, 0},     // past the last field nothing is taken
        {"3,0,7,", false, 3, false, 2, 1}, {"3,x", false, 3, false, 2, 0},  // a switch is on only at "1"
    };
    for (const auto& c : kRead) {
        SCOPED_TRACE(c.text);
        cLogCapture log;
        sBenchRecord record;
        cSavedFieldsSync reader("bench", c.text, 2);
        EXPECT_TRUE(reader.IsReading());
        record.Sync(reader);
        EXPECT_EQ(record.solved, c.solved);
        EXPECT_EQ(record.level, c.level);
        EXPECT_EQ(record.on, c.on);
        EXPECT_EQ(record.applied, c.applied);
        EXPECT_EQ(log.CountLines("bench: saved"), c.warnings);
    }
}

}  // namespace
