// The sequence puzzles' wing of the puzzle gallery, played through the game
// screen: the gallery's hall has a sign into the wing, the wing a door into
// each room and an arrow back to the hall, each room an arrow back to the
// wing; each room's puzzle is solved by the pointer alone. The code pads'
// rooms (the court door's lock, the sensor) each show their note's goal,
// point the hint at the next key, open on the note's keys and open at the
// skip plate too.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "engine/scene/TextObject.h"
#include "game/conversation/DialogManager.h"
#include "game/conversation/DialogShadowForm.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"
#include "game/puzzles/ClockHands.h"
#include "game/puzzles/CodePadObject.h"
#include "game/puzzles/Piano.h"
#include "game/puzzles/PuppetDressing.h"
#include "game/puzzles/WallPainting.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Long enough for a location's fade-in.
constexpr float kSequenceSettleTime = 1.5f;

class GallerySequencePlayTest : public cLocationPlay {
protected:
    void StartRoom(const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(
            StartGameByCommandLine("gallery_sequence_play_test", {"-location", room}, room));
        Wait(kSequenceSettleTime);
    }
    // Clicks the object's hit shape and lets the screen change to room.
    void GoThrough(const std::string& path, const std::string& room) {
        Press(ShapeMiddle(Object(path)));
        ASSERT_TRUE(WaitForLocation(room)) << path;
        Wait(kSequenceSettleTime);
    }
    static sPixel Middle(cGameObject* object) { return ToScreen(object, cVector3(0.0f, 0.0f, 0.0f)); }
};

