#pragma once
// What the in-process plays of the demo's locations share: the game running
// in this process on the offscreen GL driver with the packed demo content of
// the build's bin/, frames that hand it a pointer position and the left
// button's state before cGame::Update (as the window's events do), and
// screen points worked out from the objects themselves (their hit shapes
// through the screen camera), so moving a picture in the art does not break
// a play. Time goes in fixed steps of kPlayFrameTime.

#include "engine/app/BuildInfo.h"
#include "engine/app/Input.h"
#include "core/FileSystem.h"
#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/profiles/ProfileFileWriter.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/resources/Config.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/movies/MovieForm.h"
#include "game/conversation/PhraseBubbleForm.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/main/Game.h"
#include "game/main/ProfileStartup.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/InProcessGame.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A power of two, so that the steps add up to whole seconds exactly.
constexpr float kPlayFrameTime = 1.0f / 32.0f;
constexpr int kPlayScreenWidth = 1024;
constexpr int kPlayScreenHeight = 768;

struct sPixel {
    int x = 0;
    int y = 0;
};

class cLocationPlay : public ::testing::Test {
protected:
    // Sets up the graphics and the game; the caller shows its location.
    bool StartPlay(const char* name) {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        if (!StartGlGraphics(name, kPlayScreenWidth, kPlayScreenHeight, m_videoDriver))
            return false;
        m_game = StartInProcessGame();
        return true;
    }
    // The game's start-up as far as the players are concerned (the settings
    // store finds the per-user folder, then the profiles start), then the
    // game screen as the command line's words ask ("-location", "-load"),
    // up to the named location working.
    void StartGameByCommandLine(const char* name, const std::vector<std::string>& words,
                                const std::string& location) {
        ASSERT_NO_FATAL_FAILURE(StartPlayers(name));
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch(words, location));
    }
    // The game's start-up as far as the players are concerned: the settings
    // store finds the per-user folder (a settings hook may change what it
    // read), then the profiles start.
    void StartPlayers(const char* name, const std::function<void(cConfig&)>& settings = {}) {
        ASSERT_TRUE(StartPlay(name));
        cConfig* config = GetConfig();
        config->SetText("short_name", GetBuildInfo()->GetProductId());
        ASSERT_TRUE(config->Load());
        if (settings)
            settings(*config);
        StartProfiles();
    }
    // The players start and the test player is current, as "-location"
    // makes it, so every save writes that player's file.
    void StartPlayAsTestPlayer(const char* name) {
        ASSERT_NO_FATAL_FAILURE(StartPlayers(name));
        SelectTestProfile();
        ASSERT_NE(GetCurrentGameProfile(), nullptr) << "no test player";
    }
    // The current player's file as the saves left it (once the profile
    // writer's queue is done), read into saved; false when there is no
    // current player or no file, or the file did not load cleanly.
    static bool ReadSavedPlayer(cGameProfile& saved) {
        const cProfile* current = GetCurrentProfile();
        if (!current)
            return false;
        GetProfileFileWriter()->Flush();
        const std::string path = GetProfileManager()->ProfilePath(current->GetName(), false);
        if (!PathExists(path))
            return false;
        saved.SetName(current->GetName());
        saved.LoadFrom(path);
        return saved.IsLoadedOk();
    }
    // Runs a switch of the command line whose handler starts the game
    // screen, up to the named location working.
    void RunStartSwitch(const std::vector<std::string>& words, const std::string& location) {
        cGame::StartHandler handler;
        ASSERT_FALSE(m_game->RunCommandLine(words, handler));
        ASSERT_TRUE(handler) << words[0] << " started nothing";
        KeepTutorialsUnlessAsked();
        handler();
        ASSERT_TRUE(WaitForLocation(location));
    }
    // The game and every service go, as at the end of the process.
    void EndProcess() {
        m_game.reset();
        SingletoneBase::DestroyAll();
    }
    void TearDown() override {
        m_game.reset();
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
    }

    // The game screen's movie form and speech bubble; null without them.
    static cMovieForm* Movie() {
        GameMainForm* game = GetGameMainForm();
        FormsManager* forms = game ? game->GetFormsManager() : nullptr;
        return forms ? dynamic_cast<cMovieForm*>(forms->GetMovieForm(false)) : nullptr;
    }
    static PhraseBubbleForm* Bubble() {
        GameMainForm* game = GetGameMainForm();
        return game ? dynamic_cast<PhraseBubbleForm*>(game->GetPhraseBubble()) : nullptr;
    }

    cGameProfile& Profile() const { return *GetScriptProfile(); }
    const std::string& Variable(const std::string& path) const { return Profile().PeekVariable(path); }

    // The scene object at the path in the form, or in the location the game
    // screen shows; a failure is added when it is missing.
    static cGameObject* Object(cLocationForm* form, const std::string& path) {
        cGameObject* object = form ? form->FindSceneObject(path) : nullptr;
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    cGameObject* Object(const std::string& path) const { return Object(m_game->GetLocation(), path); }

    // What the player sees of an object: shown in the tree and not faded away.
    static bool IsShown(cGameObject* object) {
        return object && object->GetProperties().IsVisibleInTree() &&
               object->GetTransform().GetWorldColor().a > 0.0f;
    }

    // The window pixel where a point of the object's own space shows (the
    // game's picture may stand between bars, full screen with its shape kept).
    static sPixel ToScreen(cGameObject* object, const cVector3& local) {
        sPixel pixel;
        cCameraObject* camera = GetObjectManager()->GetCameraObject();
        cVector3 screen;
        cGraphics* graphics = GetGraphics();
        if (!object || !camera ||
            !camera->GetView().WorldToScreen(local, object->GetTransform().GetWorldMatrix(),
                                             graphics->GetGameViewport(), screen)) {
            ADD_FAILURE() << "no screen point for " << (object ? object->GetName() : "a missing object");
            return pixel;
        }
        pixel.x = static_cast<int>(std::floor(screen.x)) + graphics->GetWindowOffsetX();
        pixel.y = static_cast<int>(std::floor(screen.y)) + graphics->GetWindowOffsetY();
        return pixel;
    }

    // The middle of the object's hit shape: inside every shape of the demo,
    // which are all convex or nearly so around their middles.
    static sPixel ShapeMiddle(cGameObject* object) {
        if (!object)
            return {};
        return ToScreen(object, object->GetTransform().GetCollisionRef().GetBoundingBox().GetCenter());
    }

    // The middle of the object's picture, for what has no hit shape of its
    // own (a form's button, a listed thing found by its picture).
    static sPixel PictureMiddle(cGameObject* object) {
        if (!object)
            return {};
        return ToScreen(object, object->GetTransform().GetLocalBounds().GetCenter());
    }

    // A point left of the picture, half way to the window's edge: beside a
    // close-up's background (the demo's close-ups leave a margin there).
    static sPixel LeftOfPicture(cGameObject* picture) {
        if (!picture)
            return {};
        const cBox& box = picture->GetTransform().GetLocalBounds();
        const sPixel edge = ToScreen(picture, cVector3(box.m_min.x, box.GetCenter().y, 0.0f));
        return {edge.x / 2, edge.y};
    }

    // One frame of the game with the pointer there and the left button held
    // or not; AfterFrame follows it.
    void Frame(sPixel at, bool left) {
        cInput* input = GetInput();
        input->SetPointerPosition(at.x, at.y);
        if (left != m_left)
            input->OnMouseButton(eMouseButton::Left, left);
        m_left = left;
        m_at = at;
        m_game->Update(kPlayFrameTime);
        AfterFrame();
    }
    virtual void AfterFrame() {}
    // Draws a frame as the window's loop does: a movie decodes its pictures
    // as it is drawn, so a play that waits for one to end draws its frames.
    static void DrawFrame() {
        if (!GetGraphics()->BeginFrame())
            return;
        GetObjectManager()->Render();
        GetGraphics()->EndFrame();
    }
    void Wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += kPlayFrameTime)
            Frame(m_at, false);
    }
    // Frames until done answers true; false when the time ran out first.
    bool WaitUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kPlayFrameTime) {
            if (done())
                return true;
            Frame(m_at, false);
        }
        return done();
    }
    // A press and a release on the spot.
    void Press(sPixel at) {
        Frame(at, false);
        Frame(at, true);
        Frame(at, false);
    }
    // A drag with the left button held from one point to another in steps
    // of a few pixels, let go at the end.
    void Drag(sPixel from, sPixel to) {
        Frame(from, false);
        const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 4 + 1;
        for (int i = 0; i <= steps; ++i)
            Frame({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, true);
        Frame(to, false);
    }

    // Frames until the game screen runs the named location and the location
    // works; false (a failure added) when that never happens. The loader
    // builds on its own thread, so each frame pauses a little; how long it
    // takes depends on the machine and its load (a sanitizer build on a busy
    // machine is many times slower), so the limit is a minute of real time.
    bool WaitForLocation(const std::string& name) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame(m_at, false);
            const GameMainForm* screen = GetGameMainForm();
            const cLocationForm* location = screen ? screen->GetLocationForm() : nullptr;
            if (screen && screen->GetLoadState() == glsRunning && location && location->GetName() == name &&
                location->GetState() == gfsWorking)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "location " << name << " never came up";
        return false;
    }

    cTempFolder m_userData;
    // The plays meet the first-visit tutorial only where they ask for it
    // (TutorialPlayTest); the others play as a player who switched the
    // tutorials off, so a hint never stands between them and their clicks.
    void KeepTutorialsUnlessAsked() {
        if (!m_tutorials)
            if (cGameProfile* profile = GetScriptProfile())
                profile->m_helpEnabled = false;
    }
    bool m_tutorials = false;
    // SDL's video driver for the window (see StartGlGraphics).
    const char* m_videoDriver = "offscreen";

    cScopedCurrentFolder m_inBin{GAME_BIN_DIR};
    std::unique_ptr<cGame> m_game;
    bool m_left = false;
    sPixel m_at{kPlayScreenWidth / 2, kPlayScreenHeight / 2};
};
