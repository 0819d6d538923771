#include "game/minigames/MazeMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string MazeObject(const std::string& name, float x, float y, const std::string& inside = "") {
    return "<object name=\"" + name + "\" local=\"1 0 0  0 1 0  0 0 1  " + std::to_string(x) + " " +
           std::to_string(y) + " 0\">" + inside + "</object>";
}

std::string Arrows() {
    return R"(<object name="right"/><object name="up"/><object name="left"/><object name="down"/>)";
}

// Three crossroads: 0 at (0, 0), 1 at (100, 0), 2 at (100, 200); the start
// left of 0, an obstacle right of 1, a bridge between 1 and 2, the finish
// right of 2.
std::string MazeModel() {
    return "<scene>" + MazeObject("crossroad01", 0, 0, Arrows()) +
           MazeObject("crossroad02", 100, 0, Arrows()) + MazeObject("crossroad03", 100, 200, Arrows()) +
           MazeObject("start_point", -100, 0) + MazeObject("finish_point", 300, 200) +
           MazeObject("obstacle1", 300, 0, MazeObject("left", -10, 0)) +
           MazeObject("bridge1", 100, 100, MazeObject("road1", 0, -20) + MazeObject("road2", 0, 20)) +
           MazeObject("car", -100, 0) + MazeObject("start_pressed", 0, -300) + "</scene>";
}

// Route 0 from the start to crossroad 0; 1: 0 right to 1; 2: 1 right into
// the obstacle; 3: 1 up over the bridge to 2; 4: 2 right to the finish.
constexpr const char* kMazeRoutes = R"(<routes>
  <crossroad><route direction="right"><start/><crossroad id="0"/></route></crossroad>
  <crossroad id="0"><route direction="right"><crossroad id="1"/></route></crossroad>
  <crossroad id="1">
    <route direction="right"><obstacle id="0"/></route>
    <route direction="up"><bridge id="0"/><crossroad id="2"/></route>
  </crossroad>
  <crossroad id="2"><route direction="right"><finish/></route></crossroad>
</routes>)";

constexpr const char* kMazeName = "vx_l1_3_minigame_maze";

class MazeMinigameTest : public cMinigameFormTest<cMazeMinigame> {
protected:
    void Build(const std::string& routes) {
        if (!routes.empty())
            m_models.WriteFile(std::string(cMazeMinigame::kRoutesResource) + ".xml", routes);
        MakeForm(kMazeName, MazeModel());
    }
    static bool Parse(cMazeNetwork& network, const std::string& text) {
        cXmlDocument document;
        EXPECT_TRUE(document.LoadFromMemory(text.data(), text.size(), "routes"));
        return network.ParseRoutes(document.GetRoot());
    }
    // Updates until the car stops: back at the start, or won.
    void Drive() {
        for (int i = 0; i < 400 && form->GetPlayState() != eMazePhase::Setting &&
                        form->GetPlayState() != eMazePhase::Won;
             ++i)
            form->Update(0.05f);
    }
    // Each crossroad's four slots (right, up, left, down): the route or '-'.
    static std::string Slots(const cMazeNetwork& network) {
        std::string text;
        for (const cMazeNetwork::sCrossroad& c : network.m_crossroads) {
            if (!text.empty())
                text += ' ';
            for (int slot : c.slots)
                text += slot < 0 ? '-' : static_cast<char>('0' + slot);
        }
        return text;
    }
};

TEST_F(MazeMinigameTest, TheModelGivesCrossroadsObstaclesBridgesAndHeights) {
    Build(kMazeRoutes);
    const cMazeNetwork& network = form->GetNetwork();
    ASSERT_EQ(network.m_crossroads.size(), 3u);
    EXPECT_NE(network.m_crossroads[2].arrows[3], nullptr);
    ASSERT_EQ(network.m_obstacles.size(), 1u);
    EXPECT_NE(network.m_obstacles[0][2], network.m_obstacles[0][0]) << "its own left side, else itself";
    ASSERT_EQ(network.m_bridges.size(), 1u);
    EXPECT_EQ(network.m_bridges[0].size(), 2u);
    EXPECT_FLOAT_EQ(network.m_underBridgeHeight, 0.01f);
    EXPECT_FLOAT_EQ(network.m_overBridgeHeight, -1.0f);
    EXPECT_EQ(Slots(network), "1-0- 231- 4--3");
    // Crossroad 1's left slot holds the route arriving from 0: nothing leaves that way.
    EXPECT_EQ(network.LeavingRoute(1, 2), -1);
    EXPECT_EQ(network.LeavingRoute(1, 1), 3);
    EXPECT_EQ(network.LeavingRoute(7, 0), -1);
}

