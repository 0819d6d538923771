// The keeper's sea chest at the foot of the lighthouse, played through the
// game screen as "-location lighthouse" starts it: after the tower's
// cut-scene a click on the chest brings up the box search; won by dragging
// the clutter aside and collecting the keeper's key, ring and medal, it
// closes, the chest shows searched, the goals list the search as done, and
// the chest stays searched (and opens nothing) after a climb up the stair
// and back, and after the game is saved and loaded again.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "engine/widgets/CursorSystem.h"
#include "game/movies/MovieForm.h"
#include "game/main/CursorStartup.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameMainForm.h"
#include "tests/game/main/LoopbackMovieSound.h"
#include "tests/game/main/MinigamePlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kTower = "lighthouse";
// The tower's cut-scene, with room to spare.
constexpr float kTowerCutSceneTime = 12.0f;

class LighthouseChestPlayTest : public cMinigamePlay {
protected:
    // The cut-scene's clock follows its sound: the loopback device renders
    // it in step with the frames, not with the wall clock.
    void SetUp() override { m_sound.OpenDevice(); }
    void TearDown() override {
        cMinigamePlay::TearDown();
        cLoopbackMovieSound::Close();
    }
    void AfterFrame() override {
        m_sound.Follow(kPlayFrameTime);
        // A movie decodes its pictures as it is drawn.
        if (cMovieForm* movie = Movie(); movie && movie->IsOpen())
            DrawFrame();
    }
    // The tower's foot entered for the first time: its cut-scene plays out.
    void EnterTower() {
        ASSERT_NO_FATAL_FAILURE(
            StartGameByCommandLine("lighthouse_chest_play_test", {"-location", kTower}, kTower));
        m_sound.FollowClock();
        ASSERT_TRUE(WaitUntil([] { return !Movie() || !Movie()->IsOpen(); }, kTowerCutSceneTime))
            << "the cut-scene did not end";
        Wait(kBellsSettleTime);
    }
    void WalkTo(const char* object, const std::string& location) {
        Press(ShapeMiddle(Object(object)));
        ASSERT_TRUE(WaitForLocation(location));
        Wait(kBellsSettleTime);
    }
    bool SeaChestAimDone() const {
        const auto& aims = Profile().m_aims;
        return std::any_of(aims.begin(), aims.end(), [](const sAim& aim) {
            return aim.id == "goals/sea_chest" && aim.state == sAim::kCompleted;
        });
    }
    // The chest stands searched, and a click on it brings up nothing.
    void ExpectChestSearched() {
        EXPECT_EQ(Variable("lighthouse.chest_searched"), "true");
        EXPECT_FALSE(IsShown(Object("chest")));
        EXPECT_TRUE(IsShown(Object("chest_open")));
        Press(ShapeMiddle(Object("chest_open")));
        Wait(kBellsSettleTime);
        EXPECT_EQ(GetActiveMinigame(), nullptr) << "the searched chest opened again";
    }

    cLoopbackMovieSound m_sound;
};

TEST_F(LighthouseChestPlayTest, TheSeaChestSearchedByTheBoxSearchStaysSearched) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterTower());
    EXPECT_TRUE(IsShown(Object("chest")));
    EXPECT_FALSE(IsShown(Object("chest_open")));

    Press(ShapeMiddle(Object("chest")));
    ASSERT_TRUE(WaitUntil([] { return Box() && Box()->GetState() == gfsWorking; }, kBellsSettleTime))
        << "the box search did not come up";
    ASSERT_NO_FATAL_FAILURE(SearchTheBox());
    ASSERT_TRUE(WaitUntil([] { return BellsClosed(); }, 2.0f * kBellsSettleTime)) << "the game never closed";
    Wait(kBellsSettleTime);
    ASSERT_NO_FATAL_FAILURE(ExpectChestSearched());
    EXPECT_TRUE(SeaChestAimDone()) << "the goals do not list the search as done";

    // Up the stair and back down: the chest is as it was left.
    ASSERT_NO_FATAL_FAILURE(WalkTo("stairs", "lighthouse_top"));
    ASSERT_NO_FATAL_FAILURE(WalkTo("stairs_down", kTower));
    ASSERT_NO_FATAL_FAILURE(ExpectChestSearched());

    // Saved and loaded again.
    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("lighthouse_chest_play_test", {"-load"}, kTower));
    Wait(kBellsSettleTime);
    ASSERT_NO_FATAL_FAILURE(ExpectChestSearched());
    EXPECT_TRUE(SeaChestAimDone());
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(LighthouseChestPlayTest, ThePointerPointsUpTheStairAndDownToTheDoor) {
    ASSERT_NO_FATAL_FAILURE(EnterTower());
    StartCursors(GetFrameworkUtils()->GetData());
    struct sCase {
        const char* object;
        const char* cursor;
    };
    for (const sCase& c : {sCase{"stairs", "up"}, sCase{"door", "down"}}) {
        Frame(ShapeMiddle(Object(c.object)), false);
        Wait(0.25f);
        EXPECT_EQ(GetCursorSystem()->GetCursorName(), c.cursor) << c.object;
    }
}

}  // namespace
