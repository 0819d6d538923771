// The game object's frame in the process: the developer keys behind the
// developer-mode setting, the modal report, and the "-form" and "-location"
// test switches.

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/FileSystem.h"
#include "core/Singleton.h"
#include "engine/resources/Config.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/resources/Xml.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/main/Game.h"
#include "game/script/ScriptCache.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Platform key numbers (USB usage ids, as the window hands them over).
constexpr int kScanD = 7;
// These numbers go straight to GetInput()->OnKey, so the tests press keys without any window
// events.
constexpr int kScanU = 24;
constexpr int kScanF1 = 58;
constexpr int kScanF12 = 69;
constexpr int kScanRight = 79;
constexpr int kScanLeft = 80;

// Remembers the frame time the object tree was updated with.
class cFrameTimeProbe : public cGameObject {
public:
    using cGameObject::cGameObject;
    // Notes the step before passing it down, so lastDt tells what the game made of the time given
    // to cGame::Update.
    void Update(float dt) override {
        lastDt = dt;
        cGameObject::Update(dt);
    }
    float lastDt = -1.0f;
};

class GameFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL and OpenAL pick their drivers from these when they start, so they must be set before
        // the window is made.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Per-user files go to this test's own folder instead of the data folder of whoever runs
        // the test.
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        cStartParams params;
        params.openGl = false;
        params.singleInstance = false;
        ASSERT_TRUE(GetApplication()->CreateAppWindow(params, "game_frame_test", "Loading..."));
        GetInput()->Init(false, GetApplication());
    }
    void TearDown() override {
        // The singletons go here, before the fixture's members are destroyed, so the user folder
        // still exists while they shut down.
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
        SetCurrentFolder(m_previous);
    }

    // One frame with the keys held down (scan codes); every other key up.
    // Only the changes are sent, as a keyboard sends them: a key held on
    // is not released and pressed again.
    float Frame(cGame& game, cFrameTimeProbe& probe, std::initializer_list<int> held, float dt = 0.5f) {
        const std::vector<int> now(held.begin(), held.end());
        // Releases go out before presses, so changing from left to right is one key up and then
        // one key down, with no moment of both. Going from {left} to {left, right} sends only the
        // press of right, and an empty list releases whatever was down.
        for (int key : m_held)
            if (std::find(now.begin(), now.end(), key) == now.end())
                GetInput()->OnKey(key, false);
        for (int key : now)
            if (std::find(m_held.begin(), m_held.end(), key) == m_held.end())
                GetInput()->OnKey(key, true);
        // Must match what the input was last told, or the next call would miss a release or send a
        // second press.
        m_held = now;
        game.Update(dt);
        return probe.lastDt;
    }

    cTempFolder m_userData;
    std::string m_previous = GetCurrentFolder();
    std::vector<int> m_held;
};

