/*
 * Checks the house puzzle, in which a carried item opens the way past the character that accepts
 * it. The first tests drive the bare board of points, paths, items and characters; the others
 * build a form from scene text and send it clicks. A click chooses a walk and sets the phase at
 * once, and Settle then runs updates until the fisherman is idle or the game is won, so checks on
 * a walk come before Settle and checks on its result after it. Board and form count from 0, while
 * the point, item and character names in the scene count from 1.
 */
#include "game/minigames/HouseMinigame.h"

#include "engine/sound/SoundPlayer.h"
#include "game/state/GameStatistics.h"
#include "tests/engine/sound/LoopbackSound.h"
#include "tests/engine/sound/SilentWav.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The board alone: a corridor 0-1-2 with a character on 2 whose door joins
// 2 and 3, a room 3-4 behind it; item 0 lies on 1 (character 0's own),
// item 1 on 4.
cHouseBoard CorridorBoard() {
    // Points run from 0 to 4. 2 and 3 are not joined here: that edge belongs to the character and
    // appears when it is given its item. The join of 4 to 9 names a point that does not exist, so
    // that a test can see it ignored.
    cHouseBoard board(5);
    board.Join(0, 1);
    board.Join(1, 2);
    board.Join(3, 4);
    board.Join(4, 9);
    board.AddItem(1);
    board.AddItem(4);
    board.AddObstacle(2, 2, 3);
    return board;
}

TEST(HouseBoardTest, PathsRunByTheFewestStepsAndNeverPastAClosedDoor) {
    const cHouseBoard board = CorridorBoard();
    EXPECT_EQ(board.GetNeighbours(4), (std::vector<int>{3}))
        << "a path to a point the house lacks is left out";
    const struct {
        int start;
        int target;
        bool reached;
        std::vector<int> path;
    } kCases[] = {
        {0, 2, true, {0, 1, 2}}, {2, 0, true, {2, 1, 0}}, {1, 1, true, {1}},  {0, 3, false, {}},
        {4, 3, true, {4, 3}},    {0, 5, false, {}},       {-1, 0, false, {}},
    };
    for (const auto& c : kCases) {
        // The stray 7 makes leftovers visible: a search must replace the content when it succeeds
        // and empty it when it fails.
        std::vector<int> path = {7};
        EXPECT_EQ(board.FindPath(c.start, c.target, path), c.reached) << c.start << " to " << c.target;
        EXPECT_EQ(path, c.path) << c.start << " to " << c.target;
    }
}

