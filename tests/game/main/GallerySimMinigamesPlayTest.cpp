// The simulation mini-games of the mini-game gallery played through the game
// screen as a player plays them (their doors are walked through with the
// others' in GalleryMinigamesPlayTest): the board in a room starts the
// mini-game and the room's lamp lights on the script's "win" branch.
//
// The toy car maze: started with no switch set the car runs into the rock
// and comes back to the start; with the switches of the third and sixth
// crossroads set down and right it reaches the finish.
//
// The horse race: the six loose track pieces carried onto the six free
// cells so that every lane counts 18; the lever starts a dead heat.
//
// The coloured balls: the free ball dropped nine times into the inlets
// sorts the colours; the black ball rolls out and the game ends quietly
// with "win" (no won mini-game counted, as for the box search).
//
// The house walk: the fisherman fetches each character's thing and brings
// it there; the five gone, he takes the golden fish from the attic.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "game/logic/LocationForm.h"
#include "game/minigames/BallsMinigame.h"
#include "game/minigames/HorseRaceMinigame.h"
#include "game/minigames/HouseMinigame.h"
#include "game/minigames/MazeMinigame.h"
#include "tests/game/main/MinigamePlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kMazeRoom = "gallery_vx_l1_3_minigame_maze";
constexpr const char* kHorseRoom = "gallery_l4_5_horse_race";
constexpr const char* kBallsRoom = "gallery_l5_3_ball";
constexpr const char* kHouseRoom = "gallery_l7_5_minigame_house";
// A drive from the start to the finish or the rock takes a few seconds.
constexpr float kMazeDriveTime = 20.0f;

class GallerySimMinigamesPlayTest : public cMinigamePlay {
protected:
    void StartRoom(const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(
            StartGameByCommandLine("gallery_sim_minigames_play_test", {"-location", room}, room));
        Wait(kBellsSettleTime);
    }
    static cMazeMinigame* Maze() { return Active<cMazeMinigame>(); }
    // A click on a part of the maze's board: "start_pressed", or a
    // crossroad's arrow as "crossroad03/down".
    void ClickMaze(const std::string& crossroad, const std::string& part) {
        cGameObject* object =
            Maze() ? Maze()->GetNode().FindDescendant(crossroad.empty() ? part : crossroad) : nullptr;
        if (object && !crossroad.empty())
            object = object->GetNode().FindDescendant(part);
        ASSERT_NE(object, nullptr) << crossroad << " " << part;
        Press(ShapeMiddle(object));
        Wait(0.3f);
    }
    // The room started and its game brought up, showing its own description.
    template <class Form>
    void OpenRoom(const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(StartRoom(room));
        ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<Form>());
        EXPECT_EQ(Game()->GetDescriptionTextId(), "minigames\\" + Game()->GetName());
    }
    // A part of the active mini-game's board by name.
    static cGameObject* Part(const std::string& name) {
        cGameObject* object = Game() ? Game()->GetNode().FindDescendant(name) : nullptr;
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    static cHorseRaceMinigame* Race() { return Active<cHorseRaceMinigame>(); }
    // A track piece taken up with a click, carried over the cell and put
    // down there with a second click.
    void CarryPiece(const std::string& piece, const std::string& cell) {
        cGameObject* from = Part(piece);
        cGameObject* to = Part(cell);
        ASSERT_TRUE(from && to);
        Press(ShapeMiddle(from));
        ASSERT_EQ(Race()->GetPlayState(), eHorseRacePhase::Dragging) << piece;
        const sPixel over = ShapeMiddle(to);
        Frame(over, false);
        Press(over);
        ASSERT_EQ(Race()->GetPlayState(), eHorseRacePhase::Idle) << piece;
    }
    static cBallsMinigame* Balls() { return Active<cBallsMinigame>(); }
    // The free ball taken with a click and dropped into the level's inlet
    // (1 to 3) with a second; the rolls run out.
    void DropBall(int level) {
        cGameObject* free = Part("free");
        cGameObject* inlet = Part("hole_" + std::to_string(level));
        ASSERT_TRUE(free && inlet);
        Press(ShapeMiddle(free));
        ASSERT_NE(Balls()->GetHeld(), cBallsMinigame::kNone) << level;
        Press(ShapeMiddle(inlet));
        ASSERT_EQ(Balls()->GetHeld(), cBallsMinigame::kNone) << level;
        ASSERT_TRUE(
            WaitUntil([] { return !Balls() || Balls()->GetPlayState() != eBallsPhase::Rolling; }, 5.0f))
            << "the balls never came to rest";
    }
    static cHouseMinigame* House() { return Active<cHouseMinigame>(); }
    // A click on a thing or a character of the house; the walk and what
    // follows it run out.
    void ClickHouse(const std::string& name) {
        cGameObject* object = Part(name);
        ASSERT_NE(object, nullptr);
        Press(ShapeMiddle(object));
        ASSERT_NE(House()->GetPlayState(), eHousePhase::Idle) << name << ": no walk";
        ASSERT_TRUE(WaitUntil(
            [] {
                return !House() || House()->GetPlayState() == eHousePhase::Idle ||
                       House()->GetPlayState() == eHousePhase::Won;
            },
            kMazeDriveTime))
            << name << ": the walk never ended";
    }
};

