// One whole frame of the demo's first screen, the main menu backdrop, as
// the game runs it: the form "mainmenu" is built from the packed demo
// content (the build's bin/ folder) under the object manager's camera with
// its "appear" clip playing, then each iteration is the game's update (input,
// object tree, keyframe players, flip-book) and its render (the tree
// collected, sorted and drawn) with the frame presented and glFinish, so the
// graphics card's work counts. The frame limiter is left out: it would only
// sleep to 60 frames per second.
//
// On SDL's offscreen driver at 1024 x 768 (llvmpipe where there is no GPU).
// Counters: "fps" (frames per second, real time; target at least 60),
// "draw_calls" and "triangles" of the last frame. The game's time runs at
// 1/60 s a frame, so the panel settles and the beam and the flame keep
// moving while it is measured.

#include "engine/app/Win32Application.h"
#include "core/FileSystem.h"
#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/main/Game.h"
#include "platform/gpu/GlBackend.h"
#include "tests/game/main/InProcessGame.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kMenuWidth = 1024;
constexpr int kMenuHeight = 768;
constexpr float kFrameTime = 1.0f / 60.0f;

// The game's services on an offscreen window, the packs mounted and the
// form shown; torn down with every service at the end.
class cMenuGame {
public:
    bool Start() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        // The game's settings and log go to a folder of its own, not the
        // user's.
        char folder[] = "/tmp/main_menu_bench_XXXXXX";
        if (!mkdtemp(folder))
            return false;
        m_userData = folder;
        setenv("XDG_DATA_HOME", m_userData.c_str(), 1);
        PushCurrentFolder(GAME_BIN_DIR);
        m_pushed = true;

        cStartParams params;
        params.singleInstance = false;
        params.openGl = true;
        params.beforeWindowCreate = SetGlContextAttributes;
        if (!GetApplication()->CreateAppWindow(params, "main_menu_bench", "bench"))
            return false;
        cGraphics* graphics = GetGraphics();
        graphics->SetScreenRect(sIntRect{0, 0, kMenuWidth, kMenuHeight});
        cVideoSettings settings;
        settings.width = kMenuWidth;
        settings.height = kMenuHeight;
        settings.window = true;
        if (!graphics->CreateDevice(settings))
            return false;
        // The states the game's start-up sets before its first frame.
        graphics->SetLighting(false);
        graphics->SetAmbientColor(0.1f, 0.1f, 0.1f, 0.1f);
        graphics->SetDepthWriteByObject(true);
        m_game = StartInProcessGame();
        cGame::StartHandler handler;
        m_game->RunCommandLine({"-form", "mainmenu", "-play", "appear"}, handler);
        return GetObjectManager()->GetCamera()->GetNode().FindChild("mainmenu") != nullptr;
    }

    ~cMenuGame() {
        m_game.reset();
        SingletoneBase::DestroyAll();
        if (m_pushed)
            PopCurrentFolder();
        if (!m_userData.empty())
            std::filesystem::remove_all(m_userData);
        unsetenv("XDG_DATA_HOME");
    }

    // The game's update and render steps without the frame limiter.
    bool Frame() {
        m_game->Update(kFrameTime);
        cGraphics* graphics = GetGraphics();
        if (!graphics->BeginFrame())
            return false;
        GetObjectManager()->Render();
        const bool presented = graphics->EndFrame();
        glFinish();
        return presented;
    }

private:
    std::string m_userData;
    bool m_pushed = false;
    std::unique_ptr<cGame> m_game;
};

void BM_MainMenu_Frame(benchmark::State& state) {
    cMenuGame menu;
    if (!menu.Start()) {
        state.SkipWithError("the main menu could not be shown (content built? offscreen driver?)");
        return;
    }
    // Textures are bound and the programs made during the first frames.
    for (int i = 0; i < 30; ++i)
        menu.Frame();
    for (auto _ : state) {
        if (!menu.Frame()) {
            state.SkipWithError("a frame could not be drawn");
            return;
        }
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = GetGraphics()->GetDrawCallCount();
    state.counters["triangles"] = GetGraphics()->GetTriangleCount();
}
BENCHMARK(BM_MainMenu_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
