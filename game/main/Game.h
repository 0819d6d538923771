#pragma once
// The game application object: the one listener the message loop drives.
// It decides what a frame does and how it is drawn, saves the game and the
// settings, and runs the developer's test switches.
//
// Developer keys (only in developer mode): F1 the statistics overlay, F8
// the shape view (the object under the mouse outlined; F2 is the game
// panel's save-slot key), D the graphics statistics in the log, F12 the
// resource dumps of the scene geometry and the textures, Right arrow held
// ten times faster, Left arrow held ten times slower. U (always) logs which
// object is modal.
//
// Each frame ends by adding its time to the player's play time (the game
// statistics count it while a location is on the game screen). While the
// window is inactive during a game, the form "pause_game" covers the
// screen and holds the input.
//
// Main thread only.

#include "engine/app/Application.h"
#include "engine/app/TestSwitches.h"
#include "engine/resources/Resource.h"
#include "engine/scene/SceneResource.h"
#include "engine/scene/ShapeInspector.h"
#include "engine/text/StatsOverlay.h"
#include "game/main/FrameLimiter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class cGameScriptWorld;
class cLocationForm;
class cPauseForm;
class cStatisticsLink;

class cGame : public cApplicationListener {
public:
    // The handler the preloader runs when it completes (empty: main menu).
    using StartHandler = std::function<void()>;

    cGame();
    ~cGame() override;
    cGame(const cGame&) = delete;
    cGame& operator=(const cGame&) = delete;

    bool IsReady() override;
    bool Update(float seconds) override;
    void Idle() override;
    bool Render() override;
    // The exit save: the game screen's location closes into the profile
    // (not half way through a switch), then the current player's file, the
    // players' index and the settings are written.
    void Save() override;

    // Deactivated during a game (the game screen shows a location): the
    // pause form shows at once in its working state. Otherwise a pause form
    // that shows is closed.
    void OnActivate(bool active);
    // Null once the tree has deleted it.
    cPauseForm* GetPauseForm() const { return m_pauseForm; }

    // After the message loop, before the exit save: while the game screen
    // exists, one frame with no time (what the last events asked for is
    // done), the current location is closed and goes (writing itself into
    // the profile as it goes), and the panel forgets its in-game menu.
    void FinishBeforeExitSave();

    // Acts on the test switches of the command line (words without the
    // program name). True when a screen was started (or none was wanted), so
    // no preloader is made; false lets the preloader run, with the handler in
    // `startHandler` when the switch filled it. "-location" plays a new game
    // in the current player's profile, made the player "Test" when none is
    // current; "-load" goes on where the current player was, and without a
    // saved game starts a new one as "-location" does without a name.
    bool RunCommandLine(const std::vector<std::string>& words, StartHandler& startHandler);

    // Where a new game starts: the command line's location, else the profile's,
    // else "startup.txt", else the default location. The music fades out
    // (the sound player's default fade time) and every effect stops: the
    // game screen brings its own.
    std::string ChooseStartLocation();

    // Shows the location under the camera, in the current player's profile
    // (the script world's own while none is current). A location that
    // cannot be started (no scene, a script that does not bind) is reported
    // in the log and in an OK dialog, and the game goes on with what it
    // showed before. True when the location shows.
    bool ShowLocation(const std::string& name);
    // Starts the game screen at the location, in the script world's profile:
    // the form navigator builds it on a loader thread and the location shows
    // a few frames later. From there the location's own switches run through
    // the game screen (load states, profile saved at each switch).
    void StartGameScreen(const std::string& name);
    // The location on screen: the one ShowLocation showed, else the game
    // screen's current one; null when none is.
    cLocationForm* GetLocation() const;
    // The script world, which hands out the profile played; null before a
    // location was asked for.
    cGameScriptWorld* GetScriptWorld() const { return m_scriptWorld.get(); }
    // Makes the script world unless there is one: a saved game may be read
    // into its profile before the game screen starts.
    cGameScriptWorld& GetOrCreateScriptWorld();

    const std::string& GetStartLocation() const { return m_startLocation; }
    bool IsShowingStats() const { return m_showStats; }
    cStatsOverlay& GetStats() { return m_stats; }

    // Developer mode (cCheatSettings). It is off at start and never saved:
    // the main menu's console word and "cheats" button switch it while the
    // game runs, and a developer's command line word kDeveloperSwitch
    // starts a run with it (EnableDeveloperMode).
    static constexpr const char* kDeveloperSwitch = "-developer";
    bool IsCheatMode() const;
    // Developer mode on for this run, with the save slots.
    void EnableDeveloperMode();

private:
    // The developer keys; returns the frame time the rest of the frame uses.
    float RunDebugKeys(float seconds);
    void ShowTestForm(const std::string& model, const std::string& animation);
    // The mini-game of that name over the root; false (logged) for an unknown
    // name.
    bool ShowTestMinigame(const std::string& name);
    // "-movie": the model cut-scene of that name, shown over an empty scene.
    void ShowTestCutScene(const std::string& model);
    // The profile settings of "-location": the items it brings and the
    // bonus chapter's start.
    void ApplyStartSwitches(const sTestSwitches& switches);
    void RunTestLoad();
    // Logs each location the game screen brings up, once it is working.
    void ReportGameScreenLocation();
    // The game screen and its location go before the script world they
    // save into.
    void DeleteGameScreen();

    // Frames per second, triangles and draw calls; drawn while m_showStats
    // is set (F1 switches it).
    cStatsOverlay m_stats;
    bool m_showStats = false;
    // Outlines the object under the mouse while F8's switch is on.
    cShapeInspector m_shapeInspector;
    std::string m_startLocation;
    cFrameLimiter m_frameLimiter;
    // The model of the form "-form" shows: its objects may point into it.
    cResourceRef<cSceneResource> m_testFormModel;
    // The scripts' view of the game, made with the first location shown.
    std::unique_ptr<cGameScriptWorld> m_scriptWorld;
    // Owned by the object tree; the game deletes it before its script
    // world goes, since the location's record lives in that world's profile.
    cLocationForm* m_location = nullptr;
    // The game screen's location last reported as shown.
    std::string m_reportedLocation;
    // Owned by the object tree (a child of the screen camera).
    cPauseForm* m_pauseForm = nullptr;
    // The statistics' view of the game, installed for the game's lifetime.
    std::unique_ptr<cStatisticsLink> m_statisticsLink;
};