TEST_F(GameFrameTest, DeveloperKeysNeedDeveloperMode) {
    // Both passes press the same keys; only EnableDeveloperMode differs. m_held lives on between
    // the passes, so each pass has to end with every key released.
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "player");
        cGame game;
        if (developer)
            game.EnableDeveloperMode();
        EXPECT_EQ(game.IsCheatMode(), developer);
        // Hung under the camera so the game's update of the object tree reaches it. It is deleted
        // by hand at the end of each pass, so the next one starts with a single new probe.
        auto* probe = new cFrameTimeProbe("probe", GetObjectManager()->GetCamera());
        // EXPECT_EQ compares exactly, so the expected step is worked out from the float 0.1f:
        // times 0.5 it is about 0.05. Halving only changes the exponent, so the cast back to float
        // loses nothing.
        const float slower = static_cast<float>(0.5f * static_cast<double>(0.1f));
        struct Step {
            const char* name;
            std::initializer_list<int> held;
            float developerDt;
        };
        // The order matters, since each step starts from the keys the one before left down. With a
        // step of 0.5, right gives 5.0 and left about 0.05; the repeated right checks that holding
        // scales each frame once and does not build up.
        const Step kSteps[] = {
            {"nothing held", {}, 0.5f},
            {"right arrow: ten times faster", {kScanRight}, 5.0f},
            {"still held", {kScanRight}, 5.0f},
            {"left arrow: ten times slower", {kScanLeft}, slower},
            {"both: right wins", {kScanLeft, kScanRight}, 5.0f},
            {"released", {}, 0.5f},
        };
        for (const Step& s : kSteps)
            EXPECT_EQ(Frame(game, *probe, s.held), developer ? s.developerDt : 0.5f) << s.name;

        EXPECT_FALSE(game.IsShowingStats());
        // F1 switches on the press and not while held: down gives on, still down stays on, up and
        // down again gives off. For a player it stays off throughout.
        Frame(game, *probe, {kScanF1});
        EXPECT_EQ(game.IsShowingStats(), developer) << "F1 pressed";
        Frame(game, *probe, {kScanF1});
        EXPECT_EQ(game.IsShowingStats(), developer) << "F1 held is no new press";
        // This empty frame releases F1; without it the next frame would send nothing, as Frame
        // passes on only changes.
        Frame(game, *probe, {});
        Frame(game, *probe, {kScanF1});
        EXPECT_FALSE(game.IsShowingStats()) << "F1 pressed again";

        cLogCapture log;
        Frame(game, *probe, {kScanD});
        Frame(game, *probe, {kScanF12});
        Frame(game, *probe, {kScanU});
        EXPECT_EQ(log.Contains("Tex memory used:"), developer) << "D";
        EXPECT_EQ(log.Contains("beginning dumping resource list"), developer) << "F12";
        // Positions in the captured log, with -1 for not found. Later matches overwrite earlier
        // ones, so the check compares the last line of each kind.
        int gscene = -1, itexture = -1, index = 0;
        for (const std::string& line : log.Lines()) {
            if (line.find("resource type: gscene") != std::string::npos)
                gscene = index;
            if (line.find("resource type: itexture") != std::string::npos)
                itexture = index;
            ++index;
        }
        if (developer) {
            EXPECT_GE(gscene, 0);
            EXPECT_GT(itexture, gscene) << "the scene geometry first, then the textures";
        }
        EXPECT_TRUE(log.Contains("Modal report: <none modal>")) << "U works in every mode";
        Frame(game, *probe, {});
        delete probe;
    }
}

TEST_F(GameFrameTest, FormSwitchShowsTheModelUnderTheCameraAndReturnsTrue) {
    m_userData.WriteFile("forms/probe_form.rscene",
                         "<?xml version=\"1.0\"?>\n<scene>\n"
                         "  <object name=\"panel\">\n    <object name=\"lamp\"/>\n  </object>\n"
                         "</scene>\n");
    GetObjectManager();
    GetResourceManager()->AddFile(m_userData / "forms");
    cGame game;
    cGame::StartHandler handler;
    EXPECT_TRUE(game.RunCommandLine({"-form", "probe_form", "-play", "appear"}, handler));
    // The switch has done its work at once, so there is nothing left for a handler to start.
    EXPECT_FALSE(handler);
    cGameObject* form = GetObjectManager()->GetCamera()->GetNode().FindChild("probe_form");
    ASSERT_NE(form, nullptr);
    cGameObject* panel = form->GetNode().FindChild("panel");
    ASSERT_NE(panel, nullptr) << "built from the model's root node";
    EXPECT_NE(panel->GetNode().FindChild("lamp"), nullptr);
    auto* gameForm = dynamic_cast<cGameForm*>(form);
    ASSERT_NE(gameForm, nullptr) << "a real form, with its states";
    EXPECT_EQ(gameForm->GetState(), gfsAppear) << "shown";
    EXPECT_TRUE(gameForm->IsVisible());
    // Without an appear animation the form is working after one update.
    GetObjectManager()->Update(0.0f);
    EXPECT_EQ(gameForm->GetState(), gfsWorking);

    // A model that does not exist still gives a form, empty.
    EXPECT_TRUE(game.RunCommandLine({"-form", "no_such_model"}, handler));
    cGameObject* empty = GetObjectManager()->GetCamera()->GetNode().FindChild("no_such_model");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNode().GetChildCount(), 0u);
}

