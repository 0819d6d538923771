// The game profile's state operations: variable paths, the location history,
// inventory counts, hidden-object records, goals and diary, the two resets
// and what a load tells the game.

#include "game/state/GameProfile.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(GameProfileVariables, GetSplitsAtTheFirstDotAndCreates) {
    struct Case {
        const char* current;  // current location ("" for none)
        const char* path;
        const char* scope;
        const char* name;
    };
    const Case kCases[] = {
        {"harbour", "global.location", "global", "location"},
        {"harbour", "a.b.c", "a", "b.c"},  // the rest, dots included, is the name
        {"harbour", "visited", "harbour", "visited"},
        {"", "visited", "", "visited"},  // no current location: the empty scope
        {"harbour", ".lead", "", "lead"},
        {"harbour", "trail.", "trail", ""},
    };
    for (const Case& c : kCases) {
        // A new profile for each case, so that a record found below can only have been made by
        // this case's path.
        cGameProfile profile;
        // An empty location is ignored by SetCurrentLocation, so those cases keep the state of a
        // profile that is nowhere yet.
        profile.SetCurrentLocation(c.current);
        // GetVariable hands out a reference, creating scope and variable as needed, and the
        // assignment goes straight into the record.
        profile.GetVariable(c.path) = "set";
        const LocationFormProfile* record = profile.FindLocationProfile(c.scope);
        ASSERT_NE(record, nullptr) << c.path;
        // Read once through the record with scope and name already split, and once through the
        // full path, so a split that is wrong but the same in both calls is still caught.
        EXPECT_EQ(record->PeekVariable(c.name), "set") << c.path;
        EXPECT_EQ(profile.PeekVariable(c.path), "set") << c.path;
    }
}

TEST(GameProfileVariables, PeekCreatesNothing) {
    struct Case {
        const char* path;
        const char* scope;  // must stay missing
    };
    // The last case has no dot and so falls to the current location. It also shows that being in
    // "harbour" does not by itself make a record for it.
    const Case kCases[] = {{"nowhere.flag", "nowhere"}, {"x.y.z", "x"}, {"flag", "harbour"}};
    for (const Case& c : kCases) {
        cGameProfile profile;
        profile.SetCurrentLocation("harbour");
        EXPECT_EQ(profile.PeekVariable(c.path), "") << c.path;
        EXPECT_EQ(profile.FindLocationProfile(c.scope), nullptr) << c.path;
    }
    // A known scope without the variable: the variable is not created either.
    cGameProfile profile;
    EXPECT_EQ(profile.PeekVariable("global.missing"), "");
    std::vector<std::string> names;
    profile.FindLocationProfile("global")->GetVariableNames(names);
    // Looks through the list of names, because a peek answers "" both for a missing variable and
    // for one that is there but empty.
    EXPECT_EQ(std::count(names.begin(), names.end(), "missing"), 0);
}

TEST(GameProfileVariables, FinishedFlagsNeedExactlyTrue) {
    struct Case {
        const char* value;
        bool finished;
    };
    // The comparison is exact: neither another case nor a trailing space is forgiven, and "1" does
    // not count, unlike for the panel flag tested next.
    const Case kCases[] = {{"true", true}, {"True", false}, {"true ", false}, {"1", false}, {"", false}};
    for (const Case& c : kCases) {
        cGameProfile profile;
        profile.GetVariable("global.game_finished") = c.value;
        profile.GetVariable("global.vx_finished") = c.value;
        EXPECT_EQ(profile.IsGameFinished(), c.finished) << '"' << c.value << '"';
        EXPECT_EQ(profile.IsVxFinished(), c.finished) << '"' << c.value << '"';
    }
}

TEST(GameProfileVariables, SysPanelReadsOneOrTrue) {
    struct Case {
        const char* value;
        bool set;
    };
    const Case kCases[] = {{"1", true}, {"true", true}, {"TRUE", false}, {"0", false}, {"", false}};
    for (const Case& c : kCases) {
        cGameProfile profile;
        profile.GetVariable("global.__sys_panel") = c.value;
        EXPECT_EQ(profile.HasSysPanel(), c.set) << c.value;
    }
    cGameProfile profile;
    profile.SetSysPanel(true);
    EXPECT_EQ(profile.PeekVariable("global.__sys_panel"), "true");
    // Takes away the scope a fresh profile starts with. The question must then be answered with
    // false and without making the scope again, which the last check confirms.
    profile.m_locations.erase("global");
    EXPECT_FALSE(profile.HasSysPanel());
    EXPECT_EQ(profile.FindLocationProfile("global"), nullptr);
}