TEST(HouseBoardTest, TheCarriedItemIsSwappedGivenOrSentHomeAndOnlyTheGoalItemWins) {
    cHouseBoard board = CorridorBoard();
    // TakeAt is given a point, not an item: point 1 holds item 0. The item then lies on no point,
    // and point 1 is remembered as the home Drop returns it to.
    board.TakeAt(1);
    EXPECT_EQ(board.GetHeld(), 0);
    EXPECT_EQ(board.GetHomePoint(), 1);
    EXPECT_EQ(board.GetItemPoint(0), cHouseBoard::kNone);
    EXPECT_EQ(board.GetItemAt(1), cHouseBoard::kNone);
    ASSERT_TRUE(board.CanDrop());

    // Laid on the empty point 0: it lies there, nothing is carried, and
    // taken again its home is point 0.
    board.TakeAt(0);
    EXPECT_EQ(board.GetHeld(), cHouseBoard::kNone);
    EXPECT_EQ(board.GetItemAt(0), 0);
    EXPECT_FALSE(board.CanDrop());
    EXPECT_FALSE(board.Drop());
    board.TakeAt(0);
    // Home is the point of the latest pick-up, not the one where the item first lay.
    EXPECT_EQ(board.GetHomePoint(), 0);
    ASSERT_TRUE(board.Drop());
    EXPECT_EQ(board.GetItemAt(0), 0);
    EXPECT_EQ(board.GetItemPoint(0), 0);
    EXPECT_EQ(board.GetHeld(), cHouseBoard::kNone);

    board.TakeAt(0);
    EXPECT_FALSE(board.Give(1)) << "no such character";
    ASSERT_TRUE(board.Give(0));
    EXPECT_EQ(board.GetHeld(), cHouseBoard::kNone);
    EXPECT_EQ(board.GetItemPoint(0), cHouseBoard::kNone) << "the item went with the character";
    EXPECT_EQ(board.GetObstaclePoint(0), cHouseBoard::kNone);
    EXPECT_EQ(board.GetObstacleAt(2), cHouseBoard::kNone);
    std::vector<int> path;
    ASSERT_TRUE(board.FindPath(0, 4, path)) << "the door opened";
    EXPECT_EQ(path, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(board.Give(0)) << "nothing carried";

    board.TakeAt(4);
    EXPECT_EQ(board.GetHeld(), 1);
    EXPECT_FALSE(board.IsWon());
    // A one-point board with kGoalItem + 1 items, so that the last has the index kGoalItem. The
    // others are added without a point, so taking at point 0 can pick up just the goal item.
    cHouseBoard goal(1);
    for (int k = 0; k <= cHouseBoard::kGoalItem; ++k)
        goal.AddItem(k == cHouseBoard::kGoalItem ? 0 : cHouseBoard::kNone);
    goal.TakeAt(0);
    EXPECT_TRUE(goal.IsWon());
}

constexpr const char* kHouseName = "l7_5_minigame_house";

// The walk points of the house: the ground floor's row, the first floor's
// and the attic's.
constexpr float kHousePoints[24][2] = {{-420, -230}, {-340, -230}, {-340, -70}, {-420, -70}, {-250, -230},
                                       {-170, -230}, {-90, -230},  {-10, -230}, {70, -230},  {150, -230},
                                       {230, -230},  {320, -230},  {400, -230}, {400, -70},  {310, -70},
                                       {220, -70},   {130, -70},   {40, -70},   {-50, -70},  {-140, -70},
                                       {40, 90},     {-70, 90},    {-170, 90},  {-260, 90}};
constexpr int kHouseItemAt[6] = {1, 2, 6, 10, 18, 22};
constexpr int kHouseCharacterAt[5] = {4, 8, 12, 16, 20};

std::string HouseObject(const std::string& name, float x, float y, const std::string& inside = "") {
    return "<object name=\"" + name + "\" local=\"1 0 0  0 1 0  0 0 1  " + std::to_string(x) + " " +
           std::to_string(y) + " 0\">" + inside + "</object>";
}

// The house with as many points, characters and dark rooms as asked; all
// six items (those whose point is missing have no place).
std::string HouseModel(int points, int characters, int darkRooms) {
    // points may be at most 24 and characters at most 5, the sizes of the tables read here.
    std::string model = "<scene>";
    for (int i = 0; i < points; ++i) {
        const std::string n = std::to_string(i + 1);
        model += HouseObject("point" + n, kHousePoints[i][0], kHousePoints[i][1]) +
                 HouseObject("point" + n + "_click", kHousePoints[i][0], kHousePoints[i][1]) +
                 HouseObject("point" + n + "_positionitem", kHousePoints[i][0], kHousePoints[i][1] + 24);
    }
    std::string left, right;
    // Positions come from the tables, so an item is placed even when its point is left out of the
    // model. A copy for either hand is collected here and nested in the fisherman below.
    for (int k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k + 1);
        const int p = kHouseItemAt[k];
        model += HouseObject("item" + n, kHousePoints[p][0], kHousePoints[p][1] + 24);
        left += HouseObject("item" + n + "_handeleft", -20, 40);
        right += HouseObject("item" + n + "_handeright", 20, 40);
    }
    for (int k = 0; k < characters; ++k) {
        const std::string n = std::to_string(k + 1);
        const int p = kHouseCharacterAt[k];
        model += HouseObject("obstacle" + n, kHousePoints[p][0], kHousePoints[p][1]) +
                 HouseObject("emitter" + n, kHousePoints[p][0], kHousePoints[p][1]);
    }
    for (int r = 1; r <= darkRooms; ++r)
        model += HouseObject("dark_room" + std::to_string(r), 0, 0);
    model +=
        HouseObject("fisherman", kHousePoints[0][0], kHousePoints[0][1],
                    HouseObject("fisherman_left", 0, 0, left) + HouseObject("fisherman_right", 0, 0, right));
    return model + "</scene>";
}

