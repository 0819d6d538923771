// The carry puzzles' wing of the puzzle gallery, and the keeper's card in
// the hall's coat, played through the game screen: the gallery's hall has a sign into the wing, the wing a door into
// each room and an arrow back to the hall, each room an arrow back to the
// wing; each room's puzzle is solved by the pointer's clicks and drags (and
// the items the room hands over) alone.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/puzzles/AnimalMap.h"
#include "game/puzzles/BusinessCard.h"
#include "game/puzzles/ChessBoard.h"
#include "game/puzzles/DressingGnomes.h"
#include "game/puzzles/WeldingPuzzle.h"
#include "game/puzzles/WirePuzzle.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Long enough for a location's fade-in.
constexpr float kCarrySettleTime = 1.5f;

class GalleryCarryPlayTest : public cInventoryPlay {
protected:
    void StartRoom(const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("gallery_carry_play_test", {"-location", room}, room));
        Wait(kCarrySettleTime);
    }
    cGameObject* InScreen(const std::string& path) const {
        return Object(GetGameMainForm()->GetLocationForm(), path);
    }
    // Clicks the object's hit shape and lets the screen change to room.
    void GoThrough(const std::string& path, const std::string& room) {
        Press(ShapeMiddle(InScreen(path)));
        ASSERT_TRUE(WaitForLocation(room)) << path;
        Wait(kCarrySettleTime);
    }
    // Rubs every smudge of the card that matters, the nearest first, with
    // the eraser held: the button held a while over each.
    void RubClean(HcL4BusinessCard* card) {
        for (cGameObject* piece : card->GetPieces()) {
            if (piece->GetProperties().GetByName("decorative") == "true")
                continue;
            const sPixel at = ShapeMiddle(piece);
            Frame(at, false);
            for (float t = 0.0f; t < 0.45f; t += kPlayFrameTime)
                Frame(at, true);
            Frame(at, false);
            EXPECT_LE(piece->GetTransform().GetLocalColor().a, HcL4BusinessCard::kCleanAlpha);
        }
    }
};

