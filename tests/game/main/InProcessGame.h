#pragma once
// The part of the game's start-up that comes before a form is shown, for
// the tests and benchmarks that run cGame in their own process on a graphics
// service they made themselves: the game's types (RegisterGameTypes, as the
// game's start-up), the content sources of the current folder (the game's
// bin/), the game panel, "game_config" with the text renderer's fonts, and
// the screen camera. The players' profiles are not started: they need the
// per-user folder of a loaded settings store, and without them the game plays
// in its script world's own profile (ProfilePlayTest starts them).
//
// Header only, so a benchmark can use it without the test support library.
// Main thread; the caller destroys the game before the singletons.

#include "game/main/Game.h"
#include "engine/resources/GameConfig.h"
#include "game/main/GameMain.h"
#include "game/main/TextStartup.h"
#include "game/panel/PanelStartup.h"

#include <memory>

inline std::unique_ptr<cGame> StartInProcessGame() {
    RegisterGameTypes();
    MountDataSources();
    // As at the game's start-up, once the data is mounted: the panel, then
    // "game_config" (the localised texts, the fonts) and the text renderer.
    InstallGamePanel();
    GetFrameworkUtils()->ReadGameConfig("pc");
    StartTextRenderer(GetFrameworkUtils()->GetData());
    auto game = std::make_unique<cGame>();
    SetUpScreenCamera();
    return game;
}