class HouseMinigameTest : public cMinigameFormTest<cHouseMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kHouseName, HouseModel(24, 5, 13));
    }
    // Updates until the fisherman stands and nothing plays.
    void Settle() {
        // At most 2000 updates of 0.05, or 100 seconds of form time, so a phase that does not end
        // cannot hang the test. Reaching the limit reports nothing by itself; the checks after the
        // call have to show it.
        for (int i = 0; i < 2000 && form->GetPlayState() != eHousePhase::Idle &&
                        form->GetPlayState() != eHousePhase::Won;
             ++i)
            form->Update(0.05f);
    }
    cVector3 FishermanAt() const {
        return form->GetFisherman()->GetTransform().GetLocalMatrix().GetTranslation();
    }
    // EXPECT is needed here: a fatal ASSERT returns without a value and does not compile in a
    // function that returns one.
    std::vector<int> Path(int target) const {
        std::vector<int> path;
        EXPECT_TRUE(form->FindPath(target, path)) << target;
        return path;
    }
};

TEST_F(HouseMinigameTest, TheHouseIsLaidOutFromItsTables) {
    ASSERT_EQ(form->GetBoard().GetPointCount(), 24);
    ASSERT_EQ(form->GetBoard().GetItemCount(), 6);
    ASSERT_EQ(form->GetBoard().GetObstacleCount(), 5);
    EXPECT_EQ(form->GetBoard().GetNeighbours(1), (std::vector<int>{0, 2, 4}));
    // The join from point 4 onwards waits for character 0 to leave, so points behind it, such as
    // 5, cannot be reached yet.
    EXPECT_EQ(form->GetBoard().GetNeighbours(4), (std::vector<int>{1})) << "the pirate blocks the way on";
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(form->GetBoard().GetItemPoint(k), kHouseItemAt[k]) << k;
    EXPECT_EQ(Path(3), (std::vector<int>{0, 1, 2, 3})) << "standing on the start point";
    std::vector<int> path;
    EXPECT_FALSE(form->FindPath(5, path));
    EXPECT_FALSE(form->FindPath(24, path));
    EXPECT_FALSE(form->FindPath(-1, path));
}

TEST_F(HouseMinigameTest, AWalkStartedOnTheWayToTheNextPointDoesNotTurnBack) {
    // Half way from point 0 to point 1: the nearest is either, the walk to
    // point 2 never goes back to point 0.
    form->GetFisherman()->GetTransform().SetLocalMatrix([] {
        cMatrix at;
        // x -385 is 35 from point 0 at -420 and 45 from point 1 at -340, so a path begun at the
        // nearest point would turn him back to 0. It has to begin at 1, the end of the stretch
        // ahead.
        at.PutTranslation(cVector3(-385.0f, -230.0f, 0.0f));
        return at;
    }());
    EXPECT_EQ(Path(2), (std::vector<int>{1, 2}));
}

TEST_F(HouseMinigameTest, APointBeyondACharacterWalksToItAndMakesItAngry) {
    // Point 7 lies beyond character 0, so the walk is cut at point 4, where the character stands.
    // The click itself sets phase, actor and animation, and GetCurrentPoint names the end of the
    // walk before he has moved.
    ASSERT_TRUE(form->ClickPoint(7));
    EXPECT_EQ(form->GetPlayState(), eHousePhase::ToAngry);
    EXPECT_EQ(form->GetCurrentPoint(), 4);
    EXPECT_EQ(form->GetActor(), 0);
    EXPECT_EQ(form->GetActorAnimation(), "pirate_angry");
    Settle();
    EXPECT_EQ(FishermanAt().x, kHousePoints[4][0]);
    // Without its item the character grows angry, and the carried item stays.
    ASSERT_TRUE(form->ClickItem(1));
    Settle();
    ASSERT_EQ(form->GetHeldItem(), 1);
    ASSERT_TRUE(form->ClickObstacle(0));
    EXPECT_EQ(form->GetPlayState(), eHousePhase::ToAngry);
    EXPECT_FALSE(form->RightClick()) << "a right click acts only while he stands";
    Settle();
    EXPECT_EQ(form->GetHeldItem(), 1);
    EXPECT_EQ(form->GetBoard().GetObstaclePoint(0), 4);
}