TEST_F(GallerySequencePlayTest, TheHallsSignLeadsIntoTheWingAndEveryDoorThereIntoItsRoom) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_puzzles"));
    ASSERT_NO_FATAL_FAILURE(GoThrough("wing_sequence", "gallery_puzzles_sequence"));
    const struct {
        const char* door;
        const char* room;
    } kDoors[] = {
        {"door_piano", "gallery_hc_l2_piano"},           {"door_puppet", "gallery_hc_l2_puppet_dressing"},
        {"door_clock", "gallery_hc_l4_5_clock"},         {"door_wall", "gallery_l2_wall_painting"},
        {"door_court", "gallery_hc_vx_l3_1_door_court"}, {"door_sensor", "gallery_hc_l10_5_sensor"},
    };
    for (const auto& d : kDoors) {
        ASSERT_NO_FATAL_FAILURE(GoThrough(d.door, d.room));
        ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles_sequence"));
    }
    ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GallerySequencePlayTest, ThePianoPlaysTheSheetsMelodyAndThePennantShows) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l2_piano"));
    auto* piano = dynamic_cast<HcL2Piano*>(Object("piano"));
    ASSERT_NE(piano, nullptr) << "the room holds no piano";
    ASSERT_EQ(piano->GetKeys().size(), 8u);
    ASSERT_EQ(piano->GetMelody(), "d1-f1-a1-g1-c2-");
    cGameObject* flag = Object("flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(IsShown(flag));
    // A slip after two notes puts the lights out; then the whole melody.
    for (const char* note : {"d1", "f1", "e1", "d1", "f1", "a1", "g1"}) {
        Press(ShapeMiddle(Object(std::string("piano.c_") + note)));
        Wait(0.3f);
    }
    EXPECT_EQ(piano->GetMatched(), 4);
    EXPECT_FALSE(piano->IsSolved());
    Press(ShapeMiddle(Object("piano.c_c2")));
    Wait(kSequenceSettleTime);
    EXPECT_TRUE(piano->IsSolved());
    EXPECT_EQ(Variable("gallery_hc_l2_piano.piano_done"), "true");
    EXPECT_TRUE(IsShown(flag));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GallerySequencePlayTest, ThePuppetIsDressedAsThePortraitShows) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l2_puppet_dressing"));
    auto* puppet = dynamic_cast<HcL2PuppetDressing*>(Object("puppet"));
    ASSERT_NE(puppet, nullptr) << "the room holds no puppet";
    ASSERT_EQ(puppet->GetSlots().size(), 2u);
    ASSERT_EQ(puppet->GetPieces().size(), 6u);
    ASSERT_TRUE(puppet->IsReady());
    // The cap first, then the crown in its place, then the cloak.
    for (const char* piece : {"c_head_cap", "c_head_crown", "c_body_cloak"}) {
        Press(ShapeMiddle(Object(std::string("puppet.") + piece)));
        Wait(1.0f);
    }
    Wait(kSequenceSettleTime);
    EXPECT_TRUE(puppet->IsSolved());
    EXPECT_EQ(Variable("gallery_hc_l2_puppet_dressing.puppet_dressing_done"), "true");
    EXPECT_TRUE(IsShown(Object("flag")));
    EXPECT_GT(Object("worn_head_crown")->GetTransform().GetLocalColor().a, 0.9f);
    EXPECT_LT(Object("worn_head_cap")->GetTransform().GetLocalColor().a, 0.1f);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GallerySequencePlayTest, TheClocksHandsAreDraggedToTenOClock) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l4_5_clock"));
    auto* clock = dynamic_cast<HcL4Clock*>(Object("clock"));
    ASSERT_NE(clock, nullptr) << "the room holds no clock";
    ASSERT_EQ(clock->GetHands().size(), 2u);
    EXPECT_FLOAT_EQ(clock->GetHands()[0].value, 9.0f);
    Drag(Middle(Object("clock.arrow_1.point")), Middle(Object("clock.hint_1")));
    EXPECT_FALSE(clock->IsDone());
    Drag(Middle(Object("clock.arrow_2.point")), Middle(Object("clock.hint_2")));
    Wait(kSequenceSettleTime);
    EXPECT_TRUE(clock->IsDone());
    EXPECT_FLOAT_EQ(clock->GetHands()[1].value, 10.0f);
    EXPECT_TRUE(IsShown(Object("flag")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GallerySequencePlayTest, TheHouseIsDrawnOnTheWallDotByDot) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_l2_wall_painting"));
    auto* painting = dynamic_cast<HcL2WallPainting*>(Object("painting"));
    ASSERT_NE(painting, nullptr) << "the room holds no wall painting";
    ASSERT_TRUE(painting->IsUsable());
    ASSERT_EQ(painting->GetPoints().size(), 7u);
    Press(ShapeMiddle(Object("c_chalk")));
    Wait(0.3f);
    ASSERT_TRUE(painting->IsHolding());
    for (const char* point : {"03", "04", "05", "06", "08", "09"}) {
        Press(Middle(Object(std::string("painting.figure.point_") + point)));
        Wait(0.6f);
    }
    Wait(kSequenceSettleTime);
    EXPECT_TRUE(painting->IsDone());
    EXPECT_FALSE(painting->IsHolding());
    EXPECT_EQ(Variable("gallery_l2_wall_painting.wall_done"), "true");
    EXPECT_TRUE(IsShown(Object("painting.figure.line_04_09")));
    EXPECT_TRUE(IsShown(Object("flag")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

// A code pad's room: its pad's type and name, the keys of the note that
// open it (in pressing order), the key the hint points at first, the room's
// variable set and the picture shown once it is open.
struct sPadRoom {
    const char* room;
    const char* type;
    const char* pad;
    const char* keys;
    const char* hinted;
    const char* variable;
    const char* shown;
};

const sPadRoom kPadRooms[] = {
    // The court's keys latch: the note's set opens it in any order.
    {"gallery_hc_vx_l3_1_door_court", HcL3DoorCourt::kTypeName, "court", "862", "button_pressed2",
     "court_open", "gate_open"},
    {"gallery_hc_l10_5_sensor", HcL10Sensor::kTypeName, "sensor", "3142", "button_pressed3", "sensor_lit",
     "lit"},
};

// Long enough for the hint lamp to light after a room is entered.
constexpr float kHintReload = 35.0f;

class GalleryCodePadPlayTest : public GallerySequencePlayTest,
                               public ::testing::WithParamInterface<sPadRoom> {
protected:
    cCodePadObject* Pad() { return dynamic_cast<cCodePadObject*>(Object(GetParam().pad)); }
    void PressKey(char key) {
        Press(ShapeMiddle(Object(std::string(GetParam().pad) + ".c_button" + key)));
        Wait(0.3f);
    }
};

TEST_P(GalleryCodePadPlayTest, ShowsItsGoalHintsTheNextKeyAndOpensOnTheNotesKeys) {
    const sPadRoom& room = GetParam();
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom(room.room));
    ASSERT_NE(Pad(), nullptr) << "the room holds no code pad";
    EXPECT_STREQ(Pad()->GetTypeName(), room.type);
    auto* goal = dynamic_cast<cTextObject*>(Object("goal"));
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(IsShown(goal));
    EXPECT_FALSE(goal->GetTextVisual().GetText().empty()) << "the note's goal text is missing";
    EXPECT_TRUE(IsShown(Object("skip")));

    // The hint marks the first key of the code.
    cGamePanel* panel = GetGamePanel();
    ASSERT_TRUE(panel && panel->GetHintButton() && panel->GetMascot());
    ASSERT_TRUE(WaitUntil([&] { return panel->GetMascot()->IsReady(); }, kHintReload))
        << "the hint never lit";
    Press(ShapeMiddle(panel->GetHintButton()->GetButton()));
    Frame({512, 200}, false);
    Wait(0.25f);
    EXPECT_EQ(panel->GetHintButton()->GetShowMode(), smSpot);
    const cVector3 spot =
        panel->GetHintButton()->GetHintEffect()->GetTransform().GetWorldMatrix().GetTranslation();
    const cVector3 key = GetPictureCentre(Object(std::string(room.pad) + "." + room.hinted));
    EXPECT_NEAR(spot.x, key.x, 1.0f);
    EXPECT_NEAR(spot.y, key.y, 1.0f);

    for (const char* key = room.keys; *key; ++key) {
        EXPECT_FALSE(Pad()->IsSolved());
        PressKey(*key);
    }
    Wait(kSequenceSettleTime);
    EXPECT_TRUE(Pad()->IsSolved());
    EXPECT_EQ(Variable(std::string(room.room) + "." + room.variable), "true");
    EXPECT_TRUE(IsShown(Object(room.shown)));
    EXPECT_FALSE(IsShown(Object("skip")));

    // Out to the wing and in again: still open.
    ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles_sequence"));
    ASSERT_NO_FATAL_FAILURE(GoThrough(
        room.type == std::string(HcL3DoorCourt::kTypeName) ? "door_court" : "door_sensor", room.room));
    EXPECT_TRUE(IsShown(Object(room.shown)));
    EXPECT_TRUE(Pad()->IsSolved());
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_P(GalleryCodePadPlayTest, TheSkipPlateOpensItAsTheCodeWould) {
    const sPadRoom& room = GetParam();
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom(room.room));
    EXPECT_FALSE(IsShown(Object(room.shown)));
    Press(ShapeMiddle(Object("skip")));
    Wait(kSequenceSettleTime);
    EXPECT_EQ(Variable(std::string(room.room) + "." + room.variable), "true");
    EXPECT_TRUE(IsShown(Object(room.shown)));
    EXPECT_FALSE(IsShown(Object("skip")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rooms, GalleryCodePadPlayTest, ::testing::ValuesIn(kPadRooms),
                         [](const ::testing::TestParamInfo<sPadRoom>& info) {
                             return std::string(info.param.pad);
                         });

// The heroine's remark on a click beside the points, and the way back
// taken at once: the remark goes with the room; the wing shows no speech
// and its doors take clicks.
TEST_F(GallerySequencePlayTest, ARemarkLeftBehindAtOnceStaysInItsRoom) {
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_l2_wall_painting"));
    auto* dialogs = dynamic_cast<cDialogManager*>(GetGameMainForm()->GetDialogManager());
    ASSERT_NE(dialogs, nullptr);
    Press(ShapeMiddle(Object("c_chalk")));
    Wait(0.3f);
    // The middle of the wall, between the points.
    Press(Middle(Object("back")));
    ASSERT_TRUE(WaitUntil([dialogs] { return dialogs->HasPendingDialog(); }, 0.5f)) << "no remark";
    ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles_sequence"));
    Wait(kSequenceSettleTime);
    // The heroine's line shows in her window or on the shadow form's panel.
    cGameForm* heroine = dialogs->GetSpeakerWindow(cDialogManager::kHeroine);
    EXPECT_FALSE(IsShown(heroine)) << "the remark's window followed the player";
    EXPECT_FALSE(IsShown(dialogs->GetShadow())) << "the remark's box followed the player";
    EXPECT_FALSE(dialogs->HasPendingDialog());
    ASSERT_NO_FATAL_FAILURE(GoThrough("door_piano", "gallery_hc_l2_piano"));
}

}  // namespace
