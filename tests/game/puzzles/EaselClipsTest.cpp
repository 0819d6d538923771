// The easel's clips on the bench: click sequences that bring the first clip
// to its seventh place and the second to its third and ones that do not, the
// event only at the end of the last move, a moving clip that takes no click,
// the hint, the state text through a save, a rebuilt easel and a load
// (damaged saves: ClickPuzzleTest's table).

#include "game/puzzles/EaselClips.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/ClickPuzzleBench.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr float kMoveTime = kBenchMoveTime;

class EaselClipsTest : public ClickPuzzleBenchTest {
protected:
    void Move(HcL7Easel* easel, const std::string& clicks) { ClickParts(easel, clicks, kMoveTime + 0.1f); }
    std::string SavedText() { return Record().PeekVariable("__hc_l7_3_easel_state"); }

    sTimedPlayerScope m_players;
};

TEST_F(EaselClipsTest, SixAndTwoMovesSolveIt) {
    const struct {
        const char* clicks;
        const char* places;
        bool solved;
    } kCases[] = {
        {"11111122", "62", true},         {"12121111", "62", true},
        {"1111112", "61", false},         {"11111111", "00", false},
        {"1111112222222222", "62", true},  // solved at the eighth click
        {"222111111", "63", false},       {"", "00", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clicks);
        HcL7Easel* easel = MakeEasel();
        Move(easel, c.clicks);
        EXPECT_EQ(Places(easel), c.places);
        EXPECT_EQ(easel->IsDone(), c.solved);
        EXPECT_EQ(Record().HasEvent("easel_done"), c.solved);
        delete easel;
        Record().RemoveEvent("easel_done");
        Record().m_variables.clear();
    }
}

TEST_F(EaselClipsTest, TheEventComesAtTheEndOfTheLastMove) {
    HcL7Easel* easel = MakeEasel();
    Move(easel, "1111112");
    ClickPart(easel, 2);
    EXPECT_EQ(Places(easel), "62");
    EXPECT_FALSE(Record().HasEvent("easel_done"));
    Wait(easel, kMoveTime + 0.1f);
    EXPECT_TRUE(Record().HasEvent("easel_done"));
    EXPECT_EQ(easel->GetHintTarget(), nullptr);
}

TEST_F(EaselClipsTest, AMovingClipTakesNoClickButAnotherDoes) {
    HcL7Easel* easel = MakeEasel();
    ClickPart(easel, 1);
    ClickPart(easel, 1);
    ClickPart(easel, 2);
    EXPECT_EQ(Places(easel), "11");
    EXPECT_EQ(TimedPlayerOf(easel->GetClips()[0].clip)->current, "move_1_2");
    Wait(easel, kMoveTime + 0.1f);
    Move(easel, "1111111");
    EXPECT_EQ(Places(easel), "01");
    EXPECT_EQ(TimedPlayerOf(easel->GetClips()[0].clip)->current, "move_8_1");
}

TEST_F(EaselClipsTest, TheHintPointsAtTheFirstClipUntilItIsRight) {
    HcL7Easel* easel = MakeEasel();
    EXPECT_EQ(easel->GetHintTarget(), easel->GetClips()[0].clip);
    Move(easel, "111111");
    EXPECT_EQ(easel->GetHintTarget(), easel->GetClips()[1].clip);
}

TEST_F(EaselClipsTest, SaveRebuildAndLoadKeepThePlaces) {
    HcL7Easel* easel = MakeEasel();
    Move(easel, "1112");
    easel->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t31");
    delete easel;

    easel = MakeEasel();
    EXPECT_EQ(Places(easel), "31");
    EXPECT_EQ(TimedPlayerOf(easel->GetClips()[0].clip)->current, "move_3_4");
    Move(easel, "1112");
    EXPECT_TRUE(easel->IsDone());
    easel->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t62");
    delete easel;
    Record().RemoveEvent("easel_done");

    easel = MakeEasel();
    EXPECT_TRUE(easel->IsDone());
    Wait(easel, 0.3f);
    EXPECT_FALSE(Record().HasEvent("easel_done"));
    Move(easel, "1");
    EXPECT_EQ(Places(easel), "62");
}

}  // namespace
