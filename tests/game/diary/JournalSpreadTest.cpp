#include "game/diary/Diary.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/GoalsPage.h"

#include <gtest/gtest.h>

namespace {

TEST(JournalSpreadTest, SpreadsOfAJournal) {
    struct Case {
        int entries;
        int spread;
        int count;
        int last;
        sJournalSpread view;
    };
    const Case kCases[] = {
        // An empty journal opens spread 0 with no page and both arrows off.
        {0, 0, 0, 0, {false, false, -1, -1}},
        {1, 0, 1, 0, {false, false, 0, -1}},
        {2, 0, 1, 0, {false, false, 0, 1}},
        // Three entries open on spread 1: the third entry alone, on the left.
        {3, 1, 2, 1, {true, false, 2, -1}},
        {3, 0, 2, 1, {false, true, 0, 1}},
        {4, 1, 2, 1, {true, false, 2, 3}},
        {5, 1, 3, 2, {true, true, 2, 3}},
        // Outside the journal only the arrows are set.
        {4, 2, 2, 1, {true, false, -1, -1}},
        {4, -1, 2, 1, {false, true, -1, -1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, spread " << c.spread);
        EXPECT_EQ(JournalSpreadCount(c.entries), c.count);
        EXPECT_EQ(JournalLastSpread(c.entries), c.last);
        EXPECT_EQ(JournalSpreadAt(c.entries, c.spread), c.view);
    }
}

TEST(JournalSpreadTest, StoredLastTabOutsideTheTabsOpensTheJournal) {
    struct Case {
        const char* stored;
        int tab;
    };
    const Case kCases[] = {{"", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"-1", 0}, {"map", 0}, {"2x", 2}};
    for (const Case& c : kCases)
        EXPECT_EQ(DiaryTabFromStored(c.stored, 3), c.tab) << c.stored;
}

TEST(JournalSpreadTest, GoalsWithoutTextGiveEmptyLines) {
    // No text table: every goal is an empty line, joined without a trailing
    // line feed.
    EXPECT_EQ(JoinGoalTexts({}), u"");
    EXPECT_EQ(JoinGoalTexts({{"a", false}}), u"");
    EXPECT_EQ(JoinGoalTexts({{"a", false}, {"b", true}, {"c", false}}), u"\n\n");
}

}  // namespace