TEST(GameProfileHistory, PushWalksForwardAndBack) {
    struct Step {
        const char* location;
        bool wentBack;
        std::vector<std::string> list;
        const char* current;
    };
    // The steps build on each other and cannot be reordered. The list holds where one came from
    // and leaves out the current location: with C current and {"A", "B"} in the list, pushing B
    // matches the top, so B is taken off the list and becomes current, and Push returns true.
    const Step kSteps[] = {
        {"A", false, {}, "A"},
        {"B", false, {"A"}, "B"},
        {"C", false, {"A", "B"}, "C"},
        {"B", true, {"A"}, "B"},  // back to where one came from: popped
        {"C", false, {"A", "B"}, "C"},
        {"C", false, {"A", "B"}, "C"},       // the current location: nothing
        {"A", false, {"A", "B", "C"}, "A"},  // not the top: pushed again
    };
    cStringHistory history;
    for (const Step& step : kSteps) {
        EXPECT_EQ(history.Push(step.location), step.wentBack) << step.location;
        EXPECT_EQ(history.GetList(), step.list) << step.location;
        EXPECT_EQ(history.GetCurrent(), step.current) << step.location;
    }
}

TEST(GameProfileHistory, EmptyLocationIsIgnoredAndLogged) {
    cGameProfile profile;
    profile.SetCurrentLocation("harbour");
    cLogCapture log;
    profile.SetCurrentLocation("");
    // The refused call leaves the earlier location in place rather than clearing it.
    EXPECT_EQ(profile.GetCurrentLocation(), "harbour");
    EXPECT_TRUE(log.Contains("Empty location"));
}

namespace {

// A scenario manager stand-in: writes the bytes it is given, reads all that
// is left of the stream.
class cThreadBytes : public cScriptThreadStore {
public:
    // The bytes the next save puts into the stream; the member below receives what a load found
    // there.
    std::string write;
    std::string read;
    bool WriteThreads(cStream& stream) override {
        // Succeeds only if the stream took the full length, so a short write counts as a failure.
        return stream.Write(write.data(), uint32_t(write.size())) == write.size();
    }
    bool ReadThreads(cStream& stream) override {
        // Seeking by 0 from the current place returns the position, and the size less that is what
        // remains. The string has to be sized first because Read fills it in place.
        read.assign(stream.GetSize() - stream.Seek(0, eSeekOrigin::Current), '\0');
        return stream.Read(read.data(), uint32_t(read.size())) == read.size();
    }
};

}  // namespace

// A shorter save of the threads leaves nothing of the longer one before it.
TEST(GameProfileThreads, ASaveReplacesTheWholeStreamAndALoadReadsItBack) {
    cGameProfile profile;
    cThreadBytes manager;
    EXPECT_FALSE(profile.LoadScriptThreads("hall", manager)) << "no record yet";
    manager.write = "a long first save";
    profile.SaveScriptThreads("hall", manager);
    manager.write = "short";
    profile.SaveScriptThreads("hall", manager);
    ASSERT_TRUE(profile.LoadScriptThreads("hall", manager));
    // The first save is 17 bytes and the second 5. Had the second only overwritten the start of
    // the stream, the load would give "shortg first save".
    EXPECT_EQ(manager.read, "short");
}

TEST(GameProfileInventory, CountsChangeAndEntriesGoAtZeroOrBelow) {
    struct Case {
        const char* what;
        std::vector<int32_t> deltas;  // applied to "key" in turn
        std::vector<sInventoryEntry> expected;
        bool overDropLogged;
    };
    // A drop is logged only when a count falls below zero: 2 - 2 ends at 0 and is silent, while 1
    // - 3 removes the entry with a line in the log. In the case "+1 -3 +1" the last step starts
    // again from nothing and gives 1; a remembered -2 would have given -1. Taking from an item
    // that is not held is silent too.
    const Case kCases[] = {
        {"take from nothing", {-1}, {}, false},       {"add", {1}, {{"key", 1}}, false},
        {"+2 then -2", {2, -2}, {}, false},           {"+1 then -3", {1, -3}, {}, true},  // gone, not -2
        {"+1 -3 +1", {1, -3, 1}, {{"key", 1}}, true}, {"+3 -1", {3, -1}, {{"key", 2}}, false},
        {"zero changes nothing", {0}, {}, false},
    };
    for (const Case& c : kCases) {
        cGameProfile profile;
        cLogCapture log;
        for (int32_t delta : c.deltas)
            profile.ChangeInventoryCount("key", delta);
        EXPECT_EQ(profile.m_inventory, c.expected) << c.what;
        EXPECT_EQ(log.Contains("inventory: dropped"), c.overDropLogged) << c.what;
    }
}

