// The mini-game gallery played through the game screen as a player plays
// it: the hall's doors lead into the rooms and their arrows back; the board
// in a room starts its mini-game, and the room's lamp lights on the
// script's "win" branch. The bells on chains are solved by the arrows and
// the ring button, the matching cards pair by pair after a wrong pair
// turned back; the hint button skips either instead; a game saved while a
// mini-game is out starts it again from its first board after loading.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "game/logic/LocationForm.h"
#include "game/minigames/CardsMinigame.h"
#include "game/minigames/ZipperMinigame.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"
#include "game/state/GameStatistics.h"
#include "tests/game/main/BellsPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kBellsRoom = "gallery_l2_2_minigame_bell";
constexpr const char* kCardsRoom = "gallery_vx_l2_2_minigame";
constexpr const char* kTubesRoom = "gallery_vx_l1_2_minigame";
// A shortest way to sort the tubes: U and D are the carriage's arrows, C
// the change button.
constexpr const char* kTubeClicks = "DDDCDCUUUUCDDDCUUCUCDDDDDCUUUUC";

class GalleryMinigamesPlayTest : public cBellsPlay {
protected:
    void StartRoom(const std::vector<std::string>& words, const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("gallery_minigames_play_test", words, room));
        Wait(kBellsSettleTime);
    }
    void OpenBells() { ASSERT_NO_FATAL_FAILURE(cBellsPlay::OpenBells(Object("board"))); }
    static cCardsMinigame* Cards() { return dynamic_cast<cCardsMinigame*>(GetActiveMinigame()); }
    void OpenCards() {
        Press(ShapeMiddle(Object("board")));
        ASSERT_TRUE(WaitUntil([] { return Cards() && Cards()->GetState() == gfsWorking; }, kBellsSettleTime))
            << "the cards did not come up";
    }
    // A player's click on the card; a turn takes 0.4 s.
    void ClickCard(int index) {
        cGameObject* button =
            Cards() ? Cards()->GetNode().FindDescendant("card_" + std::to_string(index + 1)) : nullptr;
        ASSERT_NE(button, nullptr) << index;
        Press(ShapeMiddle(button->GetNode().FindDescendant("button")));
        Wait(0.5f);
    }
    // Every pair, as a player who remembers the faces clicks them.
    void FindAllPairs() {
        const int count = Cards()->GetCardCount();
        for (int a = 0; a < count; ++a) {
            if (Cards()->IsFound(a))
                continue;
            for (int b = a + 1; b < count; ++b) {
                if (Cards()->GetCardId(b) != Cards()->GetCardId(a))
                    continue;
                ASSERT_NO_FATAL_FAILURE(ClickCard(a));
                ASSERT_NO_FATAL_FAILURE(ClickCard(b));
                Wait(0.5f);
                ASSERT_TRUE(Cards() == nullptr || Cards()->IsFound(a)) << "cards " << a << " and " << b;
                break;
            }
        }
    }
    static cZipperMinigame* Tubes() { return dynamic_cast<cZipperMinigame*>(GetActiveMinigame()); }
    void OpenTubes() {
        Press(ShapeMiddle(Object("board")));
        ASSERT_TRUE(WaitUntil([] { return Tubes() && Tubes()->GetState() == gfsWorking; }, kBellsSettleTime))
            << "the tubes did not come up";
    }
    static bool BoardStill() {
        const cZipperMinigame* tubes = Tubes();
        return !tubes || (tubes->GetPlayState() != cZipperMinigame::zsCarriageMoving &&
                          tubes->GetPlayState() != cZipperMinigame::zsTubeMoving);
    }
    // The controls clicked in turn, each once the board is still again.
    void ClickTubeControls(const char* clicks) {
        for (const char* click = clicks; *click; ++click) {
            const char* control = *click == 'U' ? "up" : *click == 'D' ? "down" : "change";
            cGameObject* object = Tubes() ? Tubes()->GetNode().FindDescendant(control) : nullptr;
            ASSERT_NE(object, nullptr) << control;
            Press(ShapeMiddle(object));
            ASSERT_TRUE(WaitUntil([] { return BoardStill(); }, kBellsSettleTime));
        }
    }
    static cHardcodeForm* Game() { return dynamic_cast<cHardcodeForm*>(GetActiveMinigame()); }
    // The board in the room brings its mini-game up.
    void OpenRoomsGame() {
        Press(ShapeMiddle(Object("board")));
        ASSERT_TRUE(WaitUntil([] { return Game() && Game()->GetState() == gfsWorking; }, kBellsSettleTime))
            << "the mini-game did not come up";
    }
    // The player skips with the hint button once its lamp is lit; the
    // skipped game closes.
    void SkipThroughHintButton() {
        cGamePanel* panel = GetGamePanel();
        ASSERT_TRUE(WaitUntil([&] { return panel->GetMascot() && panel->GetMascot()->IsReady(); }, 130.0f))
            << "the hint lamp never lit";
        Press(ShapeMiddle(panel->GetHintButton()->GetButton()));
        ASSERT_TRUE(WaitUntil([] { return BellsClosed(); }, 2.0f * kBellsSettleTime))
            << "the skip closed nothing";
        Wait(kBellsSettleTime);
    }
    // The game closed after its win; the room's script took the "win" branch.
    void ExpectWinBranch(const char* room) {
        ASSERT_TRUE(WaitUntil([] { return BellsClosed(); }, 2.0f * kBellsSettleTime))
            << "the game never closed";
        Wait(kBellsSettleTime);
        EXPECT_EQ(Variable(std::string(room) + ".won"), "true") << "the script's win branch did not run";
        EXPECT_TRUE(IsShown(Object("won")));
    }
    static int32_t MinigamesWon() { return GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon); }
};

