// The octopus lock on the bench: click sequences that bring every ring to 3
// and ones that do not, clicks held back while a ring's clip runs, the
// hint, the state text through a save, a rebuilt lock and a load (the ring
// positions are posed anew; a model with the wrong number of rings:
// ClickPuzzleTest's table).

#include "game/puzzles/OctopusLock.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/ClickPuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kRingTime = kBenchRingTime;

class OctopusLockTest : public ClickPuzzleBenchTest {
protected:
    void Turn(HcL2OctopusLock* lock, const std::string& clicks) {
        ClickParts(lock, clicks, kRingTime + 0.1f);
    }
    std::string SavedText() { return Record().PeekVariable("__l2_octopus_lock_state"); }

    sTimedPlayerScope m_players;
};

TEST_F(OctopusLockTest, EveryRingAtThreeOpensTheLock) {
    const struct {
        const char* clicks;
        const char* positions;
        bool open;
    } kCases[] = {
        {"122", "333", true},   {"212", "333", true}, {"312233", "333", true}, {"12", "323", false},
        {"1111", "313", false}, {"3", "211", false},  {"1223", "333", true},  // open: the last click does nothing
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clicks);
        HcL2OctopusLock* lock = MakeLock();
        EXPECT_EQ(Positions(lock), "213");
        Turn(lock, c.clicks);
        EXPECT_EQ(Positions(lock), c.positions);
        EXPECT_EQ(lock->IsSolved(), c.open);
        EXPECT_EQ(Record().PeekVariable("lock_done"), c.open ? "true" : "");
        delete lock;
        Record().m_variables.clear();
    }
}

TEST_F(OctopusLockTest, ClicksWaitForTheRingsClip) {
    HcL2OctopusLock* lock = MakeLock();
    ClickPart(lock, 1);
    EXPECT_EQ(lock->GetPendingClip(), "1_go3");
    ClickPart(lock, 2);  // the clip still runs: ignored
    Wait(lock, kRingTime + 0.1f);
    EXPECT_EQ(Positions(lock), "313");
    EXPECT_EQ(lock->GetPendingClip(), "");
    Frame(lock, ButtonX(2), 20, false);
    EXPECT_EQ(m_cursor, "finger");
}

TEST_F(OctopusLockTest, TheHintPointsAtTheFirstRingNotAtThree) {
    HcL2OctopusLock* lock = MakeLock();
    EXPECT_EQ(lock->GetHintTarget(), lock->GetRings()[0].area);
    Turn(lock, "1");
    EXPECT_EQ(lock->GetHintTarget(), lock->GetRings()[1].area);
    Turn(lock, "22");
    EXPECT_EQ(lock->GetHintTarget(), nullptr);
    EXPECT_FALSE(lock->ShowHint());
}

TEST_F(OctopusLockTest, SaveRebuildAndLoadKeepOnlyWhetherItIsOpen) {
    HcL2OctopusLock* lock = MakeLock();
    Turn(lock, "13");
    lock->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t");
    delete lock;

    lock = MakeLock();
    EXPECT_EQ(Positions(lock), "213") << "shut, the rings stand as at the start";
    Turn(lock, "122");
    lock->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\tok");
    delete lock;

    lock = MakeLock();
    EXPECT_TRUE(lock->IsSolved());
    EXPECT_EQ(Positions(lock), "333");
    Turn(lock, "1");
    EXPECT_EQ(Positions(lock), "333") << "open, it takes no clicks";
    Frame(lock, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "finger");
}

}  // namespace