TEST(GameProfileInventory, RemovalKeepsTheOrderOfTheRest) {
    cGameProfile profile;
    for (const char* name : {"a", "b", "c"})
        profile.ChangeInventoryCount(name, 1);
    // Changes the entry where it stands, 1 + 4 = 5, and does not move it to the end.
    profile.ChangeInventoryCount("a", 4);
    // Brings "b" to 0, which removes it from the middle; "c" moves up behind "a".
    profile.ChangeInventoryCount("b", -1);
    const std::vector<sInventoryEntry> expected = {{"a", 5}, {"c", 1}};
    EXPECT_EQ(profile.m_inventory, expected);
    EXPECT_EQ(profile.GetInventoryCount("a"), 5);
    EXPECT_EQ(profile.GetInventoryCount("b"), 0);
}

TEST(GameProfileIspy, RecordsStartAndFinishWithTheirVariable) {
    cGameProfile profile;
    cLogCapture log;
    // The reference is used only until the next record is added, as a growing list may move its
    // elements.
    cIspyRecord& deck = profile.AddIspyRecord("deck", "single_text");
    EXPECT_EQ(deck.m_controlType, "single_text");
    EXPECT_FALSE(deck.m_opened);
    profile.AddIspyRecord("hold", "text");
    profile.AddIspyRecord("cabin", "text");
    EXPECT_EQ(profile.PeekVariable("deck.ispy_started"), "true");
    EXPECT_TRUE(log.Contains("Ispy \"deck\" started"));

    // The middle one of three is finished, so the checks below can tell that the right record went
    // and the others kept their order.
    profile.SetIspyFinished("hold");
    ASSERT_EQ(profile.m_ispyRecords.size(), 2u);
    EXPECT_EQ(profile.m_ispyRecords[0].m_listName, "deck");
    EXPECT_EQ(profile.m_ispyRecords[1].m_listName, "cabin");
    EXPECT_EQ(profile.FindIspy("hold"), nullptr);
    // The variable is set to "false", not removed, so a finished list stays distinct from one that
    // was never started.
    EXPECT_EQ(profile.PeekVariable("hold.ispy_started"), "false");
    EXPECT_TRUE(log.Contains("Ispy \"hold\" finished"));

    // Finishing a list that has no record must not leave a trace: setting its variable would have
    // created the scope "unknown".
    profile.SetIspyFinished("unknown");
    EXPECT_EQ(profile.m_ispyRecords.size(), 2u);
    EXPECT_EQ(profile.FindLocationProfile("unknown"), nullptr);
}

TEST(GameProfileLists, GoalsAndDiaryTakeAnIdOnce) {
    cGameProfile profile;
    // The result tells whether the id was new; a repeated one is refused and the list stays as it
    // is.
    EXPECT_TRUE(profile.AddGoalSet("boat"));
    EXPECT_FALSE(profile.AddGoalSet("boat"));
    EXPECT_TRUE(profile.AddGoalSet("bell"));
    profile.m_goalSets.push_back("boat");  // as an old save may hold it
    // The list is boat, bell, boat at this point, and both copies have to go; stopping at the
    // first would leave {"bell", "boat"}.
    profile.RemoveGoalSet("boat");
    EXPECT_EQ(profile.m_goalSets, std::vector<std::string>{"bell"});

    EXPECT_TRUE(profile.AddDiaryEntry("day1"));
    EXPECT_FALSE(profile.AddDiaryEntry("day1"));
    EXPECT_EQ(profile.m_diary, std::vector<std::string>{"day1"});

    EXPECT_FALSE(profile.IsHelpShown("map"));
    profile.SetHelpShown("map");
    EXPECT_TRUE(profile.IsHelpShown("map"));
}

