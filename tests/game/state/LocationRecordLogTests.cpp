/*
 * Checks the command log of a location record and the queries beside it. Tests push commands from
 * tables or through the Add calls, then compare the log, turned into text by Describe, with an
 * expected line. The log is the shared state: appending may compact it, the flag queries go by its
 * newest matching entry, and ApplyCommand carries out a single command on an object found by path.
 * The other tests cover path lookup, variables, events and spirit counters.
 */
#include "game/state/LocationRecord.h"

#include "tests/game/state/RecordTestScene.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using C = eRecordCode;

// One log entry for the tables. A null argument is absent, while an empty text is an argument that
// is present but empty; compaction treats the two alike, Describe prints them differently.
struct sEntry {
    eRecordCode code;
    const char* path;
    const char* first;
    const char* second;
};

cRecordCommand Make(const sEntry& e) {
    cRecordCommand command;
    command.m_code = e.code;
    command.m_object = e.path;
    if (e.first)
        command.m_arguments.push_back(e.first);
    if (e.second)
        command.m_arguments.push_back(e.second);
    return command;
}

// Prints the code number, the path and each argument behind a comma, with a space after each
// command. A lone trailing comma therefore marks an empty argument, as opposed to none.
std::string Describe(const std::vector<cRecordCommand>& commands) {
    std::string text;
    for (const cRecordCommand& command : commands) {
        text += std::to_string(static_cast<int>(command.m_code)) + ":" + command.m_object;
        for (const std::string& argument : command.m_arguments)
            text += "," + argument;
        text += " ";
    }
    return text;
}

TEST(LocationRecordLog, CompactionKeepsOnlyWhatANewerEntryDoesNotOverride) {
    struct sCase {
        const char* name;
        std::vector<sEntry> log;
        const char* expected;
    };
    // What counts as the same entry depends on the code: Alpha, Colour, ClickEnable and None go by
    // object alone, Visible, Play and Loop by object and first argument, and Pause is not
    // compacted. The newest entry stays at its own place, so idle, walk, idle leaves walk, idle.
    // The second Loop argument is not compared, so idle with 0 replaces idle with 1.
    const sCase kCases[] = {
        {"visible flags keep the newest of each value",
         {{C::Visible, "a", "true", nullptr},
          {C::Visible, "a", "false", nullptr},
          {C::Visible, "a", "true", nullptr}},
         "6:a,false 6:a,true "},
        {"alpha keeps the newest",
         {{C::Alpha, "a", "0.5", nullptr}, {C::Alpha, "a", "1", nullptr}},
         "4:a,1 "},
        {"alpha of other objects stays",
         {{C::Alpha, "a", "0.5", nullptr}, {C::Alpha, "b", "1", nullptr}, {C::Alpha, "a.b", "1", nullptr}},
         "4:a,0.5 4:b,1 4:a.b,1 "},
        {"pauses never compact",
         {{C::Pause, "a", "idle", nullptr},
          {C::Pause, "a", "idle", nullptr},
          {C::Pause, "a", nullptr, nullptr}},
         "1:a,idle 1:a,idle 1:a "},
        {"play keeps the newest per animation",
         {{C::Play, "a", "idle", nullptr}, {C::Play, "a", "walk", nullptr}, {C::Play, "a", "idle", nullptr}},
         "0:a,walk 0:a,idle "},
        {"loop keeps the newest per animation",
         {{C::Loop, "a", "idle", "1"}, {C::Loop, "a", "walk", "1"}, {C::Loop, "a", "idle", "0"}},
         "2:a,walk,1 2:a,idle,0 "},
        {"colour, click enable and none keep the newest",
         {{C::Colour, "a", "1 0 0 0", nullptr},
          {C::ClickEnable, "a", "true", nullptr},
          {C::None, "a", nullptr, nullptr},
          {C::Colour, "a", "1 1 1 1", nullptr},
          {C::ClickEnable, "a", "false", nullptr},
          {C::None, "a", "x", nullptr}},
         "5:a,1 1 1 1 7:a,false 3:a,x "},
        {"different codes for one object stay",
         {{C::Play, "a", "idle", nullptr}, {C::Loop, "a", "idle", "1"}, {C::Alpha, "a", "0", nullptr}},
         "0:a,idle 2:a,idle,1 4:a,0 "},
        {"a missing argument is the empty text",
         {{C::Visible, "a", nullptr, nullptr},
          {C::Visible, "a", "", nullptr},
          {C::Visible, "a", "true", nullptr}},
         "6:a, 6:a,true "},
        {"the root path is a path like any other",
         {{C::Alpha, "", "0", nullptr}, {C::Alpha, "a", "0", nullptr}, {C::Alpha, "", "1", nullptr}},
         "4:a,0 4:,1 "},
    };
    for (const sCase& c : kCases) {
        // Commands are pushed straight into the list, because AddCommand may compact on its own
        // before the whole log is in place.
        LocationFormProfile record;
        for (const sEntry& e : c.log)
            record.m_commands.push_back(Make(e));
        record.CompactCommands();
        EXPECT_EQ(Describe(record.m_commands), c.expected) << c.name;
    }
}