TEST_F(GalleryMinigamesPlayTest, TheHallsDoorsLeadIntoEachRoomAndEachArrowLeadsBack) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", "gallery_minigames"}, "gallery_minigames"));
    const struct {
        const char* door;
        const char* room;
    } kDoors[] = {
        {"door_bells", kBellsRoom},
        {"door_cards", kCardsRoom},
        {"door_tubes", kTubesRoom},
        // The simulation mini-games' rooms.
        {"door_maze", "gallery_vx_l1_3_minigame_maze"},
    };
    for (const auto& d : kDoors) {
        Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), d.door)));
        ASSERT_TRUE(WaitForLocation(d.room)) << d.door;
        Wait(kBellsSettleTime);
        Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), "way_back")));
        ASSERT_TRUE(WaitForLocation("gallery_minigames")) << "back from " << d.room;
        Wait(kBellsSettleTime);
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheBellsRungAtTheirHeightsWinAndTheRoomsLampLights) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBellsRoom}, kBellsRoom));
    EXPECT_FALSE(IsShown(Object("won")));
    ASSERT_NO_FATAL_FAILURE(OpenBells());
    EXPECT_EQ(GetGamePanel()->GetPanelType(), PANEL_TYPE_MINIGAME);
    EXPECT_EQ(Bells()->GetDescriptionTextId(), "minigames\\l2_2_minigame_bell")
        << "the game's description is missing";
    const int32_t wonBefore = MinigamesWon();

    // A ring with the bells where they hang tells, and does not win.
    ASSERT_NO_FATAL_FAILURE(ClickBells("button"));
    Wait(1.5f);
    EXPECT_EQ(Bells()->GetIndicatorShown(0), "not_right");
    EXPECT_EQ(Bells()->GetIndicatorShown(1), "near");
    EXPECT_TRUE(Bells()->GetResult().empty());

    ASSERT_NO_FATAL_FAILURE(SetAllBellsRight());
    EXPECT_TRUE(Bells()->GetBoard().AllRight());
    EXPECT_TRUE(Bells()->GetResult().empty()) << "the heights alone do not win";
    ASSERT_NO_FATAL_FAILURE(RingToWin());
    EXPECT_EQ(Variable(std::string(kBellsRoom) + ".won"), "true") << "the script's win branch did not run";
    EXPECT_TRUE(IsShown(Object("won")));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(GetGamePanel()->GetPanelType(), PANEL_TYPE_INVENTORY);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, ABellsGameSavedWhileOutStartsAgainAfterLoading) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBellsRoom}, kBellsRoom));
    ASSERT_NO_FATAL_FAILURE(OpenBells());
    ASSERT_NO_FATAL_FAILURE(ClickBells("arrow_down_1"));
    ASSERT_EQ(Bells()->GetBoard().GetHeight(0), 1);

    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-load"}, kBellsRoom));
    ASSERT_TRUE(WaitUntil([] { return Bells() != nullptr; }, kBellsSettleTime))
        << "the bells did not come back";
    EXPECT_EQ(Bells()->GetState(), gfsWorking);
    EXPECT_EQ(Bells()->GetBoard().GetHeight(0), 2) << "the bells keep no state: they start again";
    EXPECT_FALSE(IsShown(Object("won")));

    ASSERT_NO_FATAL_FAILURE(SetAllBellsRight());
    ASSERT_NO_FATAL_FAILURE(RingToWin());
    EXPECT_EQ(Variable(std::string(kBellsRoom) + ".won"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheCardsTurnBackOnAWrongPairAndAllPairsFoundWin) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kCardsRoom}, kCardsRoom));
    ASSERT_NO_FATAL_FAILURE(OpenCards());
    const int32_t wonBefore = MinigamesWon();
    ASSERT_NE(Cards()->GetCardId(0), Cards()->GetCardId(1));
    ASSERT_NO_FATAL_FAILURE(ClickCard(0));
    ASSERT_NO_FATAL_FAILURE(ClickCard(1));
    EXPECT_TRUE(Cards()->IsFaceUp(0) && Cards()->IsFaceUp(1));
    ASSERT_TRUE(WaitUntil([] { return !Cards()->IsFaceUp(0) && !Cards()->IsFaceUp(1); }, kBellsSettleTime))
        << "a wrong pair stayed face up";
    Wait(0.5f);

    ASSERT_NO_FATAL_FAILURE(FindAllPairs());
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kCardsRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheHintButtonSkipsTheCardsAndASaveWhileTheyAreOutStartsThemAgain) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kCardsRoom}, kCardsRoom));
    ASSERT_NO_FATAL_FAILURE(OpenCards());
    const int second = [] {
        for (int b = 1; b < Cards()->GetCardCount(); ++b)
            if (Cards()->GetCardId(b) == Cards()->GetCardId(0))
                return b;
        return -1;
    }();
    ASSERT_GT(second, 0);
    ASSERT_NO_FATAL_FAILURE(ClickCard(0));
    ASSERT_NO_FATAL_FAILURE(ClickCard(second));
    Wait(0.5f);
    ASSERT_EQ(Cards()->GetPairsFound(), 1);

    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-load"}, kCardsRoom));
    ASSERT_TRUE(WaitUntil([] { return Cards() != nullptr; }, kBellsSettleTime))
        << "the cards did not come back";
    EXPECT_EQ(Cards()->GetPairsFound(), 0) << "the cards keep no state: they start again";

    const int32_t wonBefore = MinigamesWon();
    ASSERT_NO_FATAL_FAILURE(SkipThroughHintButton());
    EXPECT_EQ(Variable(std::string(kCardsRoom) + ".won"), "true");
    EXPECT_EQ(MinigamesWon(), wonBefore);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheTubesSortedWithTheCarriageWinAndASaveWhileOutStartsThemAgain) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kTubesRoom}, kTubesRoom));
    ASSERT_NO_FATAL_FAILURE(OpenTubes());
    ASSERT_NO_FATAL_FAILURE(ClickTubeControls("C"));
    ASSERT_EQ(Tubes()->GetRack().GetHeld(), 3) << "the change button lifted no tube";

    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-load"}, kTubesRoom));
    ASSERT_TRUE(WaitUntil([] { return Tubes() != nullptr; }, kBellsSettleTime))
        << "the tubes did not come back";
    EXPECT_EQ(Tubes()->GetRack().GetHeld(), cTubeRack::kEmpty) << "the tubes keep no state: they start again";
    EXPECT_EQ(Tubes()->GetRack().GetTubeAt(0), 3);

    const int32_t wonBefore = MinigamesWon();
    ASSERT_NO_FATAL_FAILURE(ClickTubeControls(kTubeClicks));
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kTubesRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheHintButtonSkipsTheBellsAndTheTubesWithoutCountingAWin) {
    cLogCapture log;
    bool first = true;
    for (const char* room : {kBellsRoom, kTubesRoom}) {
        if (!first)
            EndProcess();
        first = false;
        ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", room}, room));
        ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
        const int32_t wonBefore = MinigamesWon();
        ASSERT_NO_FATAL_FAILURE(SkipThroughHintButton());
        EXPECT_EQ(Variable(std::string(room) + ".won"), "true") << room << ": a skip goes on like a win";
        EXPECT_EQ(MinigamesWon(), wonBefore) << room << ": a skip counted as a won mini-game";
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