TEST_F(GameFrameTest, TheStartLocationComesFromTheSwitchOnceThenStartupTxtThenTheDefault) {
    cTempFolder working;
    // startup.txt is looked for in the current folder, so the test moves into one of its own.
    // Declared after working, this guard goes first, while that folder still exists.
    cScopedCurrentFolder inWorking(working.Path());
    working.WriteFile("startup.txt", "location_3_2");
    // The switch names a location the content has: one it cannot build is
    // ignored (LocationWalkTest).
    m_userData.WriteFile("rooms/location_2_3.rscene", "<scene><object name=\"stair\"/></scene>");
    RegisterSceneResourceType();
    GetResourceManager()->AddFile(m_userData / "rooms");
    cGame game;
    cGame::StartHandler handler;
    EXPECT_FALSE(game.RunCommandLine({"-location", "location_2_3"}, handler)) << "the preloader still runs";
    ASSERT_TRUE(handler);
    EXPECT_EQ(game.GetStartLocation(), "location_2_3");
    // Choosing uses up the switch's location, so the same call made again falls through to
    // startup.txt.
    EXPECT_EQ(game.ChooseStartLocation(), "location_2_3") << "the switch wins over startup.txt";
    EXPECT_EQ(game.GetStartLocation(), "") << "used once";
    EXPECT_EQ(game.ChooseStartLocation(), "location_3_2");
    // The file is read again on each call, and an empty one counts as naming no location.
    working.WriteFile("startup.txt", "");
    EXPECT_EQ(game.ChooseStartLocation(), "location_1_1");

    struct Case {
        std::vector<std::string> words;
        bool result;
        bool handler;
    };
    // Result and handler are separate answers: -empty gives true with no handler, while -load
    // gives false and supplies one. -Location shows that switches are matched by exact case.
    const Case kCases[] = {
        {{"-empty"}, true, false},
        {{}, false, false},
        {{"-Location", "location_2_3"}, false, false},
        // No saved game: a new game starts, as for a new player.
        {{"-load"}, false, true},
    };
    // The handler is new for each case, so one left from an earlier case cannot pass for this
    // one's. The game is shared, and its start location must stay empty throughout.
    for (const Case& c : kCases) {
        cGame::StartHandler started;
        EXPECT_EQ(game.RunCommandLine(c.words, started), c.result) << (c.words.empty() ? "" : c.words[0]);
        EXPECT_EQ(static_cast<bool>(started), c.handler) << (c.words.empty() ? "" : c.words[0]);
        EXPECT_EQ(game.GetStartLocation(), "");
    }
}

TEST_F(GameFrameTest, LocationSwitchShowsTheLocationAndKeepsItWhenAnotherIsRefused) {
    m_userData.WriteFile("rooms/probe_room.rscene", "<scene><object name=\"chair\"/></scene>");
    GetObjectManager();
    GetResourceManager()->AddFile(m_userData / "rooms");
    cXmlDocument script;
    const std::string text = "<script><state name=\"startup\"/></script>";
    // A script with nothing but an empty startup state, cached under the location's name, so
    // showing the location needs no script file.
    ASSERT_TRUE(script.LoadFromMemory(text.data(), text.size(), "probe_room"));
    cScriptCache::Get()->AddScript("probe_room", script);
    {
        // The inner block ends the game while the singletons live on, so the checks after it can
        // see what went away with the game.
        cGame game;
        cGame::StartHandler handler;
        EXPECT_FALSE(game.RunCommandLine({"-location", "probe_room"}, handler));
        ASSERT_TRUE(handler);
        // The switch's handler starts the game screen (see the next test);
        // the direct path it used to take is shown here.
        ASSERT_TRUE(game.ShowLocation("probe_room"));
        cLocationForm* shown = game.GetLocation();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetName(), "probe_room");
        EXPECT_EQ(shown->GetParent(), GetObjectManager()->GetCamera());
        EXPECT_EQ(shown->GetState(), gfsAppear);
        ASSERT_NE(GetScriptWorld(), nullptr);
        EXPECT_EQ(GetScriptWorld()->GetTopLocationForm(), shown);
        ASSERT_NE(GetScriptProfile(), nullptr);
        EXPECT_NE(GetScriptProfile()->FindLocationProfile("probe_room"), nullptr);

        cLogCapture log;
        // The refused location must leave three things alone: the game's location, the scripts'
        // top location and the camera's children, where no half-built form may stay.
        EXPECT_FALSE(game.ShowLocation("no_such_room"));
        EXPECT_TRUE(log.Contains("missing location scene: no_such_room"));
        EXPECT_EQ(game.GetLocation(), shown) << "the game stays at what it showed";
        EXPECT_EQ(GetScriptWorld()->GetTopLocationForm(), shown);
        EXPECT_EQ(GetObjectManager()->GetCamera()->GetNode().FindChild("no_such_room"), nullptr);
        GetObjectManager()->Update(0.1f);
        EXPECT_EQ(shown->GetState(), gfsWorking);
    }
    EXPECT_EQ(GetScriptWorld(), nullptr) << "the world goes with the game";
    EXPECT_EQ(GetObjectManager()->GetCamera()->GetNode().FindChild("probe_room"), nullptr);
}