TEST(LocationRecordLog, CompactsWhenTheLogHasDoubledSinceTheLastMark) {
    struct sCase {
        uint32_t mark;
        size_t before;  // pause entries already in the log
        bool compacts;
    };
    // Doubled in 32 bits, 0x80000000 would become 0, and the 101 entries of the last row would
    // seem too many.
    const sCase kCases[] = {
        {0, 0, true},     // the first command after creation
        {10, 19, false},  // the 20th entry is not more than twice the mark
        {10, 20, true},   // the 21st is
        {10, 5, false},  {3, 6, true}, {0x80000000u, 100, false},  // twice the mark does not wrap around
    };
    for (const sCase& c : kCases) {
        LocationFormProfile record;
        record.m_compactedSize = c.mark;
        // Two alpha commands for one object: a compaction is seen by the
        // older one going.
        record.m_commands.push_back(Make({C::Alpha, "a", "0", nullptr}));
        // Pauses survive compaction, so they pad the log to the wanted size; the loop starts at 1
        // because the alpha command is already there.
        for (size_t i = 1; i < c.before; ++i)
            record.m_commands.push_back(Make({C::Pause, "p", nullptr, nullptr}));
        if (c.before == 0)
            record.m_commands.clear();
        record.AddCommand(C::Alpha, "a", "1");
        // A compaction drops just the older alpha: with 20 entries before, the append makes 21 and
        // 20 remain. In the row that starts empty there is nothing older to drop, so one entry
        // stays.
        const size_t expectedSize = c.compacts && c.before > 0 ? c.before : c.before + 1;
        EXPECT_EQ(record.m_commands.size(), expectedSize) << c.mark << " " << c.before;
        EXPECT_EQ(record.m_compactedSize, c.compacts ? expectedSize : c.mark) << c.mark << " " << c.before;
    }
}

TEST(LocationRecordLog, ReportsALogThatStaysLongAfterCompaction) {
    cLogCapture log;
    LocationFormProfile record;
    for (int i = 0; i < 1023; ++i)
        record.AddCommand(C::Pause, "object" + std::to_string(i % 7));
    // Compactions ran at 1, 3, 7, ... 1023 entries; only the last one is
    // above the limit, and nothing was dropped.
    EXPECT_EQ(record.m_commands.size(), 1023u);
    // With nothing dropped, the mark goes from m to 2m + 1 each time. The last append compacts
    // because 1023 is more than 2 * 511 = 1022.
    EXPECT_EQ(record.m_compactedSize, 1023u);
    EXPECT_TRUE(log.Contains("commands count 1023 in location "));
    EXPECT_FALSE(log.Contains("commands count 511"));
}

TEST(LocationRecordLog, ArgumentsFollowTheFirstText) {
    struct sCase {
        const char* first;
        const char* second;
        std::vector<std::string> expected;
    };
    // The second text counts only behind a non-empty first one; an empty first drops both.
    const sCase kCases[] = {
        {"", "", {}},
        {"", "x", {}},
        {"a", "", {"a"}},
        {"a", "b", {"a", "b"}},
    };
    for (const sCase& c : kCases) {
        LocationFormProfile record;
        record.m_time = 2.5f;
        record.AddCommand(C::Loop, "obj", c.first, c.second);
        ASSERT_EQ(record.m_commands.size(), 1u);
        EXPECT_EQ(record.m_commands[0].m_arguments, c.expected) << c.first << "|" << c.second;
        EXPECT_EQ(record.m_commands[0].m_time, 2.5f);
    }
    LocationFormProfile record;
    record.AddFloatCommand(C::Alpha, "a", 0.25f);
    record.AddBoolCommand(C::Visible, "b", false);
    // Numbers are logged as fixed text with six decimals, flags as true or false.
    EXPECT_EQ(Describe(record.m_commands), "4:a,0.250000 6:b,false ");
}

