// The mini-game gallery played through the game screen as a player plays
// it: the hall's doors lead into the rooms and their arrows back; the board
// in a room starts its mini-game, and the room's lamp lights on the
// script's "win" branch. The domino's tiles are taken, turned with the
// right button and put into their boxes, one sent back by a click beside
// the board first. The bridge's parts are dragged from the supply onto the
// row after one that collided went back. The blazon's medallions are carried onto the
// shield one by one after one sent home with a right click. The bells on chains are solved by the arrows and
// the ring button, the matching cards pair by pair after a wrong pair
// turned back; the hint button skips either instead; a game saved while a
// mini-game is out starts it again from its first board after loading. A
// room's board, once its game is won (now or before the room was entered),
// shows as done: no hand, no star, a caption that says so, and a click on
// it brings nothing up.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "game/logic/ActiveAreaStars.h"
#include "game/logic/LocationForm.h"
#include "game/minigames/BallerinaMinigame.h"
#include "game/minigames/BlazonMinigame.h"
#include "game/minigames/BoardMoves.h"
#include "game/minigames/BoxMinigame.h"
#include "game/minigames/BridgeMinigame.h"
#include "game/minigames/CardsMinigame.h"
#include "game/minigames/ColoringMinigame.h"
#include "game/minigames/DominoMinigame.h"
#include "game/minigames/EvolutionMinigame.h"
#include "game/minigames/GateMinigame.h"
#include "game/minigames/PhoneDialMinigame.h"
#include "game/minigames/PiratesMinigame.h"
#include "game/minigames/SafeMinigame.h"
#include "game/minigames/TornPaperMinigame.h"
#include "game/minigames/ZipperMinigame.h"
#include "game/panel/CursorManager.h"
#include "tests/game/main/MinigamePlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* kBellsRoom = "gallery_l2_2_minigame_bell";
constexpr const char* kCardsRoom = "gallery_vx_l2_2_minigame";
constexpr const char* kTubesRoom = "gallery_vx_l1_2_minigame";
constexpr const char* kBallerinasRoom = "gallery_l2_2_minigame_balerine";
constexpr const char* kPhoneRoom = "gallery_l4_1_phone_minigame";
constexpr const char* kSafeRoom = "gallery_l9_3_minigame_safe";
constexpr const char* kGateRoom = "gallery_l3_1_gate";
constexpr const char* kEvolutionRoom = "gallery_l4_4_evolution";
constexpr const char* kPiratesRoom = "gallery_l7_2_minigame_pirates";
// A shortest way to set the evolution figures in reverse order: the figure,
// from and to positions (all from 1).
constexpr int kEvolutionMoves[][3] = {{2, 2, 6}, {4, 3, 2}, {3, 4, 3}, {3, 3, 7}, {5, 5, 4}, {5, 4, 3},
                                      {2, 6, 4}, {4, 2, 6}, {1, 1, 2}, {2, 4, 5}, {4, 6, 4}, {1, 2, 6},
                                      {5, 3, 2}, {5, 2, 1}, {4, 4, 3}, {4, 3, 2}, {2, 5, 4}, {2, 4, 3},
                                      {1, 6, 4}, {1, 4, 5}, {2, 3, 4}, {3, 7, 3}};
// The pirates stacked on barrel 1 and then on barrel 3, and the other way
// round: the pirate clicked, then a pirate ('P') or a barrel ('B').
struct sPirateClick {
    int pirate;
    char kind;
    int target;
};
constexpr sPirateClick kPiratesFirstThenLast[] = {
    {3, 'P', 2}, {1, 'B', 1}, {3, 'B', 2}, {2, 'P', 1}, {3, 'P', 2}, {3, 'B', 3},
    {2, 'B', 2}, {3, 'P', 2}, {1, 'B', 3}, {3, 'B', 1}, {2, 'P', 1}, {3, 'P', 2},
};
constexpr sPirateClick kPiratesLastThenFirst[] = {
    {3, 'P', 1}, {2, 'B', 1}, {3, 'P', 2}, {1, 'B', 3}, {3, 'B', 2}, {2, 'P', 1}, {3, 'P', 2},
    {3, 'B', 1}, {2, 'B', 2}, {3, 'P', 2}, {1, 'B', 1}, {3, 'B', 3}, {2, 'P', 1}, {3, 'P', 2},
};
// A shortest way to exchange the birds and the cats: from and to plates.
constexpr int kSafeMoves[][2] = {{0, 1},  {4, 3}, {5, 8}, {1, 5},   {3, 2},  {6, 3}, {11, 10}, {10, 6},
                                 {8, 9},  {5, 8}, {2, 1}, {1, 0},   {3, 2},  {2, 1}, {6, 3},   {3, 2},
                                 {9, 10}, {8, 9}, {7, 8}, {10, 11}, {9, 10}, {8, 9}, {1, 5},   {2, 1},
                                 {10, 6}, {6, 3}, {3, 4}, {9, 10},  {5, 8},  {1, 5}, {8, 7},   {10, 6}};
