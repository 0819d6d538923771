// The walk from the hall out to the garden and back, played through the game
// screen as "-location hall" starts it: the form navigator builds the game
// main form on its loader thread, and the doors' "location" commands switch
// locations behind the screen transition. The game runs in this process on
// the offscreen GL driver with the packed demo content of the build's bin/;
// each frame hands it the pointer and the left button, time goes in fixed
// steps.
//
// What is checked is what a switch promises: the load states it passes
// through, the "Switch time" line, the profile saved at each switch (and
// readable again, naming the new location), the music the locations' scripts
// choose, and a hall that comes back as it was left.

#include "engine/app/Input.h"
#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneTreeUtils.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/GameMusicManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/main/Game.h"
#include "game/main/GameScriptWorld.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Long enough for the fades and appears of a location to end.
constexpr float kWalkSettleTime = 2.0f;

class LocationWalkTest : public cLocationPlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartPlayAsTestPlayer("location_walk_test"));
        m_game->StartGameScreen("hall");
        KeepTutorialsUnlessAsked();
        ASSERT_TRUE(WaitForLocation("hall"));
        Wait(kWalkSettleTime);
    }

    cLocationForm* Location() const { return m_game->GetLocation(); }

    std::string MusicSource() const {
        const GameMainForm* screen = GetGameMainForm();
        const GameMusicManager* music = screen ? screen->GetMusicManager() : nullptr;
        return music ? music->GetCurrentSourceName() : std::string("<no music manager>");
    }

    // The game screen's load state after each frame is kept when it changed.
    void AfterFrame() override {
        if (const GameMainForm* screen = GetGameMainForm())
            if (m_loadStates.empty() || m_loadStates.back() != screen->GetLoadState())
                m_loadStates.push_back(screen->GetLoadState());
    }

    // The load states seen since the last call, each change once.
    std::vector<int> TakeLoadStates() {
        std::vector<int> states;
        states.swap(m_loadStates);
        return states;
    }

    std::vector<int> m_loadStates;
};

// The states of one switch as the frames see them: the transition begins,
// the screen shows the next location once the old one has gone, and runs.
void ExpectOneSwitch(const std::vector<int>& states) {
    const std::vector<int> expected = {glsRunning, glsTransitionBegun, glsShowing, glsRunning};
    EXPECT_EQ(states, expected);
}