TEST(LocationRecordLog, ColourAndAlphaTextsAreReadAsTheOldFormatsDid) {
    struct sCase {
        eRecordCode code;
        const char* text;  // nullptr: no argument
        float r, g, b, a;
    };
    // The object starts at (0.2, 0.3, 0.4, 0.6).
    const sCase kCases[] = {
        {C::Colour, "0 0.5 0.5 0.5", 0.5f, 0.5f, 0.5f, 0.6f},
        {C::Colour, "1 0.25 0.5 0.75 9", 0.25f, 0.5f, 0.75f, 0.6f},
        {C::Colour, "0.2 0.1", 0.1f, 1.0f, 1.0f, 0.6f},
        {C::Colour, "", 1.0f, 1.0f, 1.0f, 0.6f},
        {C::Colour, "x 0 0 0", 1.0f, 1.0f, 1.0f, 0.6f},
        {C::Colour, "  1\t0 1e-1 -0.5", 0.0f, 0.1f, -0.5f, 0.6f},
        {C::Alpha, "0.250000", 0.2f, 0.3f, 0.4f, 0.25f},
        {C::Alpha, nullptr, 0.2f, 0.3f, 0.4f, 0.6f},
        {C::Alpha, "abc", 0.2f, 0.3f, 0.4f, 0.0f},
        {C::Alpha, "0.5x", 0.2f, 0.3f, 0.4f, 0.5f},
    };
    for (const sCase& c : kCases) {
        sRecordScene scene;
        scene.door->GetTransform().SetColor(0.2f, 0.3f, 0.4f, 0.6f);
        LocationFormProfile record;
        record.Attach(nullptr, scene.root.get());
        record.ApplyCommand(Make({c.code, "house.front.door", c.text, nullptr}));
        const cColor& colour = scene.door->GetTransform().GetLocalColor();
        const std::string what = c.text ? c.text : "(none)";
        EXPECT_FLOAT_EQ(colour.r, c.r) << what;
        EXPECT_FLOAT_EQ(colour.g, c.g) << what;
        EXPECT_FLOAT_EQ(colour.b, c.b) << what;
        EXPECT_FLOAT_EQ(colour.a, c.a) << what;
    }
}

TEST(LocationRecordLog, PathsFollowAliasesAndDirectChildrenOnly) {
    sRecordScene scene;
    LocationFormProfile record;
    record.m_objectAliases["door"] = "house.front.door";
    record.m_objectAliases["broken"] = "house.nothing";
    struct sCase {
        const char* path;
        cGameObject* expected;
    };
    // The first segment may be an alias, whose target takes its place before the walk goes on:
    // door.knob becomes house.front.door.knob. Each further segment must name a direct child, so
    // an empty segment finds nothing, and an alias to an unknown path gives null.
    const sCase kCases[] = {
        {"door", scene.door},
        {"door.knob", scene.knob},
        {"house.front", scene.front},
        {"house.front.door.knob", scene.knob},
        {"house.door", nullptr},  // a grandchild is no direct child
        {"knob", nullptr},
        {"", nullptr},
        {"house..front", nullptr},
        {"house.", nullptr},
        {"broken", nullptr},
        {"doorway", nullptr},  // an alias is the whole first segment
        {"lever", scene.lever},
    };
    for (const sCase& c : kCases)
        EXPECT_EQ(record.FindObject(c.path, scene.root.get()), c.expected) << c.path;
    EXPECT_EQ(record.FindObject("house", nullptr), nullptr);
}

TEST(LocationRecordLog, PathOfAnObjectIsItsNamesBelowTheRoot) {
    sRecordScene scene;
    struct sCase {
        cGameObject* root;
        cGameObject* object;
        bool found;
        const char* path;
    };
    // The root itself has an empty path and counts as found, so the return value, not the text,
    // tells it from an object outside the root.
    const sCase kCases[] = {
        {scene.root.get(), scene.knob, true, "house.front.door.knob"},
        {scene.root.get(), scene.root.get(), true, ""},
        {scene.house, scene.door, true, "front.door"},
        {scene.door, scene.house, false, ""},
        {scene.window, scene.knob, false, ""},
        {scene.root.get(), nullptr, false, ""},
        {nullptr, scene.knob, false, ""},
    };
    for (const sCase& c : kCases) {
        std::string path = "stale";
        EXPECT_EQ(GetPath(c.root, c.object, path), c.found) << c.path;
        EXPECT_EQ(path, c.path);
    }
}

TEST(LocationRecordLog, VariablesArePeekedWithoutBeingCreated) {
    LocationFormProfile record;
    record.m_variables["b"] = "2";
    record.m_variables["a"] = "1";
    record.m_variables["B"] = "3";
    EXPECT_EQ(record.PeekVariable("a"), "1");
    EXPECT_EQ(record.PeekVariable("missing"), "");
    // A lookup with the map's operator[] would have inserted the name, and asking alone would
    // change the record.
    EXPECT_EQ(record.m_variables.count("missing"), 0u);
    std::vector<std::string> names{"stale"};
    record.GetVariableNames(names);
    // Byte order puts the capital first, and the old contents of the vector are dropped.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b"}));
}

