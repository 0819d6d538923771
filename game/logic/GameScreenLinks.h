#pragma once
// What the game main form asks of two parts of the game that live in higher
// folders: the game panel (game/panel) and the profile manager that writes
// the current profile to disk. Both are installed from above at start-up.
// (The screen transition has its own interface, ScreenTransition.h.)
//
// The panel link is the panel as a form (shown, hidden, enabled, its state
// in the profile) and the mouse over it, the role the game panel plays while
// the game screen is published; locations reach it in one hop with
// GetRole<cGamePanelLink>() (RoleSlot.h). The panel's parts are roles of
// their own: the inventory (InventoryRole.h), the cursor (CursorRole.h),
// the hidden-object lists (IspyListsRole.h) and the hint button
// (HintRole.h).
//
// Without an installed panel the game main form runs with the built-in
// answers of the interface: no menu is open, showing and hiding do nothing.
// Without a save hook a switch saves nothing and says so in the log.
//
// Main thread only. What is installed must outlive its installation.

class cGameObject;

class cGamePanelLink {
public:
    virtual ~cGamePanelLink() = default;

    // The game screen is published (true) or goes: the panel installs (or
    // uninstalls) itself as the panel link and its parts as their roles.
    virtual void SetPublished(bool /*published*/) {}
    // The in-game menu, a standard dialog or the goals window is open.
    virtual bool IsMenuOpen() { return false; }
    // The in-game menu is visible.
    virtual bool IsMenuVisible() { return false; }
    virtual void SetEnabled(bool /*enabled*/) {}
    virtual void SetVisible(bool /*visible*/) {}
    // Plays "main" on the panel's animation player and its visual animator.
    virtual void PlayMain() {}
    // The panel's state from the current profile, and back into it.
    virtual void LoadState() {}
    virtual void SaveState() {}
    // Shows the panel and switches it from "panel_disappear" to
    // "panel_appear" (to its end at once when asked); drops the cursor
    // manager's hot objects.
    virtual void Appear(bool /*atOnce*/) {}
    // Switches the panel from "panel_appear" to "panel_disappear".
    virtual void Disappear(bool /*atOnce*/) {}
    virtual bool IsDisappearing() { return false; }
    // The game screen goes: the panel leaves the tree.
    virtual void Release() {}
    // The mouse is over the panel's visible parts, or over its inventory.
    virtual bool IsMouseOverPanel() { return false; }
    virtual bool IsMouseOverInventoryPanel() { return false; }
    // The hint button's marks and arrow go (a location closes).
    virtual void HideHint() {}
    // Slides the panel up (raise) or down, as far as its rules allow.
    virtual void ShowPanel(bool /*raise*/) {}
    // The draw order of the panel's whole subtree (a close-up appearing
    // puts the panel back to 0, drawn by depth with the scene).
    virtual void SetPanelSort(int /*sort*/) {}
};

// Builds the game screen's panel under the given parent (the navigator's
// effect form); it is a scene object owned by the tree. The game screen
// installs the returned link once it is published and drops it when it
// shuts down. May run on the loader thread that builds the game screen.
using cGamePanelFactory = cGamePanelLink* (*)(cGameObject* parent);
void SetGamePanelFactory(cGamePanelFactory factory);
const cGamePanelFactory& GetGamePanelFactory();

// Writes the current profile where the player's saves live.
class cProfileSaveHook {
public:
    virtual ~cProfileSaveHook() = default;
    // False (logged by the hook) when the profile could not be written.
    virtual bool SaveCurrentProfile() = 0;
};

void SetProfileSaveHook(cProfileSaveHook* hook);
// Null while none is installed.
cProfileSaveHook* GetProfileSaveHook();