TEST_F(GalleryCarryPlayTest, TheHallsSignLeadsIntoTheWingAndEveryDoorThereIntoItsRoom) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_puzzles"));
    ASSERT_NO_FATAL_FAILURE(GoThrough("wing_carry", "gallery_puzzles_carry"));
    const struct {
        const char* door;
        const char* room;
    } kDoors[] = {
        {"door_wire", "gallery_hc_l2_5_wire"},        {"door_welding", "gallery_hc_l8_welding"},
        {"door_card", "gallery_hc_l4_business_card"}, {"door_map", "gallery_hc_vx_l1_4_map"},
        {"door_gnomes", "gallery_hc_l2_gnomes"},      {"door_chessboard", "gallery_hc_chessboard_controller"},
    };
    for (const auto& d : kDoors) {
        ASSERT_NO_FATAL_FAILURE(GoThrough(d.door, d.room));
        ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles_carry"));
    }
    ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheWireRoomsLampLightsOnceEveryCableIsPluggedIn) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l2_5_wire"));
    auto* wire = dynamic_cast<HcL2Wire*>(Object("wire"));
    ASSERT_NE(wire, nullptr) << "the room holds no wire puzzle";
    ASSERT_EQ(wire->GetPairCount(), 4);
    cGameObject* lamp = Object("lamp_lit");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(IsShown(lamp));
    // A wrong pair first: both ends go dark again.
    Press(ShapeMiddle(Object("bottom_1")));
    Wait(0.4f);
    Press(ShapeMiddle(Object("top_2")));
    Wait(0.8f);
    EXPECT_FALSE(wire->IsConnected(0));
    for (int n = 1; n <= 4; ++n) {
        Press(ShapeMiddle(Object("bottom_" + std::to_string(n))));
        Wait(0.4f);
        Press(ShapeMiddle(Object("top_" + std::to_string(n))));
        Wait(0.8f);
        EXPECT_TRUE(wire->IsConnected(n - 1)) << n;
    }
    Wait(kCarrySettleTime);
    EXPECT_TRUE(wire->IsSolved());
    EXPECT_TRUE(IsShown(lamp));
    EXPECT_EQ(Variable("gallery_hc_l2_5_wire.wire_done"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheBurnerWeldsTheSeamByADragAlongIt) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l8_welding"));
    auto* welder = dynamic_cast<HcL8Welding*>(Object("welder"));
    ASSERT_NE(welder, nullptr) << "the room holds no welding puzzle";
    ASSERT_EQ(welder->GetSpotCount(), 5);
    ASSERT_NE(PickUp(Object("burner"), HcL8Welding::kBurnerItem), nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectHeld(HcL8Welding::kBurnerItem));
    // Along the seam from its first weld to its last, in two strokes.
    const sPixel first = ToScreen(Object("welder.welding1"), cVector3(0.0f, 0.0f, 0.0f));
    const sPixel middle = ToScreen(Object("welder.welding3"), cVector3(0.0f, 0.0f, 0.0f));
    const sPixel last = ToScreen(Object("welder.welding5"), cVector3(0.0f, 0.0f, 0.0f));
    Drag(first, middle);
    EXPECT_EQ(welder->GetWeldedCount(), 3);
    EXPECT_GT(welder->GetMarkSerial(), 0) << "the drag left no burn marks";
    Drag(middle, last);
    Wait(kCarrySettleTime);
    EXPECT_TRUE(welder->IsDone());
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(IsShown(Object("welder.welding" + std::to_string(n)))) << n;
    EXPECT_EQ(Variable("gallery_hc_l8_welding.welded"), "true");
    // The burner goes back beside the plate.
    EXPECT_TRUE(Held().empty());
    EXPECT_TRUE(IsShown(Object("burner")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheEraserRubsTheCardClean) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l4_business_card"));
    auto* card = dynamic_cast<HcL4BusinessCard*>(Object("card"));
    ASSERT_NE(card, nullptr) << "the room holds no business card";
    ASSERT_EQ(card->GetPieces().size(), 7u);
    ASSERT_NE(PickUp(Object("eraser"), HcL4BusinessCard::kEraserItem), nullptr);
    EXPECT_TRUE(IsShown(Object("skip"))) << "taking the eraser shows the skip plate";
    ASSERT_NO_FATAL_FAILURE(SelectHeld(HcL4BusinessCard::kEraserItem));
    // Each smudge rubbed away in turn, the nearest first; the tea ring may
    // stay.
    RubClean(card);
    Wait(kCarrySettleTime);
    EXPECT_TRUE(card->IsDone());
    EXPECT_EQ(Variable("gallery_hc_l4_business_card.card_done"), "true");
    EXPECT_FALSE(IsShown(Object("skip")));
    // The eraser goes back to the floor.
    EXPECT_TRUE(Held().empty());
    EXPECT_TRUE(IsShown(Object("eraser")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheAnimalsGoHomeOnTheMapByDropsAndSwaps) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_vx_l1_4_map"));
    auto* map = dynamic_cast<HcL1Map*>(Object("map"));
    ASSERT_NE(map, nullptr) << "the room holds no animal map";
    ASSERT_EQ(map->GetPlaces().size(), 5u);
    EXPECT_EQ(map->GetPlacement(), (std::vector<int>{2, -1, -1, -1, -1}));
    Press(ShapeMiddle(Object("figure_box")));
    ASSERT_TRUE(WaitUntil([&] { return Held().size() == 4 && !Inventory()->IsAnyItemFlying(); },
                          kInventorySettleTime + kInventoryFlightTime));
    // Each figure dropped on the tray takes the first empty stand.
    for (const char* item : {"vx_eagle", "vx_parrot", "vx_panda", "vx_kangaroo"}) {
        ASSERT_NO_FATAL_FAILURE(SelectHeld(item));
        Press(ShapeMiddle(Object("map.figures_place")));
        Wait(0.3f);
    }
    EXPECT_TRUE(Held().empty());
    EXPECT_EQ(map->GetPlacement(), (std::vector<int>{2, 0, 1, 3, 4}));
    // Two swaps: the giraffe with the parrot, then the parrot with the eagle.
    for (const auto& swap : {std::pair{0, 2}, std::pair{0, 1}}) {
        Press(ShapeMiddle(map->GetPlaces()[static_cast<size_t>(swap.first)]));
        Wait(0.1f);
        Press(ShapeMiddle(map->GetPlaces()[static_cast<size_t>(swap.second)]));
        Wait(0.5f);
    }
    Wait(kCarrySettleTime);
    EXPECT_TRUE(map->IsSolved());
    EXPECT_EQ(Variable("gallery_hc_vx_l1_4_map.map_done"), "true");
    EXPECT_TRUE(IsShown(Object("flag")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheCardsSkipPlateBrushesTheDirtAwayOnceItHasFilled) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l4_business_card"));
    auto* card = dynamic_cast<HcL4BusinessCard*>(Object("card"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(PickUp(Object("eraser"), HcL4BusinessCard::kEraserItem), nullptr);
    cGameObject* skip = Object("skip");
    ASSERT_TRUE(IsShown(skip));
    // Its light fills for twenty seconds before it takes a click.
    Press(ShapeMiddle(skip));
    EXPECT_FALSE(card->IsSkipping());
    ASSERT_TRUE(WaitUntil([&] { return skip->GetProperties().IsEnabled(); }, 21.0f))
        << "the skip never filled";
    Press(ShapeMiddle(skip));
    EXPECT_TRUE(card->IsSkipping());
    Wait(kCarrySettleTime);
    EXPECT_TRUE(card->IsDone());
    EXPECT_EQ(Variable("gallery_hc_l4_business_card.card_done"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheKeepersCardInTheHallsCoatComesCleanUnderTheEraser) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("hall"));
    cLocationForm* hall = GetGameMainForm()->GetLocationForm();
    Press(ShapeMiddle(Object(hall, "coat_stand")));
    Wait(kCarrySettleTime);
    cLocationForm* coat = hall->GetSubLocations().GetOpen();
    ASSERT_NE(coat, nullptr) << "the coat's close-up did not open";
    EXPECT_EQ(coat->GetName(), "hall_coat");
    auto* card = dynamic_cast<HcL4BusinessCard*>(Object(coat, "card"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(PickUp(Object(coat, "eraser"), HcL4BusinessCard::kEraserItem), nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectHeld(HcL4BusinessCard::kEraserItem));
    RubClean(card);
    Wait(kCarrySettleTime);
    EXPECT_TRUE(card->IsDone());
    EXPECT_EQ(Variable("global.card_read"), "true");
    EXPECT_FALSE(Inventory()->FindItem(HcL4BusinessCard::kEraserItem)) << "the eraser stays with the coat";
    // A press beside the close-up closes it.
    Press(LeftOfPicture(Object(coat, "frame.background")));
    Wait(kCarrySettleTime);
    EXPECT_EQ(hall->GetSubLocations().GetOpen(), nullptr);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheGnomesAreDressedByHatsFromTheRackAndTwoSwaps) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l2_gnomes"));
    auto* gnomes = dynamic_cast<HcL2Gnomes*>(Object("gnomes"));
    ASSERT_NE(gnomes, nullptr) << "the room holds no gnomes";
    ASSERT_EQ(gnomes->GetPieces().size(), 6u);
    Press(ShapeMiddle(Object("hat_rack")));
    ASSERT_TRUE(WaitUntil([&] { return Held().size() == 3 && !Inventory()->IsAnyItemFlying(); },
                          kInventorySettleTime + kInventoryFlightTime));
    // Each hat used on its own gnome.
    const char* const hats[] = {"vx_cap", "vx_chef_hat", "vx_helmet"};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NO_FATAL_FAILURE(SelectHeld(hats[k]));
        Press(ShapeMiddle(Object("gnomes.c_gnomclick" + std::to_string(k + 1))));
        Wait(0.5f);
        EXPECT_EQ(gnomes->GetPieces()[static_cast<size_t>(k)].place, k) << hats[k];
    }
    EXPECT_TRUE(Held().empty());
    // The frock to the sailor, then the apron to the cook: two swaps.
    for (const auto& swap : {std::pair{"frock", "apron"}, std::pair{"apron", "overalls"}}) {
        Press(ShapeMiddle(Object(std::string("gnomes.") + swap.first)));
        Wait(0.1f);
        Press(ShapeMiddle(Object(std::string("gnomes.") + swap.second)));
        Wait(0.6f);
    }
    Wait(kCarrySettleTime);
    EXPECT_EQ(gnomes->GetPhase(), HcL2Gnomes::phSolved);
    EXPECT_EQ(Variable("gallery_hc_l2_gnomes.gnomes_done"), "true");
    EXPECT_TRUE(IsShown(Object("flag")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheChessmenAreCarriedToTheSquaresOfTheKeepersNote) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_chessboard_controller"));
    auto* board = dynamic_cast<HcL2ChessBoard*>(Object("chessboard"));
    ASSERT_NE(board, nullptr) << "the room holds no chessboard";
    ASSERT_EQ(board->GetChessmen().size(), 4u);
    EXPECT_TRUE(IsShown(Object("skip_button"))) << "the skip button shows once the room has appeared";
    const char* const goals[] = {"e1", "d8", "a1", "g5"};
    for (int n = 1; n <= 4; ++n) {
        Press(ShapeMiddle(Object("chessman" + std::to_string(n))));
        Wait(0.2f);
        EXPECT_EQ(board->GetCarried(), n - 1);
        Press(ShapeMiddle(Object(std::string("chessboard.") + goals[n - 1])));
        Wait(0.3f);
        EXPECT_EQ(board->GetChessmen()[static_cast<size_t>(n - 1)].square,
                  HcL2ChessBoard::SquareIndex(goals[n - 1]));
    }
    Wait(kCarrySettleTime);
    EXPECT_TRUE(board->IsSolved());
    EXPECT_EQ(Variable("gallery_hc_chessboard_controller.chessboard_done"), "true");
    EXPECT_TRUE(IsShown(Object("flag")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Dragging and clicking both carry a chessman, and what stands on the board
// stays there: a drag dropped on a square places the chessman, a press on
// another chessman after it picks that one up, and a hint leaves the
// placed ones where they are.
TEST_F(GalleryCarryPlayTest, DraggedAndClickedChessmenStayWhereTheyArePut) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_chessboard_controller"));
    auto* board = dynamic_cast<HcL2ChessBoard*>(Object("chessboard"));
    ASSERT_NE(board, nullptr);
    const auto square = [board](int man) { return board->GetChessmen()[static_cast<size_t>(man)].square; };
    Drag(ShapeMiddle(Object("chessman1")), ShapeMiddle(Object("chessboard.e1")));
    Wait(0.3f);
    EXPECT_EQ(board->GetCarried(), -1) << "the dragged king is still carried";
    EXPECT_EQ(square(0), HcL2ChessBoard::SquareIndex("e1")) << "the drag did not place the king";
    Press(ShapeMiddle(Object("chessman2")));
    Wait(0.2f);
    EXPECT_EQ(board->GetCarried(), 1) << "a press on the queen did not pick her up";
    EXPECT_EQ(square(0), HcL2ChessBoard::SquareIndex("e1")) << "the king left his square";
    Press(ShapeMiddle(Object("chessboard.d8")));
    Wait(0.3f);
    EXPECT_EQ(square(1), HcL2ChessBoard::SquareIndex("d8"));
    cGamePanel* panel = GetGamePanel();
    ASSERT_NE(panel, nullptr);
    Press(ShapeMiddle(panel->GetHintButton()->GetButton()));
    EXPECT_FALSE(panel->GetHintButton()->GetQueuedEffects().empty()) << "the hint pointed at nothing";
    Wait(kCarrySettleTime);
    EXPECT_EQ(square(0), HcL2ChessBoard::SquareIndex("e1")) << "the hint sent the king back";
    EXPECT_EQ(square(1), HcL2ChessBoard::SquareIndex("d8")) << "the hint sent the queen back";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryCarryPlayTest, TheChessboardsSkipSetsTheGameOnceItHasFilled) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_chessboard_controller"));
    auto* board = dynamic_cast<HcL2ChessBoard*>(Object("chessboard"));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return board->GetPhase() == eWorkingPhase::Ended; }, 12.0f))
        << "the skip never filled";
    Press(ShapeMiddle(Object("skip_button.skip")));
    Wait(kCarrySettleTime);
    EXPECT_TRUE(board->IsSolved());
    for (const auto& chessman : board->GetChessmen())
        EXPECT_EQ(chessman.square, chessman.goal);
    EXPECT_EQ(Variable("gallery_hc_chessboard_controller.chessboard_done"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
