// The puzzle gallery's rooms, played through the game screen: the door
// swings open while the pointer is on it and shuts when it leaves, letting
// the pointer's clicks through; the flashlight's spot follows the pointer
// over the dark hall; the hidden-object cloud's mist is drawn in casual
// play only; the witness's eyes follow the pointer; the jalousie's layers
// drift with the pointer, the nearer the more. The gallery's hall has a
// door into each room, and each room an arrow back to the hall; the code
// pad's room opens its drawer once the code on the keeper's note is typed;
// the rooms of effects name a goal that a pennant answers; the hall's own
// arrow leads out to the main menu.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "engine/scene/TextObject.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/Flashlight.h"
#include "game/puzzles/HoverDoor.h"
#include "game/puzzles/IspyCloud.h"
#include "game/puzzles/Jalousie.h"
#include "game/puzzles/WitnessEye.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Long enough for a location's fade-in and a door's swing.
constexpr float kGallerySettleTime = 1.5f;

class GalleryPuzzlesPlayTest : public cLocationPlay {
protected:
    void StartRoom(const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(
            StartGameByCommandLine("gallery_puzzles_play_test", {"-location", room}, room));
        Wait(kGallerySettleTime);
    }
    static float Alpha(cGameObject* object) {
        return object ? object->GetTransform().GetWorldColor().a : -1.0f;
    }
    // The object is in the render list a frame's draw collects.
    static bool Collected(cGameObject* object) {
        RenderList list;
        cViewTransform* camera = nullptr;
        GetObjectManager()->GetRoot()->CollectRenderables(list, camera);
        return std::any_of(list.begin(), list.end(),
                           [&](const sRenderEntry& entry) { return entry.object == object; });
    }
    static float LocalX(cGameObject* object) { return object->GetTransform().GetLocalMatrix().m[12]; }
};

TEST_F(GalleryPuzzlesPlayTest, TheDoorSwingsOpenUnderThePointerAndShutsWhenItLeaves) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_door"));
    auto* door = dynamic_cast<HcDoor*>(Object("door"));
    ASSERT_NE(door, nullptr) << "the room holds no hover door";
    const sPixel away{100, 100};
    Frame(away, false);
    Wait(0.2f);
    EXPECT_EQ(door->GetState(), HcDoor::dsAjar);
    EXPECT_FLOAT_EQ(Alpha(door->GetOpenChild()), 0.0f);

    Press(ShapeMiddle(door));
    Wait(kGallerySettleTime);
    EXPECT_EQ(door->GetState(), HcDoor::dsOpen);
    EXPECT_FLOAT_EQ(Alpha(door->GetOpenChild()), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(door->GetAjarChild()), 0.0f);

    Frame(away, false);
    Wait(kGallerySettleTime);
    EXPECT_EQ(door->GetState(), HcDoor::dsAjar);
    EXPECT_FLOAT_EQ(Alpha(door->GetAjarChild()), 1.0f);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryPuzzlesPlayTest, TheBeamFollowsThePointerOverTheDarkHall) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_flashlight_hardcode"));
    auto* spot = dynamic_cast<HcFlashlight*>(Object("spot"));
    ASSERT_NE(spot, nullptr) << "the room holds no flashlight";
    for (const sPixel at : {sPixel{300, 300}, sPixel{800, 500}, sPixel{512, 384}}) {
        Frame(at, false);
        Frame(at, false);
        const sPixel middle = ToScreen(spot, cVector3(0.0f, 0.0f, 0.0f));
        EXPECT_LE(std::abs(middle.x - at.x), 1) << at.x << "," << at.y;
        EXPECT_LE(std::abs(middle.y - at.y), 1) << at.x << "," << at.y;
    }
    EXPECT_TRUE(spot->GetProperties().IsVisibleInTree());
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryPuzzlesPlayTest, TheCloudsMistShowsInCasualPlayAndHidesInExpertPlay) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_ispy_cloud"));
    ASSERT_NE(dynamic_cast<cIspyCloud*>(Object("cloud")), nullptr) << "the room holds no cloud";
    cGameObject* mist = Object("cloud.mist");
    ASSERT_NE(mist, nullptr);
    for (const bool expert : {false, true, false}) {
        Profile().m_expertMode = expert;
        Wait(0.1f);
        EXPECT_EQ(Collected(mist), !expert) << (expert ? "expert" : "casual");
        EXPECT_TRUE(IsShown(mist)) << "the cloud itself stays shown";
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryPuzzlesPlayTest, TheWitnessesEyesFollowThePointer) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_witness_eye"));
    for (const char* name : {"eye_left", "eye_right"}) {
        auto* eye = dynamic_cast<cWitnessEye*>(Object(name));
        ASSERT_NE(eye, nullptr) << name;
        cGameObject* iris = eye->GetNode().GetChildren().front();
        const sPixel middle = ToScreen(eye, cVector3(0.0f, 0.0f, 0.0f));
        for (const int side : {1, -1}) {
            Frame({middle.x + side * 400, middle.y - side * 200}, false);
            Wait(0.1f);
            const sPixel seen = ToScreen(iris, cVector3(0.0f, 0.0f, 0.0f));
            EXPECT_GT((seen.x - middle.x) * side, 5) << name << " side " << side;
            EXPECT_GT((middle.y - seen.y) * side, 0) << name << " side " << side;
        }
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryPuzzlesPlayTest, TheJalousiesLayersDriftWithThePointer) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_l4_4_jalousie"));
    auto* jalousie = dynamic_cast<HcL4Jalousie*>(Object("jalousie"));
    ASSERT_NE(jalousie, nullptr) << "the room holds no jalousie";
    ASSERT_EQ(jalousie->GetLayers().size(), 3u);
    const struct {
        const char* name;
        float factor;
    } kLayers[] = {{"back", 0.01f}, {"box", 0.04f}, {"foreground", 0.1f}};
    float before[3] = {};
    bool first = true;
    for (const int x : {100, 400, 700, 1000}) {
        Frame({x, 300}, false);
        Wait(0.1f);
        // The pointer in the location's space, as the jalousie takes it.
        float ray[6] = {};
        GetGameMainForm()->GetLocationForm()->GetLocalPickRay(ray);
        for (int n = 0; n < 3; ++n) {
            const float at = LocalX(Object(kLayers[n].name));
            EXPECT_NEAR(at, kLayers[n].factor * ray[0], 0.01f) << kLayers[n].name << " at " << x;
            if (!first) {
                EXPECT_GT(at, before[n]) << kLayers[n].name << " did not follow the pointer right to " << x;
            }
            before[n] = at;
        }
        first = false;
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryPuzzlesPlayTest, TheHallsDoorsLeadIntoEveryRoomAndEachArrowLeadsBack) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_puzzles"));
    const struct {
        const char* door;
        const char* room;
    } kDoors[] = {
        {"door_code_pad", "gallery_hc_code_pad"},           {"door_hover_door", "gallery_hc_door"},
        {"door_flashlight", "gallery_flashlight_hardcode"}, {"door_cloud", "gallery_ispy_cloud"},
        {"door_witness_eye", "gallery_hc_witness_eye"},     {"door_jalousie", "gallery_hc_l4_4_jalousie"},
    };
    for (const auto& d : kDoors) {
        Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), d.door)));
        ASSERT_TRUE(WaitForLocation(d.room)) << d.door;
        Wait(kGallerySettleTime);
        // The game screen's location now, not the one the game started in.
        Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), "way_back")));
        ASSERT_TRUE(WaitForLocation("gallery_puzzles")) << "back from " << d.room;
        Wait(kGallerySettleTime);
    }
    // The hall's own arrow leads out of the gallery.
    Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), "way_back")));
    ASSERT_TRUE(WaitUntil(
        [] {
            const cFormNavigator* navigator = cFormNavigator::GetInstance();
            return !navigator->IsSwitching() && navigator->GetCurrentScreen() == eScreen::MainMenu;
        },
        10.0f))
        << "the gallery's hall has no way out";
    EXPECT_EQ(log.ErrorCount(), 0);
}

