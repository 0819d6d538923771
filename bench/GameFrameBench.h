#pragma once
// What the frame benchmarks of the game's own screens share: the game's
// services on SDL's offscreen driver, started as the game starts its graphics
// (StartGraphics: linear sampling, the settings' full screen) on a desktop of
// 1024 x 768, so the picture fills the 1024 x 768 frame (llvmpipe where there
// is no GPU), the packed demo content of the build's bin/ folder, a screen shown
// by the game's command line, and frames as the game runs them: the update
// (input, object tree, keyframe players, flip-books) and the render (the tree
// collected, sorted and drawn) with the frame presented. As in the game, the
// frame ends by waiting for the previous frame's fence, so the processor runs
// at most one frame ahead of the rasteriser; the frame limiter is left out
// (it would only sleep to 60 frames per second). The game's time runs at
// 1/60 s a frame, so what moves keeps moving while it is measured.
//
// Counters of RunGameFrames: "fps" (frames per second, real time),
// "wall_ms" and "cpu_ms" (the main thread's wall time and processor time per
// frame), "wall_over_cpu" (their ratio), "draw_wall_ms" and
// "draw_wall_over_cpu" (the same for the update and the draws alone, before
// the present: near 1 when no draw waits for the driver, well above it when
// one stalls), "end_wait_ms" (the main thread's wait in the present and the
// frame fence: the rasteriser finishing the frame), "process_cpu_ms" (the
// processor time of all the process's threads, the rasteriser's included),
// and "draw_calls" and "triangles" of the last frame.
//
// Header only; one benchmark program. Main thread.

#include "core/FileSystem.h"
#include "core/Singleton.h"
#include "engine/app/Win32Application.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/ObjectManager.h"
#include "game/main/Game.h"
#include "platform/gpu/GlBackend.h"
#include "tests/game/main/InProcessGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cBenchGame {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // The services on an offscreen window and the game started by the
    // command line's words (a start switch's handler runs at once). False
    // when the window, the device or the command line failed.
    bool Start(const char* name, const std::vector<std::string>& words) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        // The game's settings and log go to a folder of its own, not the
        // user's.
        char folder[] = "/tmp/game_frame_bench_XXXXXX";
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
        if (!GetApplication()->CreateAppWindow(params, name, "bench"))
            return false;
        cGraphics* graphics = GetGraphics();
        // The game's own start of the graphics (its screen, its linear
        // sampling, its settings: full screen), on a desktop of the game's
        // size, as on a 1024 x 768 display: the picture fills the frame. A
        // window as large as the desktop would be shrunk to three quarters.
        graphics->OverrideDesktop(kWidth, kHeight, sIntRect{0, 0, kWidth, kHeight});
        if (!StartGraphics(sIntRect{0, 0, kWidth, kHeight}))
            return false;
        // The states the game's start-up sets before its first frame.
        graphics->SetLighting(false);
        graphics->SetAmbientColor(0.1f, 0.1f, 0.1f, 0.1f);
        graphics->SetDepthWriteByObject(true);
        m_game = StartInProcessGame();
        cGame::StartHandler handler;
        m_game->RunCommandLine(words, handler);
        if (handler)
            handler();
        return true;
    }

    ~cBenchGame() {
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
        if (!Draw())
            return false;
        return GetGraphics()->EndFrame();
    }
    // The update and the frame's draws, not presented.
    bool Draw() {
        m_game->Update(kFrameTime);
        if (!GetGraphics()->BeginFrame())
            return false;
        GetObjectManager()->Render();
        return true;
    }

    // Frames until ready answers true, for at most a minute of real time
    // (a loader thread builds locations).
    bool FramesUntil(const std::function<bool()>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ready())
                return true;
            if (!Frame())
                return false;
        }
        return ready();
    }

private:
    std::string m_userData;
    bool m_pushed = false;
    std::unique_ptr<cGame> m_game;
};

// Processor time in seconds: CLOCK_THREAD_CPUTIME_ID for the main thread,
// CLOCK_PROCESS_CPUTIME_ID for all the process's threads (the rasteriser's
// too).
inline double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Warm-up frames (textures bound, programs made), then the measured ones.
inline void RunGameFrames(benchmark::State& state, cBenchGame& game) {
    for (int i = 0; i < 30; ++i)
        game.Frame();
    double wall = 0.0, cpu = 0.0, drawWall = 0.0, drawCpu = 0.0, processCpu = 0.0;
    for (auto _ : state) {
        const double wallStart = WallSeconds();
        const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        if (!game.Draw()) {
            state.SkipWithError("a frame could not be drawn");
            return;
        }
        drawWall += WallSeconds() - wallStart;
        drawCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        if (!GetGraphics()->EndFrame()) {
            state.SkipWithError("a frame could not be presented");
            return;
        }
        cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        wall += WallSeconds() - wallStart;
        processCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["wall_ms"] = wall / frames * 1000.0;
    state.counters["cpu_ms"] = cpu / frames * 1000.0;
    state.counters["wall_over_cpu"] = cpu > 0.0 ? wall / cpu : 0.0;
    state.counters["draw_wall_ms"] = drawWall / frames * 1000.0;
    state.counters["draw_wall_over_cpu"] = drawCpu > 0.0 ? drawWall / drawCpu : 0.0;
    state.counters["end_wait_ms"] = (wall - drawWall - (cpu - drawCpu)) / frames * 1000.0;
    state.counters["process_cpu_ms"] = processCpu / frames * 1000.0;
    state.counters["draw_calls"] = GetGraphics()->GetDrawCallCount();
    state.counters["triangles"] = GetGraphics()->GetTriangleCount();
}