constexpr const char* kBlazonRoom = "gallery_l10_4_minigame_blazon";
constexpr const char* kDominoRoom = "gallery_vx_l1_5_minigame";
constexpr const char* kBridgeRoom = "gallery_vx_l2_1_bridge_minigame";
constexpr const char* kBoxRoom = "gallery_minigame_2_3_box";
constexpr const char* kColoringRoom = "gallery_vx_l3_1_minigame";
constexpr const char* kTornRoom = "gallery_l1_1_minigame";
// The torn paper's fragments in an order in which each can snap home: the
// corners, then the sides, then the middle.
constexpr int kTornOrder[] = {0, 2, 6, 8, 1, 3, 5, 7, 4};
// The end sound and the scene after the torn paper's win, with room to spare.
constexpr float kTornEndTime = 12.0f;
// A way to lay the gallery's bridge: the part index, the plank place of its
// first plank, and the part's length in places.
constexpr int kBridgeMoves[5][3] = {{1, 1, 8}, {2, 5, 3}, {3, 6, 5}, {4, 11, 4}, {5, 9, 4}};
// A solution of the gallery's domino: the tile, the orientation it is
// turned to (right clicks), its row and column.
constexpr int kDominoMoves[8][4] = {{0, 0, 0, 0}, {1, 2, 0, 1}, {2, 1, 1, 0}, {3, 3, 1, 1},
                                    {4, 0, 2, 0}, {5, 2, 2, 1}, {6, 1, 3, 0}, {7, 3, 3, 1}};
// A shortest way to sort the tubes: U and D are the carriage's arrows, C
// the change button.
constexpr const char* kTubeClicks = "DDDCDCUUUUCDDDCUUCUCDDDDDCUUUUC";
// A star's clip (1.2 s) after its longest pause (1.5 s), and one more clip.
constexpr float kStarsPlayedOut = 4.5f;
// The hall's door into each room.
constexpr struct {
    const char* door;
    const char* room;
} kDoors[] = {{"door_bells", kBellsRoom},
              {"door_cards", kCardsRoom},
              {"door_tubes", kTubesRoom},
              // The drag-and-drop mini-games.
              {"door_blazon", kBlazonRoom},
              {"door_domino", kDominoRoom},
              {"door_bridge", kBridgeRoom},
              {"door_box", kBoxRoom},
              {"door_coloring", kColoringRoom},
              {"door_torn", kTornRoom},
              // The select-and-swap mini-games.
              {"door_ballerinas", kBallerinasRoom},
              {"door_safe", kSafeRoom},
              {"door_phone", kPhoneRoom},
              {"door_gate", kGateRoom},
              {"door_evolution", kEvolutionRoom},
              {"door_pirates", kPiratesRoom},
              // The simulation mini-games' rooms.
              {"door_maze", "gallery_vx_l1_3_minigame_maze"},
              {"door_horses", "gallery_l4_5_horse_race"},
              {"door_balls", "gallery_l5_3_ball"},
              {"door_house", "gallery_l7_5_minigame_house"}};

