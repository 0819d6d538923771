// The hall played as a player plays it: the game runs in this process on
// the offscreen GL driver with the packed demo content of the build's bin/,
// and each frame hands it a pointer position and the left button's state
// before cGame::Update, as the window's events do. Screen points are
// worked out from the objects themselves (their hit shapes and pictures,
// through the screen camera), so moving a picture in the art does not
// break the play. Time goes in fixed steps; nothing here waits.
//
// What is checked is what the player would see and what a save keeps: the
// hovered object, the scene objects' visibility after their fades, the
// location's variables, its record's command log, the open close-up, and
// a game part written, read back and shown again. The saved bytes are left
// in the build folder (tests/hall_profile.bin) for save_dump.

#include "engine/app/Input.h"
#include "core/MemoryStream.h"
#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/main/Game.h"
#include "game/script/ScriptCache.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "game/state/LocationRecord.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Long enough for a default fade, an appear or a disappear, and the
// drawer's slide to end.
constexpr float kHallSettleTime = 2.0f;

const std::string kSavedProfile = std::string(GAME_BIN_DIR) + "/../tests/hall_profile.bin";

class HallPlayTest : public cLocationPlay {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartPlay("hall_play_test"));
        ShowHall();
    }

    void ShowHall() {
        ASSERT_TRUE(m_game->ShowLocation("hall"));
        Wait(kHallSettleTime);
        ASSERT_NE(Hall(), nullptr);
        ASSERT_EQ(Hall()->GetState(), gfsWorking);
    }

    cLocationForm* Hall() const { return m_game->GetLocation(); }

    void MoveTo(sPixel at) {
        Frame(at, false);
        Frame(at, false);
    }
    // A press and a release on the spot, then the world settles.
    void Click(sPixel at) {
        Press(at);
        Wait(kHallSettleTime);
    }

    // The rug is pushed aside and the key uncovered.
    void PushRugAside() {
        Click(ShapeMiddle(Object(Hall(), "rug")));
        ASSERT_EQ(Variable("hall.key_place"), "floor");
    }
    // The key is picked up from the floor.
    void TakeKey() {
        Click(ShapeMiddle(Object(Hall(), "key")));
        ASSERT_EQ(Variable("hall.key_place"), "inventory");
    }
    // The drawer close-up is opened from the hall; null when it did not open.
    cLocationForm* OpenDrawerCloseUp() {
        Click(ShapeMiddle(Object(Hall(), "drawer")));
        return Hall()->GetSubLocations().GetOpen();
    }
    // A point beside the close-up's background picture.
    sPixel BesideBackground(cLocationForm* closeUp) {
        return LeftOfPicture(Object(closeUp, "frame.background"));
    }
};