TEST_F(HouseMinigameTest, TakingAnItemWhileCarryingAnotherLeavesTheCarriedOneThere) {
    ASSERT_TRUE(form->ClickItem(0));
    Settle();
    ASSERT_EQ(form->GetHeldItem(), 0);
    EXPECT_EQ(form->GetBoard().GetItemPoint(0), cHouseMinigame::kNone);
    // Item 0 came from point 1 and item 1 lies on point 2. Taking item 1 leaves item 0 in its
    // place, and point 1 stays empty.
    ASSERT_TRUE(form->ClickItem(1));
    Settle();
    EXPECT_EQ(form->GetHeldItem(), 1);
    EXPECT_EQ(form->GetBoard().GetItemPoint(0), 2);
    EXPECT_EQ(form->GetBoard().GetItemAt(2), 0);
    EXPECT_EQ(form->GetBoard().GetItemAt(1), cHouseMinigame::kNone);
    // Item 1's home, point 2, holds item 0 now: a right click drops nothing.
    EXPECT_FALSE(form->RightClick());
    EXPECT_EQ(form->GetHeldItem(), 1);
}

TEST_F(HouseMinigameTest, ARightClickFliesTheCarriedItemBackToItsEmptyHome) {
    ASSERT_TRUE(form->ClickItem(0));
    Settle();
    // He walks off to point 0, so that the item's home, point 1, is not where he stands when it
    // flies back.
    ASSERT_TRUE(form->ClickPoint(0));
    Settle();
    ASSERT_TRUE(form->RightClick());
    EXPECT_EQ(form->GetPlayState(), eHousePhase::ItemFlying);
    EXPECT_FALSE(form->ClickPoint(3)) << "no walk while it flies";
    Settle();
    EXPECT_EQ(form->GetHeldItem(), cHouseMinigame::kNone);
    EXPECT_EQ(form->GetBoard().GetItemAt(1), 0);
    EXPECT_EQ(form->GetBoard().GetItemPoint(0), 1);
}

// The house with its drop sound on the loopback sound device.
class HouseSoundTest : public HouseMinigameTest {
protected:
    // Order matters: existing sound objects go first, then the loopback device is chosen and the
    // sound registered, and after that the base SetUp builds the form.
    void SetUp() override {
        DeleteSound();
        UseLoopbackSoundDevice(44100);
        m_drop.Register();
        HouseMinigameTest::SetUp();
        ASSERT_TRUE(GetSoundManager()->IsDeviceOk());
    }
    // The form goes before the sound objects, and those before the resource they may still refer
    // to. Default device options keep the loopback device out of later tests.
    void TearDown() override {
        HouseMinigameTest::TearDown();
        DeleteSound();
        m_drop.Unregister();
        m_drop.Unload();
        cSoundManager::SetDeviceOptions(sSoundDeviceOptions());
    }
    static void DeleteSound() {
        if (cSoundPlayer::IsCreated())
            delete cSoundPlayer::Get();
        if (cSoundManager::IsCreated())
            delete cSoundManager::Get();
    }

    // The comma expression runs RegisterSoundTypes while the fixture is constructed. Members are
    // initialised in the order declared, so this one must stay above m_drop for the types to be
    // registered first.
    bool m_soundTypes = (RegisterSoundTypes(), true);
    cSoundResource m_drop{"wood_take", cResourceSource(SilentWav(), "")};
};

TEST_F(HouseSoundTest, TheDropSoundPlaysOnlyForADropThatHappens) {
    EXPECT_FALSE(form->RightClick()) << "nothing carried";
    EXPECT_EQ(GetSoundPlayer()->GetEffectCount(), 0u) << "a right click that dropped nothing sounded";
    ASSERT_TRUE(form->ClickItem(0));
    Settle();
    ASSERT_TRUE(form->ClickPoint(0));
    Settle();
    ASSERT_TRUE(form->RightClick());
    // Counted before any further update, so the sound starts with the flight and not at the
    // landing.
    EXPECT_EQ(GetSoundPlayer()->GetEffectCount(), 1u);
    EXPECT_TRUE(GetSoundPlayer()->IsSoundPlaying(&m_drop));
}