TEST_F(MazeMinigameTest, RoutesClaimSlotsInTheOrderTheyAreDeclared) {
    Build("");
    const struct {
        const char* routes;
        const char* slots;  // crossroads 0, 1, 2: right, up, left, down
        int lastTarget;
        size_t lastWaypoints;
    } kCases[] = {
        // Leaves 0 right, arrives at 1 from the left.
        {R"(<r><crossroad id="0"><route direction="right"><crossroad id="1"/></route></crossroad></r>)",
         "0--- --0- ----", 1, 2},
        // An "up" route into 1 holds 1's "down" slot until 1's own "down" route replaces it.
        {R"(<r><crossroad id="0"><route direction="up"><crossroad id="1"/></route></crossroad>
            <crossroad id="1"><route direction="down"><crossroad id="2"/></route></crossroad></r>)",
         "-0-- ---1 -1--", 2, 2},
        // No source id: the first nested crossroad is the source.
        {R"(<r><crossroad><route direction="left"><crossroad id="1"/><crossroad id="0"/></route></crossroad></r>)",
         "0--- --0- ----", 0, 2},
        // An unknown direction drives right; ids without or past the lists add nothing.
        {R"(<r><crossroad id="2"><route direction="diagonal"><crossroad id="9"/><obstacle/><bridge id="3"/>
            <crossroad/><finish/></route></crossroad></r>)",
         "---- ---- 0---", -1, 2},
        // A bridge: its roads in reverse order off the "right" direction, and the car above it.
        {R"(<r><crossroad id="1"><route direction="up"><bridge id="0"/><crossroad id="2"/></route></crossroad></r>)",
         "---- -0-- ---0", 2, 4},
        // Other names are skipped; a root without children gives no routes.
        {R"(<r><junction id="0"><route><crossroad id="1"/></route></junction></r>)", "---- ---- ----", -1, 0},
        {R"(<r/>)", "---- ---- ----", -1, 0},
    };
    for (const auto& c : kCases) {
        cMazeNetwork network;
        network.Bind(form);
        EXPECT_TRUE(Parse(network, c.routes)) << c.routes;
        EXPECT_EQ(Slots(network), c.slots) << c.routes;
        if (network.m_routes.empty()) {
            EXPECT_EQ(c.lastWaypoints, 0u) << c.routes;
            continue;
        }
        const cMazeNetwork::sRoute& last = network.m_routes.back();
        EXPECT_EQ(last.target, c.lastTarget) << c.routes;
        EXPECT_EQ(last.waypoints.size(), c.lastWaypoints) << c.routes;
    }
}

TEST_F(MazeMinigameTest, ABridgeRouteRunsAboveTheBridgeInReverseOrderGoingUp) {
    Build(kMazeRoutes);
    const cMazeNetwork& network = form->GetNetwork();
    ASSERT_EQ(network.m_routes.size(), 5u);
    const cMazeNetwork::sRoute& up = network.m_routes[3];
    ASSERT_EQ(up.waypoints.size(), 4u);
    EXPECT_EQ(up.waypoints[1], network.m_bridges[0][1]);
    EXPECT_EQ(up.waypoints[2], network.m_bridges[0][0]);
    EXPECT_FLOAT_EQ(up.height, network.m_overBridgeHeight);
    EXPECT_FLOAT_EQ(network.m_routes[1].height, network.m_underBridgeHeight);
}

TEST_F(MazeMinigameTest, ACyclicRoutesFileIsRefusedWithALogLine) {
    cLogCapture log;
    Build(R"(<r><crossroad id="0"><route direction="right"><crossroad id="1"/></route></crossroad>
             <crossroad id="1"><route direction="right"><crossroad id="0"/></route></crossroad></r>)");
    EXPECT_EQ(log.CountLines("circle for ever"), 1);
    EXPECT_TRUE(form->GetNetwork().m_routes.empty());
    EXPECT_EQ(Slots(form->GetNetwork()), "---- ---- ----");
    form->StartDrive();
    EXPECT_EQ(form->GetPlayState(), eMazePhase::Setting) << "no routes: the start does nothing";
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
}