class GalleryMinigamesPlayTest : public cMinigamePlay {
protected:
    void StartRoom(const std::vector<std::string>& words, const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("gallery_minigames_play_test", words, room));
        Wait(kBellsSettleTime);
    }
    void OpenBells() { ASSERT_NO_FATAL_FAILURE(cBellsPlay::OpenBells(Object("board"))); }
    static cCardsMinigame* Cards() { return Active<cCardsMinigame>(); }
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
    static cZipperMinigame* Tubes() { return Active<cZipperMinigame>(); }
    static bool BoardStill() {
        const cZipperMinigame* tubes = Tubes();
        return !tubes || (tubes->GetPlayState() != eZipperPhase::CarriageMoving &&
                          tubes->GetPlayState() != eZipperPhase::TubeMoving);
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
    static cBallerinaMinigame* Ballerinas() { return Active<cBallerinaMinigame>(); }
    // A player's click on the dancer of the slot; a swap glides 0.4 s.
    void ClickDancer(int slot) {
        cGameObject* figure = Ballerinas()
                                  ? Ballerinas()->GetNode().FindChild("b_" + Ballerinas()->GetFigureId(slot))
                                  : nullptr;
        ASSERT_NE(figure, nullptr) << slot;
        Press(ShapeMiddle(figure->GetNode().FindChild("body")));
        ASSERT_TRUE(WaitUntil([] { return !Ballerinas() || !Ballerinas()->IsSwapping(); }, kBellsSettleTime));
    }
    static cSafeMinigame* Safe() { return Active<cSafeMinigame>(); }
    // A player's press on the plate; an animal flies 0.5 s.
    void PressPlate(int plate) {
        ASSERT_NE(Safe(), nullptr) << plate;
        Press(ShapeMiddle(Safe()->GetClickArea(plate)));
        ASSERT_TRUE(WaitUntil([] { return !Safe() || Safe()->GetPlayState() != eSafePhase::Moving; },
                              kBellsSettleTime));
    }
    static cPhoneDialMinigame* Phone() { return Active<cPhoneDialMinigame>(); }
    // A player's finger in the digit's hole, the wheel turned round to the
    // stop with the button held, then let go; the wheel runs back.
    void DialDigit(char digit) {
        ASSERT_NE(Phone(), nullptr) << digit;
        const int hole = digit - '1';
        cGameObject* hub = Phone()->GetNode().FindDescendant("center");
        const cMatrix& at = hub->GetTransform().GetLocalMatrix();
        float x = 0.0f, y = 0.0f;
        Phone()->GetHolePoint(hole, x, y);
        const float dx = x - at.m[12], dy = y - at.m[13];
        const float rest = Phone()->GetRestAngle(hole);
        const auto pixel = [&](float turn) {
            const float c = std::cos(-turn), s = std::sin(-turn);
            return ToScreen(Phone(), cVector3(at.m[12] + dx * c - dy * s, at.m[13] + dx * s + dy * c, 0.0f));
        };
        Frame(pixel(0.0f), false);
        Frame(pixel(0.0f), true);
        for (int step = 1; step <= 12; ++step)
            Frame(pixel(rest * static_cast<float>(step) / 12.0f + 0.02f), true);
        Frame(pixel(rest + 0.02f), false);
        ASSERT_TRUE(WaitUntil([] { return !Phone() || Phone()->GetDialState() != eDialPhase::Returning; },
                              kBellsSettleTime));
    }
    static cGateMinigame* Gate() { return Active<cGateMinigame>(); }
    // A player's click on the stone; a swap's arcs take 0.3 s.
    void ClickStone(int index) {
        ASSERT_NE(Gate(), nullptr) << index;
        Press(ShapeMiddle(Gate()->GetSegmentObject(index)->GetNode().FindChild("stone")));
        ASSERT_TRUE(WaitUntil([] { return !Gate() || !Gate()->IsMoving(); }, kBellsSettleTime));
    }
    // The stone of the ring that stands in the slot.
    static int StoneIn(int ring, int slot) {
        for (int s = 1; s <= cGateMinigame::kSlots; ++s)
            if (Gate()->GetSlot(cGateMinigame::IndexOf(ring, s)) == slot)
                return cGateMinigame::IndexOf(ring, s);
        return -1;
    }
    static cEvolutionMinigame* Evolution() { return Active<cEvolutionMinigame>(); }
    // The player drags the figure from its position towards the other along
    // the track, lets go there, and waits while it glides.
    void DragFigure(int from, int to) {
        ASSERT_NE(Evolution(), nullptr) << from;
        const auto pixel = [](int position, float share, int other) {
            const cVector3 a = Evolution()->GetPositionPoint(position - 1);
            const cVector3 b = Evolution()->GetPositionPoint(other - 1);
            const cVector3 at = a + (b - a) * share;
            return ToScreen(Evolution(), cVector3(at.x, at.y, -100.0f));
        };
        Frame(pixel(from, 0.0f, to), false);
        Frame(pixel(from, 0.0f, to), true);
        for (int step = 1; step <= 12; ++step)
            Frame(pixel(from, static_cast<float>(step) / 12.0f, to), true);
        Frame(pixel(from, 1.0f, to), false);
        ASSERT_TRUE(WaitUntil([] { return !Evolution() || !Evolution()->IsAnySliding(); }, kBellsSettleTime));
    }
    static cPiratesMinigame* Pirates() { return Active<cPiratesMinigame>(); }
    // The player clicks the pirate, then the other pirate or the barrel, and
    // waits while the pirate flies.
    void PlayPirate(const sPirateClick& c) {
        ASSERT_NE(Pirates(), nullptr) << c.pirate;
        Press(ShapeMiddle(Pirates()->GetClickArea(c.pirate - 1)));
        ASSERT_EQ(Pirates()->GetSelected(), c.pirate - 1);
        Press(ShapeMiddle(c.kind == 'P' ? Pirates()->GetClickArea(c.target - 1)
                                        : Pirates()->GetBarrel(c.target - 1)));
        ASSERT_TRUE(WaitUntil([] { return !Pirates() || !Pirates()->IsJumping(); }, kBellsSettleTime));
        Wait(0.1f);
    }
    static cBlazonMinigame* Blazon() { return Active<cBlazonMinigame>(); }
    // A right button's press and release on the spot.
    void PressRight(sPixel at) {
        Frame(at, false);
        GetInput()->OnMouseButton(eMouseButton::Right, true);
        Frame(at, false);
        GetInput()->OnMouseButton(eMouseButton::Right, false);
        Frame(at, false);
    }
    static cDominoMinigame* Domino() { return Active<cDominoMinigame>(); }
    static cBridgeMinigame* Bridge() { return Active<cBridgeMinigame>(); }
    static cColoringMinigame* Coloring() { return Active<cColoringMinigame>(); }
    static cTornPaperMinigame* Torn() { return Active<cTornPaperMinigame>(); }
    // The fragment's middle taken (or whichever lies on top there), turned
    // upright with right clicks and dropped on its home.
    void PlaceTornFragment(int id) {
        cTornPaperMinigame* torn = Torn();
        cGameObject* target = torn->GetFragment(id);
        const cVector3 pressedAt = LocalPosition(*target);
        Press(ShapeMiddle(target->GetNode().FindChild("click_area")));
        const int carried = torn->GetCarried();
        ASSERT_NE(carried, cTornPaperMinigame::kNone) << "fragment " << id << " was not taken";
        const cVector3 offset = pressedAt - LocalPosition(*torn->GetFragment(carried));
        for (int turn = 0; turn < 4 && torn->GetRotation(carried) != 0; ++turn)
            PressRight(m_at);
        ASSERT_EQ(torn->GetRotation(carried), 0);
        const cVector3 home = torn->GetHome(carried);
        Press(ToScreen(torn, cVector3(home.x + offset.x, home.y + offset.y, home.z)));
    }
    // What the player meets with the pointer held on the room's board long
    // enough for every star queued before to have played out: the pointer's
    // shape, the caption, and the stars sparkling anywhere in the room.
    struct sBoardLook {
        std::string cursor;
        std::string caption;
        size_t stars = 0;
    };
    sBoardLook HoverBoard() {
        Frame(ShapeMiddle(Object("board")), false);
        Wait(kStarsPlayedOut);
        const cCursorManager* cursor = GetGamePanel()->GetCursorManager();
        const cActiveAreaStars& stars = GetGameMainForm()->GetLocationForm()->GetActiveAreaStars();
        return {cursor->GetCurrentCursor(), WideToUtf8String(cursor->GetToolTip().GetText()),
                stars.GetQueuedCount() + stars.GetRunningCount()};
    }
    // A won room's board offers nothing more: no hand, no star, a caption
    // that says it is won, and a click brings no game up.
    void ExpectBoardDone(const std::string& room) {
        const sBoardLook look = HoverBoard();
        EXPECT_EQ(look.cursor, cCursorManager::kDefaultCursor) << room << ": the board still offers its game";
        EXPECT_EQ(look.stars, 0u) << room << ": a star still sparkles over the board";
        EXPECT_NE(look.caption.find("(won)"), std::string::npos)
            << room << ": the caption is " << look.caption;
        EXPECT_EQ(look.caption, WideToUtf8String(GetTextManager()->Lookup("default", room, "won"))) << room;
        Press(m_at);
        Wait(kBellsSettleTime);
        ASSERT_EQ(Game(), nullptr) << room << ": the click brought the game up again";
    }
    // Where the pointer drops a part of that length taken from the supply
    // (its middle under the pointer) with its first plank on the place.
    static sPixel BridgeDropPoint(int place, int length) {
        return ToScreen(Bridge()->GetPosition(place),
                        cVector3(30.0f * static_cast<float>(length - 1), 0.0f, 0.0f));
    }
};