TEST_F(LocationWalkTest, TheGameScreenShowsTheStartLocationAndPlaysTheScreenFlowRole) {
    cLogCapture log;
    const GameMainForm* screen = GetGameMainForm();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(&GetRole<cScreenFlowRole>(), static_cast<const cScreenFlowRole*>(screen));
    ASSERT_NE(Location(), nullptr);
    EXPECT_EQ(Location(), screen->GetLocationForm());
    EXPECT_EQ(Profile().GetCurrentLocation(), "hall");
    EXPECT_EQ(Variable("hall.starts"), "1") << "the hall's script set it up once";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(LocationWalkTest, TheDoorsLeadToTheGardenAndBackWithTheHallAsItWasLeft) {
    cLogCapture log;
    // The rug is pushed aside before leaving: the hall must keep it so.
    Press(ShapeMiddle(Object("rug")));
    Wait(kWalkSettleTime);
    ASSERT_EQ(Variable("hall.key_place"), "floor");
    const std::string hallMusic = MusicSource();
    EXPECT_EQ(hallMusic, "hall") << "the hall's script plays the house's theme";
    EXPECT_EQ(Variable("hall.loop_sounds"), "hall_clock|") << "and its clock ticks";
    Profile().GetVariable("hall.door_locked") = "false";
    cGameScriptWorld* world = m_game->GetScriptWorld();
    ASSERT_NE(world, nullptr);
    const int savesBefore = world->GetSaveCount();
    TakeLoadStates();

    Press(ShapeMiddle(Object("door")));
    ASSERT_TRUE(WaitForLocation("garden"));
    ExpectOneSwitch(TakeLoadStates());
    EXPECT_TRUE(log.Contains("Switch time"));
    EXPECT_TRUE(log.Contains("cGame: location garden shown"));
    EXPECT_EQ(Profile().GetCurrentLocation(), "garden");
    EXPECT_EQ(world->GetSaveCount(), savesBefore + 1) << "one save at the switch";
    {
        // The player's file names the garden and keeps the hall's state.
        cGameProfile readBack;
        ASSERT_TRUE(ReadSavedPlayer(readBack));
        EXPECT_EQ(readBack.GetCurrentLocation(), "garden");
        EXPECT_EQ(readBack.PeekVariable("hall.key_place"), "floor");
        EXPECT_EQ(readBack.PeekVariable("hall.door_locked"), "false");
    }
    Wait(kWalkSettleTime);
    EXPECT_EQ(MusicSource(), "garden") << "the garden's script plays its own source";
    EXPECT_EQ(Variable("garden.loop_sounds"), "garden_rain|") << "with its rain";
    EXPECT_NE(MusicSource(), hallMusic);
    EXPECT_EQ(Variable("global.last_location"), "garden");

    Press(ShapeMiddle(Object("door")));
    ASSERT_TRUE(WaitForLocation("hall"));
    ExpectOneSwitch(TakeLoadStates());
    Wait(kWalkSettleTime);
    EXPECT_EQ(Profile().GetCurrentLocation(), "hall");
    EXPECT_EQ(world->GetSaveCount(), savesBefore + 2);
    EXPECT_FALSE(IsShown(Object("rug")));
    EXPECT_TRUE(IsShown(Object("rug_moved")));
    EXPECT_TRUE(IsShown(Object("key")));
    EXPECT_EQ(Variable("hall.key_place"), "floor");
    EXPECT_EQ(Variable("hall.starts"), "1") << "the hall went on from its saved state, not from its set-up";
    EXPECT_EQ(Variable("global.last_location"), "hall");
    EXPECT_EQ(MusicSource(), hallMusic) << "the hall's theme comes back with the hall";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(LocationWalkTest, AWayToAPlaceNotBuiltLeavesThePlayerInTheGardenAndTheGateLeadsOn) {
    Profile().GetVariable("hall.door_locked") = "false";
    Press(ShapeMiddle(Object("door")));
    ASSERT_TRUE(WaitForLocation("garden"));
    Wait(kWalkSettleTime);
    cGameScriptWorld* world = m_game->GetScriptWorld();
    ASSERT_NE(world, nullptr);
    const int savesBefore = world->GetSaveCount();
    cLocationForm* garden = Location();
    cLogCapture log;
    TakeLoadStates();

    // A way whose place the content does not have, asked for as a script's
    // "location" command asks: refused, logged, nothing saved.
    EXPECT_FALSE(GetGameMainForm()->RequestLocation("lighthouse_cellar", ""));
    Wait(kWalkSettleTime);
    EXPECT_TRUE(log.Contains("location \"lighthouse_cellar\" cannot be built")) << "the log says why";
    EXPECT_EQ(Location(), garden) << "the player stays in the garden";
    EXPECT_EQ(garden->GetState(), gfsWorking);
    EXPECT_EQ(TakeLoadStates(), std::vector<int>{glsRunning}) << "no switch began";
    EXPECT_EQ(Profile().GetCurrentLocation(), "garden");
    EXPECT_EQ(Variable("global.location"), "garden");
    EXPECT_EQ(world->GetSaveCount(), savesBefore) << "the lost place is never saved";
    EXPECT_FALSE(GetRole<cScreenFlowRole>().IsLogicBlocked());

    // The gate stands open as the oil can leaves it (the shut gate hidden,
    // the open one shown and taking clicks): its way leads to the
    // lighthouse, which is saved as the current place.
    Profile().GetVariable("garden.gate_oiled") = "true";
    Object("gate")->GetProperties().SetVisible(false);
    Object("gate_open")->GetProperties().SetVisible(true);
    SetClickEnableTree(Object("gate_open"), true);
    Press(ShapeMiddle(Object("gate_open")));
    ASSERT_TRUE(WaitForLocation("lighthouse"));
    ExpectOneSwitch(TakeLoadStates());
    EXPECT_EQ(Profile().GetCurrentLocation(), "lighthouse");
    EXPECT_EQ(world->GetSaveCount(), savesBefore + 1);
    EXPECT_EQ(log.ErrorCount(), 1) << "only the lost place was an error";
}

// "-location" with a place the content cannot build starts the game as it
// would start without the switch and touches no player's profile.
class LocationSwitchTest : public cLocationPlay {};

TEST_F(LocationSwitchTest, ALocationThatCannotBeBuiltIsLoggedAndIgnored) {
    ASSERT_TRUE(StartPlay("location_switch_test"));
    cLogCapture log;
    cGame::StartHandler handler;
    EXPECT_FALSE(m_game->RunCommandLine({"-location", "nowhere"}, handler));
    EXPECT_FALSE(handler) << "no game screen is started for it";
    EXPECT_TRUE(log.Contains("nowhere: no such location can be built"));
    const cGameProfile* profile = GetScriptProfile();
    EXPECT_TRUE(!profile || profile->GetCurrentLocation() != "nowhere");
    EXPECT_EQ(GetGameMainForm(), nullptr);
}

}  // namespace