TEST_F(GameFrameTest, LocationSwitchStartsTheGameScreenAtTheLocation) {
    m_userData.WriteFile("rooms/probe_room.rscene", "<scene><object name=\"chair\"/></scene>");
    cObjectManager* objects = GetObjectManager();
    GetResourceManager()->AddFile(m_userData / "rooms");
    cXmlDocument script;
    const std::string text = "<script><state name=\"startup\"/></script>";
    ASSERT_TRUE(script.LoadFromMemory(text.data(), text.size(), "probe_room"));
    cScriptCache::Get()->AddScript("probe_room", script);
    RegisterGameScreen();
    {
        cGame game;
        cGame::StartHandler handler;
        EXPECT_FALSE(game.RunCommandLine({"-location", "probe_room"}, handler));
        ASSERT_TRUE(handler);
        cLogCapture log;
        // This only starts the build. The location need not be there when the call returns, so the
        // test runs frames until it is.
        handler();
        // The navigator's loader builds the screen on its own thread; the
        // frames take it over once it is built.
        cLocationForm* shown = nullptr;
        // The condition allows for null because there is no location until a frame has taken the
        // screen over. It waits for the working state too, since a location that has just come may
        // still be appearing.
        WaitUntil([&] { return shown && shown->GetState() == gfsWorking; },
                  [&] {
                      game.Update(0.1f);
                      shown = game.GetLocation();
                  });
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetState(), gfsWorking);
        EXPECT_EQ(shown->GetName(), "probe_room");
        ASSERT_NE(GetGameMainForm(), nullptr);
        EXPECT_EQ(GetGameMainForm()->GetLocationForm(), shown);
        ASSERT_NE(GetScriptWorld(), nullptr);
        EXPECT_EQ(GetScriptWorld()->GetTopLocationForm(), shown)
            << "the scripts see the game screen's location";
        EXPECT_EQ(GetScriptProfile()->GetCurrentLocation(), "probe_room");
        EXPECT_TRUE(log.Contains("cGame: location probe_room shown"));
        // The frames of the location count in the played profile.
        const float before = static_cast<float>(GetScriptProfile()->GetStatistics().m_mainTime);
        game.Update(0.25f);
        EXPECT_FLOAT_EQ(static_cast<float>(GetScriptProfile()->GetStatistics().m_mainTime), before + 0.25f);
    }
    EXPECT_EQ(GetGameMainForm(), nullptr) << "the game screen goes with the game";
    // The statistics outlive the game: they no longer ask it.
    GetGameStatistics()->Update(0.25f);
    EXPECT_EQ(GetGameStatistics()->GetData().m_mainTime, 0.0);
    EXPECT_EQ(GetScriptWorld(), nullptr);
    EXPECT_EQ(objects->GetRoot()->GetNode().FindChild("probe_room"), nullptr);
}

// A player who quits while a screen is still being built: the build reads
// the packs and their archivers, which go right after the game, so the game
// ends only once the build has.
TEST_F(GameFrameTest, TheGameEndsAfterAScreenStillBeingBuilt) {
    std::atomic<bool> building{false};
    std::atomic<bool> built{false};
    auto game = std::make_unique<cGame>();
    cFormNavigator* navigator = cFormNavigator::GetInstance();
    // The builder captures the two flags by reference, so it has to finish before the test
    // returns. It gives back null, as only the timing of the build matters here.
    navigator->RegisterScreenBuilder(eScreen::ExtraContent, [&](const std::string&) -> cGameForm* {
        building = true;
        // Long enough for reset() to begin while the build is still in progress; a build that
        // ended at once would prove nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        built = true;
        return nullptr;
    });
    navigator->OpenExtraContent();
    // Without this wait the game could end before the build had begun, and there would be nothing
    // for it to wait for.
    ASSERT_TRUE(WaitUntil([&] { return building.load(); }));
    game.reset();
    // The flag is set after the sleep, so it is true right after reset() only if that call waited
    // the build out.
    EXPECT_TRUE(built) << "the build went on after the game ended";
}

}  // namespace