// The rooms whose objects only show an effect each name a goal on their
// plate, a thing to find with the effect's help; found, it goes and the
// pennant shows, on a later visit too.
TEST_F(GalleryPuzzlesPlayTest, EachEffectsRoomNamesAGoalThatThePennantAnswers) {
    cLogCapture log;
    const struct {
        const char* room;
        const char* thing;
    } kRooms[] = {
        {"gallery_hc_door", "compass"},
        {"gallery_flashlight_hardcode", "lens"},
        {"gallery_ispy_cloud", "shell"},
        {"gallery_hc_witness_eye", "quill"},
        {"gallery_hc_l4_4_jalousie", "hourglass"},
    };
    for (const auto& r : kRooms) {
        SCOPED_TRACE(r.room);
        ASSERT_NO_FATAL_FAILURE(StartRoom(r.room));
        auto* goal = dynamic_cast<cTextObject*>(Object("goal"));
        ASSERT_NE(goal, nullptr);
        EXPECT_FALSE(goal->GetTextVisual().GetText().empty()) << "the goal's plate is blank";
        EXPECT_TRUE(IsShown(Object("goal_plate")));
        ASSERT_TRUE(IsShown(Object(r.thing)));
        EXPECT_FALSE(IsShown(Object("flag")));
        Press(PictureMiddle(Object(r.thing)));
        Wait(kGallerySettleTime);
        EXPECT_FALSE(IsShown(Object(r.thing))) << "the thing found stays";
        EXPECT_TRUE(IsShown(Object("flag"))) << "no pennant for the goal";
        EXPECT_EQ(Variable(std::string(r.room) + ".goal_reached"), "true");
        EndProcess();
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryPuzzlesPlayTest, TheCodePadsRoomOpensItsDrawerOnTheDiarysCode) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom("gallery_hc_code_pad"));
    cGameObject* drawer = Object("drawer_open");
    ASSERT_NE(drawer, nullptr);
    EXPECT_FALSE(IsShown(drawer));
    // Without the diary, the keeper's note on the desk gives the code.
    EXPECT_TRUE(IsShown(Object("code_note"))) << "the note on the desk is blank";
    for (const char* key : {"lock.c_button3", "lock.c_button1", "lock.c_button7", "lock.c_button4"}) {
        Press(ShapeMiddle(Object(key)));
        Wait(0.3f);
    }
    Wait(kGallerySettleTime);
    EXPECT_TRUE(IsShown(drawer));
    EXPECT_EQ(Variable("gallery_hc_code_pad.pad_open"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