// Plays a while so that every list and flag holds something.
void Play(cGameProfile& profile) {
    // The second location pushes the first into the history, so both the list and the current
    // location have something to lose.
    profile.SetCurrentLocation("harbour");
    profile.SetCurrentLocation("beach");
    profile.ChangeInventoryCount("key", 2);
    // Creates the record for "harbour", which a reset must remove together with its variables.
    profile.GetVariable("harbour.visited") = "true";
    profile.m_aims.push_back({1, "aim", u"Aim"});
    profile.SetHelpShown("map");
    // This flag and the next are set to the opposite of what a new game gives, so that resetting
    // them and keeping them can be told apart.
    profile.m_helpEnabled = false;
    profile.m_expertMode = true;
    profile.m_loopSounds.push_back("wind");
    profile.AddGoalSet("boat");
    profile.m_reservedNames.push_back("kept");
    profile.m_reservedNumbers.push_back(5);
    profile.m_reservedTriples.push_back({"a", "b", "c"});
    profile.AddDiaryEntry("day1");
    profile.m_diaryOpen = true;
    profile.m_reservedMap["slot"] = sReservedMapEntry{1, 2, {}};
    profile.m_activeAreas.push_back("harbour.door");
    profile.m_reservedFlag = 9;
    // Differs from the 20 that both resets restore.
    profile.m_hintCounter = 0;
    profile.AddIspyRecord("deck", "text");
    profile.m_chapterFinished = true;
    // Six different values, so that the place of a counter that is cleared or kept shows in the
    // comparison.
    profile.m_statistics.m_counters = {1, 2, 3, 4, 5, 6};
    profile.m_statistics.m_mainTime = 100;
    uint8_t music[3] = {1, 2, 3};
    profile.m_musicState.Write(music, 3);
}

// Checks what the two kinds of reset have in common after Play. Help, expert mode, statistics and
// the finished flags differ between them and are left to the callers; the second argument names
// the reset in the failure messages.
void ExpectPlayCleared(cGameProfile& profile, const char* what) {
    EXPECT_EQ(profile.GetCurrentLocation(), "") << what;
    EXPECT_TRUE(profile.m_locationHistory.GetList().empty()) << what;
    EXPECT_TRUE(profile.m_inventory.empty()) << what;
    EXPECT_TRUE(profile.m_aims.empty()) << what;
    EXPECT_TRUE(profile.m_helpShown.empty()) << what;
    EXPECT_TRUE(profile.m_loopSounds.empty()) << what;
    EXPECT_TRUE(profile.m_goalSets.empty()) << what;
    EXPECT_TRUE(profile.m_reservedNumbers.empty()) << what;
    EXPECT_TRUE(profile.m_reservedTriples.empty()) << what;
    EXPECT_TRUE(profile.m_diary.empty()) << what;
    EXPECT_FALSE(profile.m_diaryOpen) << what;
    EXPECT_TRUE(profile.m_reservedMap.empty()) << what;
    EXPECT_TRUE(profile.m_activeAreas.empty()) << what;
    EXPECT_EQ(profile.m_hintCounter, 20u) << what;
    EXPECT_TRUE(profile.m_ispyRecords.empty()) << what;
    EXPECT_FALSE(profile.m_chapterFinished) << what;
    EXPECT_EQ(profile.FindLocationProfile("harbour"), nullptr) << what;
    std::vector<std::string> names;
    profile.GetLocationNames(names);
    // The scopes that are there again after a reset, in the order of their names; "harbour", which
    // Play added, is not among them.
    const std::vector<std::string> kScopes = {"global", "gpanel", "locations_map", "toyvault"};
    EXPECT_EQ(names, kScopes) << what;
    EXPECT_EQ(profile.PeekVariable("global.show_help"), "true") << what;
    EXPECT_EQ(profile.PeekVariable("gpanel.panel_visible"), "true") << what;
    // Kept by both resets.
    EXPECT_EQ(profile.m_reservedNames, std::vector<std::string>{"kept"}) << what;
    // The flag, the reserved names and the three music bytes come from Play, so equality here
    // means they were kept and not merely given defaults.
    EXPECT_EQ(profile.m_reservedFlag, 9) << what;
    EXPECT_EQ(profile.m_musicState.GetSize(), 3u) << what;
}