TEST_F(GalleryMinigamesPlayTest, TheHallsDoorsLeadIntoEachRoomAndEachArrowLeadsBack) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", "gallery_minigames"}, "gallery_minigames"));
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
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<cCardsMinigame>());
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

TEST_F(GalleryMinigamesPlayTest, AWonCardTableShowsAsDoneAndItsClickBringsNothing) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kCardsRoom}, kCardsRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<cCardsMinigame>());
    ASSERT_NO_FATAL_FAILURE(FindAllPairs());
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kCardsRoom));
    const int32_t wonAfter = MinigamesWon();

    ASSERT_NO_FATAL_FAILURE(ExpectBoardDone(kCardsRoom));
    EXPECT_FALSE(log.Contains("not offered again")) << "the click still went to the finished game";
    EXPECT_TRUE(IsShown(Object("won")));
    EXPECT_EQ(MinigamesWon(), wonAfter);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, EveryRoomWonBeforeShowsItsBoardAsDoneOnTheWayIn) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", "gallery_minigames"}, "gallery_minigames"));
    for (const auto& d : kDoors) {
        // As the room's script records its win.
        Profile().GetVariable(std::string(d.room) + ".won") = "true";
        Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), d.door)));
        ASSERT_TRUE(WaitForLocation(d.room)) << d.door;
        Wait(kBellsSettleTime);
        EXPECT_TRUE(IsShown(Object("won"))) << d.room;
        ASSERT_NO_FATAL_FAILURE(ExpectBoardDone(d.room));
        Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), "way_back")));
        ASSERT_TRUE(WaitForLocation("gallery_minigames")) << "back from " << d.room;
        Wait(kBellsSettleTime);
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheHintButtonSkipsTheCardsAndASaveWhileTheyAreOutStartsThemAgain) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kCardsRoom}, kCardsRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<cCardsMinigame>());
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
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<cZipperMinigame>());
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