TEST_F(GallerySimMinigamesPlayTest, TheCarCrashesStraightOnAndReachesTheFinishWithTwoSwitchesSet) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom(kMazeRoom));
    EXPECT_FALSE(IsShown(Object("won")));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<cMazeMinigame>());
    EXPECT_EQ(Maze()->GetDescriptionTextId(), "minigames\\vx_l1_3_minigame_maze");
    ASSERT_EQ(Maze()->GetNetwork().m_routes.size(), 11u) << "the routes did not load";
    const int32_t wonBefore = MinigamesWon();

    ASSERT_NO_FATAL_FAILURE(ClickMaze("", "start_pressed"));
    EXPECT_EQ(Maze()->GetPlayState(), eMazePhase::Driving);
    ASSERT_TRUE(WaitUntil([] { return Maze()->GetPlayState() == eMazePhase::Setting; }, kMazeDriveTime))
        << "the car never came back after the rock: state " << static_cast<int>(Maze()->GetPlayState())
        << ", route " << Maze()->GetCurrentRoute();
    EXPECT_TRUE(Maze()->GetResult().empty());

    ASSERT_NO_FATAL_FAILURE(ClickMaze("crossroad03", "down"));
    ASSERT_NO_FATAL_FAILURE(ClickMaze("crossroad06", "right"));
    EXPECT_EQ(Maze()->GetNetwork().m_crossroads[2].switchDirection, 3);
    EXPECT_EQ(Maze()->GetNetwork().m_crossroads[5].switchDirection, 0);
    ASSERT_NO_FATAL_FAILURE(ClickMaze("", "start_pressed"));
    ASSERT_TRUE(WaitUntil([] { return BellsClosed(); }, kMazeDriveTime))
        << "the car never reached the finish";
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kMazeRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GallerySimMinigamesPlayTest, SixPiecesCarriedOntoTheLanesMakeADeadHeatThatWins) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(OpenRoom<cHorseRaceMinigame>(kHorseRoom));
    ASSERT_EQ(Race()->GetBoard().GetPieceCount(), 9);
    ASSERT_EQ(Race()->GetBoard().GetCellCount(), 9);
    ASSERT_TRUE(WaitUntil([] { return Race()->GetPlayState() == eHorseRacePhase::Idle; }, 1.0f));
    const int32_t wonBefore = MinigamesWon();

    const struct {
        const char* piece;
        const char* cell;
    } kMoves[] = {{"arrow_2", "cell00"}, {"bar_2", "cell02"},   {"bar_3", "cell11"},
                  {"bar_4", "cell12"},   {"grass_2", "cell20"}, {"grass_3", "cell21"}};
    for (const auto& move : kMoves)
        ASSERT_NO_FATAL_FAILURE(CarryPiece(move.piece, move.cell));
    for (int cell = 0; cell < Race()->GetBoard().GetCellCount(); ++cell)
        EXPECT_NE(Race()->GetOccupant(cell), cHorseRaceMinigame::kNone) << cell;

    Press(ShapeMiddle(Part("handle_1")));
    ASSERT_TRUE(WaitUntil([] { return BellsClosed() || Race()->GetPlayState() == eHorseRacePhase::Won; },
                          kMazeDriveTime))
        << "the race never ended in a dead heat";
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kHorseRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GallerySimMinigamesPlayTest, NineBallsDroppedSortTheColoursAndTheBlackBallRollsOutForAQuietWin) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(OpenRoom<cBallsMinigame>(kBallsRoom));
    ASSERT_TRUE(WaitUntil([] { return Balls()->GetPlayState() == eBallsPhase::Idle; }, 3.0f));
    const int32_t wonBefore = MinigamesWon();
    for (int level : {3, 1, 2, 2, 1, 3, 3, 3, 2})
        ASSERT_NO_FATAL_FAILURE(DropBall(level));
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kBallsRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore) << "the balls end quietly, as the box search does";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GallerySimMinigamesPlayTest, FiveThingsBroughtToTheirCharactersOpenTheHouseAndTheSixthWins) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(OpenRoom<cHouseMinigame>(kHouseRoom));
    ASSERT_EQ(House()->GetBoard().GetPointCount(), 24);
    ASSERT_EQ(House()->GetDarkRoomCount(), 13);
    const int32_t wonBefore = MinigamesWon();
    for (int k = 1; k <= 5; ++k) {
        ASSERT_NO_FATAL_FAILURE(ClickHouse("item" + std::to_string(k)));
        ASSERT_EQ(House()->GetHeldItem(), k - 1);
        ASSERT_NO_FATAL_FAILURE(ClickHouse("obstacle" + std::to_string(k)));
        ASSERT_EQ(House()->GetBoard().GetObstaclePoint(k - 1), cHouseMinigame::kNone)
            << "character " << k << " stayed";
    }
    ASSERT_NO_FATAL_FAILURE(ClickHouse("item6"));
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kHouseRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GallerySimMinigamesPlayTest, TheHintButtonSkipsEachRoomsGameWithoutCountingAWin) {
    cLogCapture log;
    bool first = true;
    for (const char* room : {kMazeRoom, kHorseRoom, kBallsRoom, kHouseRoom}) {
        if (!first)
            EndProcess();
        first = false;
        ASSERT_NO_FATAL_FAILURE(StartRoom(room));
        ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
        const int32_t wonBefore = MinigamesWon();
        ASSERT_NO_FATAL_FAILURE(SkipThroughHintButton());
        EXPECT_EQ(Variable(std::string(room) + ".won"), "true") << room << ": a skip goes on like a win";
        EXPECT_EQ(MinigamesWon(), wonBefore) << room << ": a skip counted as a won mini-game";
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
