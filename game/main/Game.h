#pragma once
// The game application object: the one listener the message loop drives.
// It decides what a frame does and how it is drawn, saves the game and the
// settings, and runs the developer's test switches.

#include "engine/app/Application.h"
#include "engine/app/TestSwitches.h"
#include "engine/graphics/StatsOverlay.h"

#include <functional>
#include <string>
#include <vector>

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
    void Save() override;

    void OnActivate(bool active);

    // Acts on the test switches of the command line (words without the
    // program name). True when a screen was started (or none was wanted), so
    // no preloader is made; false lets the preloader run, with the handler in
    // `startHandler` when the switch filled it.
    bool RunCommandLine(const std::vector<std::string>& words, StartHandler& startHandler);

    // Where a new game starts: the command line's location, else the profile's,
    // else "startup.txt", else the default location.
    std::string ChooseStartLocation();

    const std::string& GetStartLocation() const { return m_startLocation; }
    bool IsShowingStats() const { return m_showStats; }
    cStatsOverlay& GetStats() { return m_stats; }

private:
    void RunTestLoad();
    void WaitForNextFrame();

    // Frames per second, triangles and draw calls; drawn while m_showStats
    // is set (F1 switches it).
    cStatsOverlay m_stats;
    bool m_showStats = false;
    std::string m_startLocation;
    double m_lastFrameEnd = 0;
};