TEST(LocationRecordLog, TheNewestLoggedFlagDecides) {
    struct sCase {
        std::vector<sEntry> log;
        bool visible;
        bool clickable;
    };
    // Of the texts here, true and 1 count as set; TRUE, an absent argument or no entry at all read
    // as false. The path must match whole, so a.b and ab say nothing about a.
    const sCase kCases[] = {
        {{}, false, false},
        {{{C::Visible, "a", "true", nullptr}, {C::Visible, "a", "false", nullptr}}, false, false},
        {{{C::Visible, "a", "false", nullptr}, {C::Visible, "a", "1", nullptr}}, true, false},
        {{{C::Visible, "a", "TRUE", nullptr}}, false, false},
        {{{C::Visible, "a", nullptr, nullptr}}, false, false},
        {{{C::Visible, "a.b", "true", nullptr}, {C::ClickEnable, "ab", "true", nullptr}}, false, false},
        {{{C::ClickEnable, "a", "true", nullptr}, {C::Visible, "a", "true", nullptr}}, true, true},
        {{{C::ClickEnable, "a", "true", nullptr}, {C::ClickEnable, "a", "0", nullptr}}, false, false},
    };
    for (const sCase& c : kCases) {
        LocationFormProfile record;
        for (const sEntry& e : c.log)
            record.m_commands.push_back(Make(e));
        EXPECT_EQ(record.IsLoggedVisible("a"), c.visible) << Describe(record.m_commands);
        EXPECT_EQ(record.IsLoggedClickEnabled("a"), c.clickable) << Describe(record.m_commands);
    }
}

TEST(LocationRecordLog, EventsAreConsumedOnce) {
    LocationFormProfile record;
    record.AddEvent("bell");
    EXPECT_TRUE(record.HasEvent("bell"));
    record.RemoveEvent("bell");
    EXPECT_FALSE(record.HasEvent("bell"));
}

TEST(LocationRecordLog, SpiritCountersNeverGoNegativeAndCompareSigned) {
    struct sStep {
        const char* name;
        int32_t delta;
        const char* expected;  // name=count list after the step
    };
    const sStep kSteps[] = {
        {"owl", 3, "owl=3 "},         {"fox", -1, "owl=3 "},  // a new counter must not start negative
        {"fox", 0, "owl=3 "},         {"fox", 2, "owl=3 fox=2 "},
        {"owl", -4, "owl=3 fox=2 "},                          // would go below zero
        {"owl", -1, "owl=2 fox=2 "},  {"owl", -2, "fox=2 "},  // reaching zero removes the counter
        {"fox", INT32_MAX, "fox=2 "}, {"owl", 1, "fox=2 owl=1 "},
    };
    LocationFormProfile record;
    // While spirits are disabled the change is ignored, not kept for later.
    record.ChangeSpiritCount("owl", 3);
    EXPECT_TRUE(record.m_spirits.empty());
    EXPECT_FALSE(record.HasSpiritCount("owl", 0));
    record.m_spiritsEnabled = true;
    for (const sStep& step : kSteps) {
        // A refused change leaves the counter as it was instead of clamping it: owl at 3 with -4
        // stays 3, and fox at 2 plus INT32_MAX would overflow, so it stays 2. A counter added
        // again after its removal goes to the end of the list.
        record.ChangeSpiritCount(step.name, step.delta);
        std::string text;
        for (const sSpiritCount& spirit : record.m_spirits)
            text += spirit.m_name + "=" + std::to_string(spirit.m_count) + " ";
        EXPECT_EQ(text, step.expected) << step.name << " " << step.delta;
    }

    struct sAsk {
        const char* name;
        int32_t n;
        bool expected;
    };
    // The answer is true when the counter exists and holds at least n. Fox has 2, so -1 is met
    // only in a signed comparison; as unsigned it would be 4294967295. Wolf fails even for 0
    // because it has no counter.
    const sAsk kAsks[] = {
        {"fox", 2, true}, {"fox", 3, false}, {"fox", 0, true}, {"fox", -1, true}, {"wolf", 0, false},
    };
    for (const sAsk& ask : kAsks)
        EXPECT_EQ(record.HasSpiritCount(ask.name, ask.n), ask.expected) << ask.name << " " << ask.n;
    record.m_spiritsEnabled = false;
    // The fox counter is still 2, but the switch turns the answer to false.
    EXPECT_FALSE(record.HasSpiritCount("fox", 1));
}

}  // namespace