TEST_F(HallPlayTest, TheHoverAnswersWithTheNearestShownClickable) {
    cLogCapture log;
    cGameLogic& logic = Hall()->GetLogic();
    // Each thing the player handles answers over the middle of its shape;
    // the cat's parts have no shapes of their own and the wall and floor
    // around it are scenery, so the cat answers as a whole.
    for (const char* name : {"door", "lamp", "drawer", "cat", "rug", "coat_stand"}) {
        MoveTo(ShapeMiddle(Object(Hall(), name)));
        EXPECT_EQ(logic.GetHoverPath(), name);
    }
    // The wall is scenery: nothing answers there.
    MoveTo({20, 20});
    EXPECT_EQ(logic.GetHoverPath(), "");

    // The key's shape lies inside the rug's, farther away. Hidden, it never
    // answers; uncovered, it does once the rug is gone.
    cGameObject* key = Object(Hall(), "key");
    cGameObject* rug = Object(Hall(), "rug");
    ASSERT_TRUE(key && rug);
    const sPixel onKey = ShapeMiddle(key);
    MoveTo(onKey);
    EXPECT_EQ(logic.GetHoverPath(), "rug");
    PushRugAside();
    MoveTo(onKey);
    EXPECT_EQ(logic.GetHoverPath(), "key");
    // Both shown over the same pixel: the nearer one answers, whichever the
    // walk meets first.
    rug->GetProperties().SetVisible(true);
    MoveTo(onKey);
    EXPECT_EQ(logic.GetHoverPath(), "rug") << "the rug lies nearer than the key";
    rug->GetProperties().SetVisible(false);
    MoveTo(onKey);
    EXPECT_EQ(logic.GetHoverPath(), "key");
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(HallPlayTest, TheRugAndTheKeyRunTheirBranchesAndTheRecordLogsTheKeysFade) {
    cLogCapture log;
    cGameObject* rug = Object(Hall(), "rug");
    cGameObject* rugMoved = Object(Hall(), "rug_moved");
    cGameObject* key = Object(Hall(), "key");
    EXPECT_TRUE(IsShown(rug));
    EXPECT_FALSE(IsShown(rugMoved));
    EXPECT_FALSE(IsShown(key));
    EXPECT_EQ(Variable("hall.key_place"), "rug");

    PushRugAside();
    EXPECT_TRUE(log.Contains("Clicked on: rug"));
    EXPECT_FALSE(IsShown(rug));
    EXPECT_TRUE(IsShown(rugMoved));
    EXPECT_TRUE(IsShown(key));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetTransform().GetWorldColor().a, 1.0f) << "the key's fade-in has ended";

    TakeKey();
    EXPECT_FALSE(IsShown(key));
    EXPECT_FALSE(key->GetProperties().IsVisible()) << "the fade-out ends hidden";
    // The record keeps the ended fade, so a rebuilt hall shows it again.
    const LocationFormProfile* record = Hall()->GetRecord();
    ASSERT_NE(record, nullptr);
    const auto logged = [&](eRecordCode code, const std::string& argument) {
        return std::any_of(record->m_commands.begin(), record->m_commands.end(),
                           [&](const cRecordCommand& c) {
                               return c.m_code == code && c.m_object == "key" && !c.m_arguments.empty() &&
                                      c.m_arguments[0] == argument;
                           });
    };
    EXPECT_TRUE(logged(eRecordCode::Visible, "false"));
    EXPECT_TRUE(logged(eRecordCode::Alpha, "0.000000"));
    EXPECT_TRUE(record->IsLoggedVisible("rug_moved"));
    EXPECT_FALSE(record->IsLoggedVisible("rug"));

    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Executing cAddInventory command: key") != std::string::npos;
                            }),
              1)
        << "the key is given once";
    EXPECT_FALSE(log.Contains("not available in this build"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(HallPlayTest, TheDrawerCloseUpOpensSlidesOpenAndClosesOnAPressBesideIt) {
    cLogCapture log;
    cLocationForm* closeUp = OpenDrawerCloseUp();
    ASSERT_NE(closeUp, nullptr);
    EXPECT_EQ(closeUp->GetName(), "hall_drawer");
    EXPECT_EQ(closeUp->GetState(), gfsWorking);
    EXPECT_EQ(Variable("hall_drawer.drawer_open"), "false");
    cGameObject* diary = Object(closeUp, "diary");
    EXPECT_FALSE(IsShown(diary));
    // The hall under the close-up does not follow the pointer.
    MoveTo(ShapeMiddle(Object(Hall(), "rug")));
    EXPECT_NE(Hall()->GetLogic().GetHoverPath(), "rug");

    cGameObject* drawer = Object(closeUp, "drawer");
    ASSERT_NE(drawer, nullptr);
    const float shutY = drawer->GetTransform().GetWorldMatrix().GetTranslation().y;
    Click(ShapeMiddle(drawer));
    EXPECT_EQ(Variable("hall_drawer.drawer_open"), "true");
    EXPECT_LT(drawer->GetTransform().GetWorldMatrix().GetTranslation().y, shutY - 100.0f) << "slid out";
    EXPECT_TRUE(IsShown(diary)) << "shown once the drawer has slid out";
    MoveTo(ShapeMiddle(diary));
    EXPECT_EQ(closeUp->GetLogic().GetHoverPath(), "diary");
    EXPECT_EQ(Hall()->GetSubLocations().GetOpen(), closeUp) << "a click inside keeps it open";

    Click(BesideBackground(closeUp));
    EXPECT_EQ(Hall()->GetSubLocations().GetOpen(), nullptr);
    EXPECT_FALSE(closeUp->IsVisible());
    // Back in the hall, which answers the pointer again.
    MoveTo(ShapeMiddle(Object(Hall(), "rug")));
    EXPECT_EQ(Hall()->GetLogic().GetHoverPath(), "rug");
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(HallPlayTest, StarsTwinkleOneAtATimeOverThePlacesWhereTheHallWaits) {
    // A star shows while its picture is lit: one waiting for its turn is
    // clear.
    const auto litStars = [this](std::set<std::string>& where) {
        int lit = 0;
        for (cGameObject* area : Hall()->GetScriptableObjects())
            for (cGameObject* star : area->GetNode().GetChildren())
                if (cGameObject* picture = star->GetNode().FindChild("star"); picture && IsShown(picture)) {
                    ++lit;
                    where.insert(area->GetName());
                }
        return lit;
    };
    std::set<std::string> starred;
    int most = 0;
    for (float t = 0.0f; t < 15.0f; t += kPlayFrameTime) {
        Wait(kPlayFrameTime);
        most = std::max(most, litStars(starred));
    }
    EXPECT_EQ(most, 1) << "stars came together";
    for (const char* place : {"rug", "drawer", "oilcan_body"})
        EXPECT_EQ(starred.count(place), 1u) << "no star over the " << place;
    // The way into the study leads out of the hall, and the cat is only for
    // fun: no star there.
    EXPECT_EQ(starred.count("study_door"), 0u);
    EXPECT_EQ(starred.count("cat"), 0u);
}

TEST_F(HallPlayTest, ASavedHallComesBackAsItWasLeft) {
    cLogCapture log;
    PushRugAside();
    TakeKey();
    ASSERT_NE(OpenDrawerCloseUp(), nullptr);
    Click(BesideBackground(Hall()->GetSubLocations().GetOpen()));
    ASSERT_EQ(Hall()->GetSubLocations().GetOpen(), nullptr);
    ASSERT_EQ(Variable("hall.starts"), "1");

    Hall()->SaveToProfile();
    cMemoryStream saved;
    ASSERT_TRUE(Profile().Write(saved));
    const std::vector<uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());
    {
        std::ofstream file(kSavedProfile, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(file.good()) << kSavedProfile;
    }

    // The hall goes and its scripts with it; the profile then holds only
    // what was read back.
    delete Hall();
    ASSERT_EQ(Hall(), nullptr);
    cScriptCache::Get()->Clear();
    Profile() = cGameProfile();
    ASSERT_EQ(Profile().ReadGamePart(bytes.data(), bytes.size(), "hall_profile.bin"), eGamePartRead::Loaded);

    ShowHall();
    EXPECT_FALSE(IsShown(Object(Hall(), "key")));
    EXPECT_FALSE(IsShown(Object(Hall(), "rug")));
    EXPECT_TRUE(IsShown(Object(Hall(), "rug_moved")));
    EXPECT_EQ(Hall()->GetSubLocations().GetOpen(), nullptr);
    EXPECT_EQ(Variable("hall.key_place"), "inventory");
    EXPECT_EQ(Variable("hall.starts"), "1") << "the script went on from its saved state, not from its set-up";
    // Still playable: the drawer's close-up opens from the restored hall.
    EXPECT_NE(OpenDrawerCloseUp(), nullptr);
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