TEST_F(GalleryMinigamesPlayTest, TheHintButtonSkipsEachRoomsGameWithoutCountingAWin) {
    cLogCapture log;
    bool first = true;
    for (const char* room : {kBellsRoom, kTubesRoom, kBlazonRoom, kDominoRoom, kBridgeRoom, kBoxRoom,
                             kColoringRoom, kGateRoom, kEvolutionRoom, kPiratesRoom}) {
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

// The select-and-swap mini-games.

TEST_F(GalleryMinigamesPlayTest, TheBallerinasSwappedOntoTheirPlacesWin) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBallerinasRoom}, kBallerinasRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    ASSERT_NE(Ballerinas(), nullptr);
    EXPECT_EQ(Ballerinas()->GetDescriptionTextId(), "minigames\\l2_2_minigame_balerine");
    ASSERT_TRUE(Ballerinas()->IsScrambled());
    const int32_t wonBefore = MinigamesWon();

    // A dancer selected and clicked again stays where she is.
    ASSERT_NO_FATAL_FAILURE(ClickDancer(0));
    EXPECT_EQ(Ballerinas()->GetSelected(), 0);
    ASSERT_NO_FATAL_FAILURE(ClickDancer(0));
    EXPECT_EQ(Ballerinas()->GetSelected(), -1);

    // Each dancer in turn swapped with the one on her place.
    for (int i = 0; i < cBallerinaMinigame::kFigureCount && Ballerinas() && !Ballerinas()->IsWon(); ++i) {
        int holder = 0;
        while (Ballerinas()->GetPlaceIdOf(holder) != Ballerinas()->GetFigureId(i))
            ++holder;
        if (holder == i)
            continue;
        ASSERT_NO_FATAL_FAILURE(ClickDancer(i));
        ASSERT_NO_FATAL_FAILURE(ClickDancer(holder));
        ASSERT_TRUE(Ballerinas() == nullptr || Ballerinas()->GetPlaceIdOf(i) == Ballerinas()->GetFigureId(i))
            << "dancer " << i;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kBallerinasRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheBirdsAndCatsExchangedPlateByPlateWin) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kSafeRoom}, kSafeRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    ASSERT_NE(Safe(), nullptr);
    EXPECT_EQ(Safe()->GetDescriptionTextId(), "minigames\\l9_3_minigame_safe");
    const int32_t wonBefore = MinigamesWon();
    int move = 0;
    for (const auto& m : kSafeMoves) {
        ASSERT_NO_FATAL_FAILURE(PressPlate(m[0]));
        ASSERT_EQ(Safe()->GetSelected(), m[0]) << "move " << move;
        ASSERT_NO_FATAL_FAILURE(PressPlate(m[1]));
        ASSERT_TRUE(Safe() == nullptr || Safe()->GetBoard().GetAnimalAt(m[0]) == cSafeBoard::kNone)
            << "move " << move;
        ++move;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kSafeRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheKeepersNumberDialledOnThePhoneWins) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kPhoneRoom}, kPhoneRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    ASSERT_NE(Phone(), nullptr);
    ASSERT_TRUE(Phone()->IsNumberDiallable());
    const std::string number = Phone()->GetNumber();
    const int32_t wonBefore = MinigamesWon();
    for (size_t i = 0; i < number.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(DialDigit(number[i]));
        if (i + 1 < number.size()) {
            ASSERT_EQ(Phone()->GetDialed(), number.substr(0, i + 1));
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kPhoneRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheGateStonesSwappedHomeLockTheirColumnsAndWin) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kGateRoom}, kGateRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<cGateMinigame>());
    EXPECT_EQ(Gate()->GetDescriptionTextId(), "minigames\\l3_1_gate");
    const int32_t wonBefore = MinigamesWon();
    // Stones of two rings: the selection moves, nothing swaps.
    ASSERT_NO_FATAL_FAILURE(ClickStone(cGateMinigame::IndexOf(1, 1)));
    ASSERT_NO_FATAL_FAILURE(ClickStone(cGateMinigame::IndexOf(2, 1)));
    EXPECT_EQ(Gate()->GetSelected(), cGateMinigame::IndexOf(2, 1));
    ASSERT_NO_FATAL_FAILURE(ClickStone(cGateMinigame::IndexOf(2, 1)));
    EXPECT_EQ(Gate()->GetSelected(), -1);

    // Ring by ring, each stone swapped with the one in its home slot.
    for (int r = 1; r <= cGateMinigame::kRings && Gate() && !Gate()->IsWon(); ++r) {
        for (int s = 1; s <= cGateMinigame::kSlots && Gate() && !Gate()->IsWon(); ++s) {
            const int stone = cGateMinigame::IndexOf(r, s);
            if (Gate()->GetSlot(stone) == s)
                continue;
            const int holder = StoneIn(r, s);
            ASSERT_NO_FATAL_FAILURE(ClickStone(stone));
            ASSERT_NO_FATAL_FAILURE(ClickStone(holder));
            ASSERT_TRUE(Gate() == nullptr || Gate()->GetSlot(stone) == s) << "ring " << r << " stone " << s;
            if (Gate() && r == cGateMinigame::kRings) {
                EXPECT_TRUE(Gate()->IsColumnLit(s)) << "column " << s;
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kGateRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheEvolutionFiguresDraggedIntoReverseOrderWin) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kEvolutionRoom}, kEvolutionRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<cEvolutionMinigame>());
    EXPECT_EQ(Evolution()->GetDescriptionTextId(), "minigames\\l4_4_evolution");
    const int32_t wonBefore = MinigamesWon();
    // A figure dragged onto a taken position glides back.
    ASSERT_NO_FATAL_FAILURE(DragFigure(2, 1));
    EXPECT_EQ(Evolution()->GetPositionOf(1), 1);
    int move = 0;
    for (const auto& m : kEvolutionMoves) {
        ASSERT_NE(Evolution(), nullptr) << "move " << move;
        ASSERT_EQ(Evolution()->GetFigureAt(m[1] - 1), m[0] - 1) << "move " << move;
        ASSERT_NO_FATAL_FAILURE(DragFigure(m[1], m[2]));
        ASSERT_TRUE(Evolution() == nullptr || Evolution()->GetPositionOf(m[0] - 1) == m[2] - 1)
            << "move " << move;
        ++move;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kEvolutionRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, ThePiratesStackedInEachOrderEndWithTheirOwnResult) {
    cLogCapture log;
    const struct {
        const sPirateClick* clicks;
        size_t count;
        const char* result;
    } kOrders[] = {
        {kPiratesFirstThenLast, std::size(kPiratesFirstThenLast), cPiratesMinigame::kLastStackOnLast},
        {kPiratesLastThenFirst, std::size(kPiratesLastThenFirst), cPiratesMinigame::kLastStackOnFirst},
    };
    bool first = true;
    for (const auto& o : kOrders) {
        if (!first)
            EndProcess();
        first = false;
        ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kPiratesRoom}, kPiratesRoom));
        ASSERT_NO_FATAL_FAILURE(OpenRoomsGame<cPiratesMinigame>());
        EXPECT_EQ(Pirates()->GetDescriptionTextId(), "minigames\\l7_2_minigame_pirates");
        const int32_t wonBefore = MinigamesWon();
        for (size_t i = 0; i < o.count; ++i)
            ASSERT_NO_FATAL_FAILURE(PlayPirate(o.clicks[i])) << o.result << " click " << i;
        ASSERT_TRUE(WaitUntil([] { return !Pirates() || !Pirates()->GetResult().empty(); }, kBellsSettleTime))
            << "the ropes were cut, but the game never ended";
        ASSERT_NE(Pirates(), nullptr);
        EXPECT_EQ(Pirates()->GetResult(), o.result);
        ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kPiratesRoom));
        EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

