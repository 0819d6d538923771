// The puzzle gallery's wing of click puzzles, played through the game
// screen: the sign in the gallery's hall leads into the wing, each of the
// wing's doors into its room and each room's arrow back; and every room is
// solved by clicking its parts in the right order, after which its script
// shows what the solution opened, on a later visit too.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "game/logic/LocationForm.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kWingSettleTime = 1.5f;
// Long enough for any part's animation after a click.
constexpr float kPartTime = 0.6f;

// A room of the wing: its door in the wing's hall, the clicks that solve it
// (object paths in the room, in order), the variable its script sets then
// and the picture it shows.
struct sClickRoom {
    const char* door;
    const char* room;
    std::vector<const char*> clicks;
    const char* variable;
    const char* shown;
};

const std::vector<sClickRoom>& ClickRooms() {
    static const std::vector<sClickRoom> kRooms = {
        {"door_valves",
         "gallery_hc_l10_valves",
         {"valves.c_valve_1", "valves.c_valve_1", "valves.c_valve_1", "valves.c_valve_2", "valves.c_valve_2",
          "valves.c_valve_3"},
         "valves_open",
         "flowing"},
        {"door_octopus",
         "gallery_l2_octopus_lock",
         {"lock.c_s1", "lock.c_s2", "lock.c_s2"},
         "lock_done",
         "unlocked"},
        {"door_evidence",
         "gallery_hc_l3_evidence",
         {"evidence.button3", "evidence.button1", "evidence.button2"},
         "case_closed",
         "closed"},
        {"door_fish",
         "gallery_hc_l4_4_table",
         {"table.fish_1", "table.fish_2", "table.fish_2", "table.fish_3", "table.fish_3", "table.fish_3"},
         "drawer_done",
         "tray"},
        {"door_buttons",
         "gallery_hc_l5_buttons",
         {"switches.c_button_1", "switches.c_button_2", "switches.c_button_3", "switches.c_button_2",
          "switches.c_button_4"},
         "buttons_done",
         "sent"},
        {"door_easel",
         "gallery_hc_l7_3_easel",
         {"easel.clip_1", "easel.clip_1", "easel.clip_1", "easel.clip_1", "easel.clip_1", "easel.clip_1",
          "easel.clip_2", "easel.clip_2"},
         "canvas_held",
         "held"},
        {"door_masks",
         "gallery_hc_l6_cinema_door",
         {"masks.c_mask_3", "masks.c_mask_1", "masks.c_mask_2"},
         "door_open",
         "showing"},
        {"door_receiver",
         "gallery_hc_l5_4_receiver",
         {"receiver.selector_top", "receiver.selector_top", "receiver.selector_top",
          "receiver.selector_bottom", "receiver.selector_bottom"},
         "receiver_done",
         "heard"},
        {"door_castle",
         "gallery_hc_l2_3_castle",
         {"castle.button_1_1.button", "castle.button_1_2.button", "castle.button_2_2.button",
          "castle.button_4_2.button"},
         "drawer_done",
         "opened"},
    };
    return kRooms;
}

class GalleryClicksPlayTest : public cLocationPlay {
protected:
    void StartRoom(const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(
            StartGameByCommandLine("gallery_clicks_play_test", {"-location", room}, room));
        Wait(kWingSettleTime);
    }
    void GoThrough(const char* object, const char* room) {
        Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), object)));
        ASSERT_TRUE(WaitForLocation(room)) << object;
        Wait(kWingSettleTime);
    }
};

TEST_F(GalleryClicksPlayTest, TheHallsSignLeadsIntoTheWingAndItsDoorsIntoEveryRoom) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_puzzles"));
    ASSERT_NO_FATAL_FAILURE(GoThrough("wing_clicks", "gallery_puzzles_clicks"));
    for (const sClickRoom& room : ClickRooms()) {
        ASSERT_NO_FATAL_FAILURE(GoThrough(room.door, room.room));
        ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles_clicks")) << "back from " << room.room;
    }
    ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

class GalleryClickRoomPlayTest : public GalleryClicksPlayTest,
                                 public ::testing::WithParamInterface<sClickRoom> {};

TEST_P(GalleryClickRoomPlayTest, IsSolvedByItsClicksAndStaysSolved) {
    const sClickRoom& room = GetParam();
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom(room.room));
    cGameObject* shown = Object(room.shown);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(IsShown(shown));
    for (const char* part : room.clicks) {
        Press(ShapeMiddle(Object(part)));
        Wait(kPartTime);
    }
    Wait(kWingSettleTime);
    EXPECT_TRUE(IsShown(shown));
    EXPECT_EQ(Variable(std::string(room.room) + "." + room.variable), "true");

    // Out to the wing and in again: still solved.
    ASSERT_NO_FATAL_FAILURE(GoThrough("way_back", "gallery_puzzles_clicks"));
    ASSERT_NO_FATAL_FAILURE(GoThrough(room.door, room.room));
    EXPECT_TRUE(IsShown(Object(room.shown)));
    EXPECT_EQ(log.ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rooms, GalleryClickRoomPlayTest, ::testing::ValuesIn(ClickRooms()),
                         [](const ::testing::TestParamInfo<sClickRoom>& info) {
                             return std::string(info.param.room);
                         });

}  // namespace
