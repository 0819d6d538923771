#pragma once
// How the game panel reaches the in-game menu, a screen of a higher floor:
// the menu's floor registers a builder at start-up, the panel builds its one
// menu with it as part of its own construction (on the game screen's loader
// thread; the menu queues its own attachment) and asks it through
// cInGameMenuLink whether it, or a window it opened, is on screen.
//
// Main thread, but for the build on the loader thread; the builder is
// registered before any game screen is built.

#include <functional>

class cGameForm;

class cInGameMenuLink {
public:
    virtual ~cInGameMenuLink() = default;
    // The menu, its options window or its leave-game question is on screen.
    virtual bool IsOpen() const = 0;
};

using InGameMenuBuilder = std::function<cGameForm*()>;

// Replaces the builder; an empty one removes it.
void RegisterInGameMenuBuilder(InGameMenuBuilder builder);
// The menu the registered builder makes; null without one.
cGameForm* BuildInGameMenu();