TEST(GameProfileReset, NewGameClearsPlayAndSwitchesHelpOn) {
    cGameProfile profile;
    Play(profile);
    profile.GetVariable("global.game_finished") = "true";
    profile.Reset(false);
    ExpectPlayCleared(profile, "Reset(false)");
    EXPECT_TRUE(profile.m_helpEnabled);
    EXPECT_FALSE(profile.m_expertMode);
    // A new game starts its statistics over, whereas the bonus chapter keeps them except for one
    // counter.
    EXPECT_EQ(profile.m_statistics, cStatisticsBlock());
    EXPECT_EQ(profile.PeekVariable("global.vx_mode"), "false");
    // The finished flag is lost in a new game, even though it was exactly "true" before.
    EXPECT_EQ(profile.PeekVariable("global.game_finished"), "");
    EXPECT_FALSE(profile.IsVxMode());
}

TEST(GameProfileReset, BonusChapterKeepsFinishedFlagsSwitchesAndStatistics) {
    struct Case {
        const char* gameFinished;  // before the reset
        const char* vxFinished;
        const char* gameAfter;
        const char* vxAfter;
    };
    // A flag survives only as "true"; anything else comes out as the word "false", including a
    // flag that was empty before. In the last case neither "1" nor "True" is carried over.
    const Case kCases[] = {
        {"true", "", "true", "false"},
        {"", "true", "false", "true"},
        {"1", "True", "false", "false"},  // only exactly "true" counts
    };
    for (const Case& c : kCases) {
        cGameProfile profile;
        Play(profile);
        profile.GetVariable("global.game_finished") = c.gameFinished;
        profile.GetVariable("global.vx_finished") = c.vxFinished;
        profile.Reset(true);
        ExpectPlayCleared(profile, "Reset(true)");
        EXPECT_EQ(profile.PeekVariable("global.game_finished"), c.gameAfter) << c.gameFinished;
        EXPECT_EQ(profile.PeekVariable("global.vx_finished"), c.vxAfter) << c.vxFinished;
        EXPECT_EQ(profile.PeekVariable("global.vx_mode"), "true");
        // Play switched help off and expert mode on, and both stay so here, where a new game would
        // have turned them round.
        EXPECT_FALSE(profile.m_helpEnabled);
        EXPECT_TRUE(profile.m_expertMode);
        // Play set {1, 2, 3, 4, 5, 6}; only the fifth counter goes back to 0.
        const std::array<int32_t, 6> kCounters = {1, 2, 3, 4, 0, 6};  // hints used cleared
        EXPECT_EQ(profile.m_statistics.m_counters, kCounters);
        EXPECT_EQ(profile.m_statistics.m_mainTime, 100);
    }
}

// Records the calls a load makes, in order, so that a test can check both what was reported and
// that nothing was reported twice.
class cFakeLoadHandler : public cProfileLoadHandler {
public:
    int GetPlatform() override { return platform; }
    void SetSetting(const std::string& name, const std::string& value) override {
        settings.push_back(name + "=" + value);
    }
    void UpdateExtraContentUnlock(bool vxMode) override { unlocks.push_back(vxMode); }

    int platform = 5;
    std::vector<std::string> settings;
    std::vector<bool> unlocks;
};

TEST(GameProfileLoaded, SetsTheSystemCursorOffTheDesktopAndReportsTheChapter) {
    struct Case {
        int platform;
        const char* vxMode;
        bool cursorSet;
        bool unlocked;
    };
    // The cursor setting follows the platform alone: 5 and 0 leave it be, 1 and 4 switch it on.
    // The unlock follows the variable alone, and "yes" is not "true", so the last case sets the
    // cursor but reports false.
    const Case kCases[] = {{5, "true", false, true},
                           {0, "false", false, false},
                           {1, "true", true, true},
                           {4, "yes", true, false}};
    for (const Case& c : kCases) {
        cFakeLoadHandler handler;
        handler.platform = c.platform;
        SetProfileLoadHandler(&handler);
        cGameProfile profile;
        profile.GetVariable("global.vx_mode") = c.vxMode;
        profile.OnLoaded();
        // The handler is registered globally but lives only for this pass of the loop, so it is
        // taken out before it goes out of scope.
        SetProfileLoadHandler(nullptr);
        EXPECT_EQ(handler.settings,
                  c.cursorSet ? std::vector<std::string>{"system_cursor=true"} : std::vector<std::string>{})
            << c.platform;
        // One entry exactly: the chapter is reported on each load, with false as well as with
        // true.
        EXPECT_EQ(handler.unlocks, std::vector<bool>{c.unlocked}) << c.platform;
    }
    cGameProfile profile;
    profile.OnLoaded();  // without a handler: nothing, no crash
}

}  // namespace