// The drag-and-drop mini-games.

TEST_F(GalleryMinigamesPlayTest, TheBlazonsMedallionsCarriedOntoTheShieldWinAndARightClickSendsOneHome) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBlazonRoom}, kBlazonRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    ASSERT_NE(Blazon(), nullptr);
    ASSERT_EQ(Blazon()->GetPieceCount(), 8);
    const int32_t wonBefore = MinigamesWon();

    // Another medallion's place refuses it; a right click glides it home.
    Press(ShapeMiddle(Blazon()->GetPiece(0)));
    ASSERT_EQ(Blazon()->GetCarried(), 0) << "the click picked nothing up";
    Press(ShapeMiddle(Blazon()->GetEmblemPlace(1)));
    EXPECT_EQ(Blazon()->GetCarried(), 0) << "dropped on another medallion's place";
    PressRight(ShapeMiddle(Blazon()->GetEmblemPlace(1)));
    EXPECT_EQ(Blazon()->GetCarried(), cBlazonMinigame::kNone);
    ASSERT_TRUE(WaitUntil([] { return !Blazon()->IsReturning(); }, kBellsSettleTime));
    const cVector3 home = Blazon()->GetTrayPlace(0)->GetTransform().GetLocalMatrix().GetTranslation();
    const cVector3 at = Blazon()->GetPiece(0)->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_EQ(at.x, home.x);
    EXPECT_EQ(at.y, home.y);

    for (int i = 0; i < Blazon()->GetPieceCount(); ++i) {
        Press(ShapeMiddle(Blazon()->GetPiece(i)));
        ASSERT_EQ(Blazon()->GetCarried(), i) << "medallion " << i << " was not picked up";
        Press(ShapeMiddle(Blazon()->GetEmblemPlace(i)));
        if (Blazon()) {
            ASSERT_TRUE(Blazon()->IsLocked(i)) << "medallion " << i << " did not lock";
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kBlazonRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheDominosTilesTurnedIntoMatchingBoxesWinAndAClickBesideSendsOneBack) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kDominoRoom}, kDominoRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    ASSERT_NE(Domino(), nullptr);
    ASSERT_EQ(Domino()->GetTileCount(), 8);
    const int32_t wonBefore = MinigamesWon();

    const cMatrix tray = Domino()->GetTile(1)->GetTransform().GetLocalMatrix();
    Press(ShapeMiddle(Domino()->GetTile(1)));
    ASSERT_EQ(Domino()->GetHeld(), 1) << "the click took no tile";
    PressRight(ShapeMiddle(Domino()->GetBox(0, 1)));
    EXPECT_EQ(Domino()->GetOrientation(1), 1);
    Press(ShapeMiddle(Domino()->GetBox(0, 1)));
    EXPECT_EQ(Domino()->GetHeld(), 1) << "a standing tile went into a lying row";
    Press(LeftOfPicture(Domino()->GetNode().FindDescendant("board")));
    EXPECT_EQ(Domino()->GetHeld(), cDominoMinigame::kNone);
    EXPECT_EQ(Domino()->GetTile(1)->GetTransform().GetLocalMatrix(), tray) << "not back on its tray place";

    for (const auto& move : kDominoMoves) {
        Press(ShapeMiddle(Domino()->GetTile(move[0])));
        ASSERT_EQ(Domino()->GetHeld(), move[0]) << "tile " << move[0] << " was not taken";
        for (int turn = 0; turn < move[1]; ++turn)
            PressRight(ShapeMiddle(Domino()->GetBox(move[2], move[3])));
        ASSERT_EQ(Domino()->GetOrientation(move[0]), move[1]);
        Press(ShapeMiddle(Domino()->GetBox(move[2], move[3])));
        if (Domino()) {
            ASSERT_EQ(Domino()->GetTileIn(move[2], move[3]), move[0]) << "tile " << move[0];
            EXPECT_TRUE(Domino()->IsWhite(move[0])) << "tile " << move[0];
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kDominoRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheBridgesPartsLaidOverEveryPlaceWinAndACollidingPartGoesBack) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBridgeRoom}, kBridgeRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    ASSERT_NE(Bridge(), nullptr);
    ASSERT_EQ(Bridge()->GetPositionCount(), 15);
    const int32_t wonBefore = MinigamesWon();

    // Part 3 over the first part's planks stays on the pointer; a right
    // click sends it back to the supply.
    Press(ShapeMiddle(Bridge()->GetPattern(2)));
    ASSERT_EQ(Bridge()->GetDragged(), 2) << "the click took no part";
    Press(BridgeDropPoint(0, 3));
    EXPECT_EQ(Bridge()->GetDragged(), 2) << "a colliding part was put down";
    PressRight(BridgeDropPoint(0, 3));
    EXPECT_EQ(Bridge()->GetDragged(), cBridgeMinigame::kNone);
    EXPECT_TRUE(Bridge()->GetPattern(2)->IsVisible());
    EXPECT_EQ(Bridge()->GetCoveredCount(), 3);

    for (const auto& move : kBridgeMoves) {
        Press(ShapeMiddle(Bridge()->GetPattern(move[0])));
        ASSERT_EQ(Bridge()->GetDragged(), move[0]) << "part " << move[0] << " was not taken";
        Press(BridgeDropPoint(move[1], move[2]));
        if (Bridge()) {
            ASSERT_EQ(Bridge()->GetPlacedAt(move[0]), move[1]) << "part " << move[0];
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kBridgeRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheBoxGoalsUncoveredByDraggingTheClutterAsideAndCollectedEndIt) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBoxRoom}, kBoxRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    const int32_t wonBefore = MinigamesWon();
    ASSERT_NO_FATAL_FAILURE(SearchTheBox());
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kBoxRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore) << "the box ends quietly, not counted as won";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheColouringsAreasPaintedEachInItsOwnColourWin) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kColoringRoom}, kColoringRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    ASSERT_NE(Coloring(), nullptr);
    ASSERT_EQ(Coloring()->GetAreaCount(), 12);
    const int32_t wonBefore = MinigamesWon();
    // A click beside the canvas puts the brush down again.
    Press(ShapeMiddle(Coloring()->GetBrush()));
    ASSERT_TRUE(Coloring()->IsBrushInHand()) << "the click did not take the brush";
    Press(ToScreen(Coloring(), cVector3(300.0f, -200.0f, 0.0f)));
    ASSERT_FALSE(Coloring()->IsBrushInHand());
    Press(ShapeMiddle(Coloring()->GetBrush()));
    for (int colour = 0; colour < cColoringMinigame::kColourCount; ++colour) {
        Press(ShapeMiddle(Coloring()->GetPencil(colour)));
        ASSERT_EQ(Coloring()->GetSelectedColour(), colour) << "the pencil was not taken";
        for (int area = 0; area < Coloring()->GetAreaCount(); ++area) {
            if (Coloring()->GetAreaOwnColour(area) != colour)
                continue;
            Press(ShapeMiddle(Coloring()->GetArea(area)));
            EXPECT_EQ(Coloring()->GetAreaColour(area), colour) << Coloring()->GetArea(area)->GetName();
            Wait(0.5f);
            if (!Coloring()->IsBrushInHand())
                break;
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kColoringRoom));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheTornDrawingPutTogetherWinsAndItsSceneEndsAtTheSkipButton) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kTornRoom}, kTornRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    ASSERT_NE(Torn(), nullptr);
    ASSERT_EQ(Torn()->GetFragmentCount(), 9);
    const int32_t wonBefore = MinigamesWon();
    // A fragment lying on another's middle is taken first and dropped on its
    // own home, so each round places at least the first fragment not placed.
    for (int round = 0; round < 9 && !Torn()->IsWon(); ++round) {
        for (int id : kTornOrder) {
            if (!Torn()->IsWon() && !Torn()->IsPlaced(id)) {
                ASSERT_NO_FATAL_FAILURE(PlaceTornFragment(id));
            }
        }
    }
    ASSERT_TRUE(Torn()->IsWon()) << "the drawing was not put together";
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    // The scene comes with its skip button, which ends it at once.
    ASSERT_TRUE(WaitUntil([] { return Torn()->GetEndStep() == 2; }, kTornEndTime))
        << "the scene never started";
    Wait(1.0f);
    EXPECT_NE(Game(), nullptr) << "closed while the scene plays";
    Press(ShapeMiddle(Torn()->GetNode().FindDescendant("skip")));
    EXPECT_TRUE(WaitUntil([] { return !Torn() || Torn()->GetEndStep() == 3; }, 0.5f)) << "the scene went on";
    ASSERT_NO_FATAL_FAILURE(ExpectWinBranch(kTornRoom));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheHintButtonSkipsTheTornPaperThroughItsEndScene) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kTornRoom}, kTornRoom));
    ASSERT_NO_FATAL_FAILURE(OpenRoomsGame());
    const int32_t wonBefore = MinigamesWon();
    cGamePanel* panel = GetGamePanel();
    ASSERT_TRUE(WaitUntil([&] { return panel->GetMascot() && panel->GetMascot()->IsReady(); }, 130.0f))
        << "the hint lamp never lit";
    Press(ShapeMiddle(panel->GetHintButton()->GetButton()));
    ASSERT_TRUE(WaitUntil([] { return BellsClosed(); }, kTornEndTime)) << "the skip closed nothing";
    Wait(kBellsSettleTime);
    EXPECT_EQ(Variable(std::string(kTornRoom) + ".won"), "true");
    EXPECT_EQ(MinigamesWon(), wonBefore);
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