TEST_F(MazeMinigameTest, EveryRoutesFileWithAnEndlessStraightRunIsRefusedAndOthersAreKept) {
    Build("");
    const struct {
        const char* routes;
        bool kept;
    } kCases[] = {
        // A road that comes back to the crossroad it leaves.
        {R"(<r><crossroad id="0"><route direction="up"><crossroad id="0"/></route></crossroad></r>)", false},
        // A ring through two crossroads, entered from a third road.
        {R"(<r><crossroad id="2"><route direction="down"><crossroad id="0"/></route></crossroad>
            <crossroad id="0"><route direction="down"><crossroad id="1"/></route></crossroad>
            <crossroad id="1"><route direction="down"><crossroad id="0"/></route></crossroad></r>)",
         false},
        // Ids far past the lists, negative or not numbers add nothing.
        {R"(<r><crossroad id="99999999999999"><route><crossroad id="-5"/><obstacle id="x"/>
            <bridge id="4294967296"/></route></crossroad></r>)",
         true},
        // A road back the other way is no ring: the car arrives from the other side.
        {R"(<r><crossroad id="0"><route direction="right"><crossroad id="1"/></route></crossroad>
            <crossroad id="1"><route direction="left"><crossroad id="0"/></route></crossroad></r>)",
         true},
    };
    for (const auto& c : kCases) {
        cLogCapture log;
        cMazeNetwork network;
        network.Bind(form);
        EXPECT_EQ(Parse(network, c.routes), c.kept) << c.routes;
        EXPECT_EQ(network.m_routes.empty(), !c.kept) << c.routes;
        EXPECT_EQ(log.CountLines("circle for ever"), c.kept ? 0 : 1) << c.routes;
    }
}

TEST_F(MazeMinigameTest, ASkipStopsTheCarWhereItIs) {
    Build(kMazeRoutes);
    form->StartDrive();
    form->Update(0.5f);
    const cVector3 before = form->GetCar()->GetTransform().GetLocalMatrix().GetTranslation();
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    for (int i = 0; i < 40; ++i)
        form->Update(0.05f);
    const cVector3 after = form->GetCar()->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

TEST_F(MazeMinigameTest, WithNoSwitchSetTheCarCrashesAndComesBackToTheStart) {
    Build(kMazeRoutes);
    form->StartDrive();
    EXPECT_EQ(form->GetPlayState(), eMazePhase::Driving);
    Drive();
    EXPECT_EQ(form->GetPlayState(), eMazePhase::Setting);
    EXPECT_EQ(form->GetCurrentRoute(), -1);
    EXPECT_TRUE(form->GetResult().empty());
    const cVector3 at = form->GetCar()->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, -100.0f);
    EXPECT_FLOAT_EQ(at.z, form->GetNetwork().m_overBridgeHeight);
}

TEST_F(MazeMinigameTest, ASidewaysSwitchWithNoRoadThatWayCrashes) {
    Build(kMazeRoutes);
    form->SetSwitch(0, 3);  // crossroad 0 has no road down
    form->StartDrive();
    Drive();
    EXPECT_EQ(form->GetPlayState(), eMazePhase::Setting);
    EXPECT_TRUE(form->GetResult().empty());
}

TEST_F(MazeMinigameTest, SwitchesTurningUpAndRightDriveTheCarToTheFinishAndWin) {
    Build(kMazeRoutes);
    form->SetSwitch(0, 2);  // back the way the car came: straight on
    form->SetSwitch(1, 0);
    form->SetSwitch(1, 1);  // replaces "right"
    form->SetSwitch(2, 0);
    EXPECT_EQ(form->GetNetwork().m_crossroads[1].switchDirection, 1);
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    form->StartDrive();
    Drive();
    EXPECT_EQ(form->GetPlayState(), eMazePhase::Won);
    EXPECT_TRUE(form->IsWon());
    EXPECT_EQ(form->GetCarDirection(), 0);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
    const cVector3 at = form->GetCar()->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 300.0f);
    EXPECT_FLOAT_EQ(at.y, 200.0f);
}

}  // namespace
