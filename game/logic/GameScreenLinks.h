#pragma once
// What the game main form asks of two parts of the game that live in higher
// folders: the game panel (game/panel) and the profile manager that writes
// the current profile to disk. Both are installed from above at start-up.
// (The screen transition has its own interface, ScreenTransition.h.)
//
// Without an installed panel the game main form runs with the built-in
// answers of the interface: no item flies, no menu is open, showing and
// hiding do nothing. Without a save hook a switch saves nothing and says so
// in the log.
//
// Main thread only. What is installed must outlive its installation; null
// goes back to the built-in answers.

#include <string>

// The game panel as the game main form drives it.
class cGamePanelLink {
public:
    virtual ~cGamePanelLink() = default;

    // An inventory item is still flying to the panel: a switch waits for it.
    virtual bool IsInventoryItemFlying() { return false; }
    // The in-game menu, a standard dialog or the goals window is open.
    virtual bool IsMenuOpen() { return false; }
    // The in-game menu is visible.
    virtual bool IsMenuVisible() { return false; }
    // The cursor manager shows the game's own cursors (its system-cursor
    // flag is on); while it does not, the game logic waits.
    virtual bool IsSystemCursorOn() { return true; }
    // The click penalty of a wrong click runs.
    virtual bool IsClickPenaltyActive() { return false; }
    virtual void SetEnabled(bool /*enabled*/) {}
    virtual void SetVisible(bool /*visible*/) {}
    // Plays "main" on the panel's animation player and its visual animator.
    virtual void PlayMain() {}
    // The panel's state from the current profile.
    virtual void LoadState() {}
    // Shows the panel and switches it from "panel_disappear" to
    // "panel_appear" (to its end at once when asked); drops the cursor
    // manager's hot objects.
    virtual void Appear(bool /*atOnce*/) {}
    // Switches the panel from "panel_appear" to "panel_disappear".
    virtual void Disappear(bool /*atOnce*/) {}
    virtual bool IsDisappearing() { return false; }
    // The caption of the cursor tooltip.
    virtual void SetTooltip(const std::u16string& /*caption*/) {}
    // The game screen goes: the panel leaves the tree.
    virtual void Release() {}
};

// Writes the current profile where the player's saves live.
class cProfileSaveHook {
public:
    virtual ~cProfileSaveHook() = default;
    // False (logged by the hook) when the profile could not be written.
    virtual bool SaveCurrentProfile() = 0;
};

void SetGamePanelLink(cGamePanelLink* panel);
// The installed panel, or the built-in one; never null.
cGamePanelLink& GetGamePanelLink();
// True while a real panel is installed.
bool HasGamePanel();

void SetProfileSaveHook(cProfileSaveHook* hook);
// Null while none is installed.
cProfileSaveHook* GetProfileSaveHook();