TEST_F(HouseMinigameTest, FiveItemsGivenOpenTheWayAndTheSixthWins) {
    const int32_t wonBefore = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    // The order counts: item 2 on point 6 can be reached once character 0 has left point 4, and
    // later items lie behind later characters. Character k accepts item k.
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(form->ClickItem(k)) << k;
        Settle();
        ASSERT_EQ(form->GetHeldItem(), k);
        ASSERT_TRUE(form->ClickObstacle(k)) << k;
        EXPECT_EQ(form->GetPlayState(), eHousePhase::ToGive);
        Settle();
        EXPECT_EQ(form->GetHeldItem(), cHouseMinigame::kNone) << k;
        EXPECT_EQ(form->GetBoard().GetObstaclePoint(k), cHouseMinigame::kNone) << k;
        // One update of the whole fade time runs the fade out, and a short one follows before the
        // colours are read. Gift k clears rooms 2k + 3 and 2k + 4: 3 and 4 for the first, 11 and
        // 12 for the fifth.
        form->Update(cHouseMinigame::kFadeSeconds);
        form->Update(0.05f);
        EXPECT_EQ(form->GetDarkRoom(2 * k + 3)->GetTransform().GetLocalColor().a, 0.0f) << k;
        EXPECT_EQ(form->GetDarkRoom(2 * k + 4)->GetTransform().GetLocalColor().a, 0.0f) << k;
    }
    EXPECT_TRUE(form->GetResult().empty());
    ASSERT_TRUE(form->ClickItem(5));
    Settle();
    form->Update(0.05f);
    EXPECT_EQ(form->GetPlayState(), eHousePhase::Won);
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), wonBefore + 1);
    EXPECT_FALSE(form->ClickPoint(0)) << "nothing after the win";
}

TEST_F(HouseMinigameTest, AModelShortOfTheTablesIsCheckedWhenBuiltAndNeverReadPastItsLists) {
    const struct {
        int points, characters, darkRooms;
    } kCases[] = {{24, 5, 4}, {10, 2, 13}, {24, 0, 13}, {3, 5, 0}, {0, 0, 0}};
    for (const auto& c : kCases) {
        // The capture exists before the form, so it sees what building logs, and it is new in each
        // round, so counts do not add up. One line is expected even when several lists are short,
        // as with 10 points and 2 characters.
        cLogCapture log;
        MakeForm(kHouseName, HouseModel(c.points, c.characters, c.darkRooms));
        EXPECT_EQ(log.CountLines("left out"), 1) << c.points << " " << c.characters << " " << c.darkRooms;
        // Every click, give and walk stays inside the lists.
        for (int k = 0; k < 6; ++k) {
            // Return values are ignored, since a click may be refused when parts are missing. The
            // indexes still run through the full tables, up to point 23 even in a house with 10
            // points or none.
            form->ClickItem(k);
            Settle();
            form->ClickObstacle(k);
            Settle();
        }
        for (int p = 0; p < 24; ++p) {
            form->ClickPoint(p);
            Settle();
        }
        form->RightClick();
        Settle();
    }
}

TEST_F(HouseMinigameTest, APointBeyondTheWayWithNoCharacterOnItsEndWalksThereAndAngersNoOne) {
    // No characters: the way ends at point 4 with no one standing there.
    MakeForm(kHouseName, HouseModel(24, 0, 13));
    // The way beyond point 4 stays closed although no character was built to open it, so a click
    // on 7 still ends the walk at 4. With nobody there the phase is ToPoint, not ToAngry, and the
    // walk must finish without an actor.
    ASSERT_TRUE(form->ClickPoint(7));
    EXPECT_EQ(form->GetCurrentPoint(), 4);
    EXPECT_EQ(form->GetPlayState(), eHousePhase::ToPoint);
    EXPECT_EQ(form->GetActor(), cHouseMinigame::kNone);
    Settle();
    EXPECT_EQ(form->GetPlayState(), eHousePhase::Idle);
}

}  // namespace
