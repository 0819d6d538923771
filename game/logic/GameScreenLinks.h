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
#include <vector>

class cGameObject;
class cLocationForm;
struct cInventoryItemInfo;

// The game panel as the game main form and the locations drive it; the
// inventory and the cursor manager live in the panel, so what a location asks
// of them comes through here too.
class cGamePanelLink {
public:
    virtual ~cGamePanelLink() = default;

    // The game screen is published (true) or goes: the panel installs (or
    // uninstalls) itself as the panel link and its parts as their roles.
    virtual void SetPublished(bool /*published*/) {}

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
    // The caption of the cursor tooltip.
    virtual void SetTooltip(const std::u16string& /*caption*/) {}
    // The game screen goes: the panel leaves the tree.
    virtual void Release() {}

    // The current inventory.
    // Adds (or with a negative count takes away) units of an item.
    virtual void AddInventoryItem(const cInventoryItemInfo& /*info*/) {}
    // An item is selected and held.
    virtual bool HasSelectedItem() { return false; }
    virtual std::string GetSelectedItemName() { return {}; }
    // Drops the selection unless an item click was taken in this frame.
    virtual void ResetInventorySelection() {}
    // The player takes a scene object: its picture hangs at the cursor.
    virtual void SelectInventoryByName(const std::string& /*name*/, bool /*attach*/) {}
    // An inventory item took the mouse in this frame.
    virtual bool WasInventoryClicked() { return false; }
    // The item is held with at least count units (a count of 0: listed).
    virtual bool HasInventoryItem(const std::string& /*name*/, int /*count*/) { return false; }
    virtual void RemoveInventoryItem(const std::string& /*name*/, int /*count*/) {}
    // The first part names the result ("name" or "name#count"), the others
    // the ingredients.
    virtual void CombineInventoryItems(const std::vector<std::string>& /*parts*/) {}
    // This frame's click keeps the current selection.
    virtual void KeepInventorySelection() {}
    // The mouse is over the panel's visible parts, or over its inventory.
    virtual bool IsMouseOverPanel() { return false; }
    virtual bool IsMouseOverInventoryPanel() { return false; }

    // The cursor manager.
    virtual void RequestCursor(const std::string& /*name*/) {}
    // The engine cursor's current shape.
    virtual std::string GetCurrentCursor() { return {}; }
    // Shows a cursor shape for a while, then the one before.
    virtual void OverrideCursor(const std::string& /*name*/, float /*seconds*/) {}
    virtual void ShowSystemCursor(bool /*show*/) {}
    virtual void StartClickPenalty() {}
    virtual void EndClickPenalty() {}
    // The hint button hides its arrow and spot.
    virtual void HideHint() {}
    // Objects that follow the cursor (a taken scene object's picture); null
    // in RemoveCursorHotObject drops them all and the cursor picture.
    virtual void AddCursorHotObject(cGameObject* /*object*/) {}
    virtual void RemoveCursorHotObject(cGameObject* /*object*/) {}
    // Nothing hangs at the cursor any more and the pointer shows.
    virtual void DetachCursorObject() {}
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

void SetGamePanelLink(cGamePanelLink* panel);
// The installed panel, or the built-in one; never null.
cGamePanelLink& GetGamePanelLink();
// True while a real panel is installed.
bool HasGamePanel();

void SetProfileSaveHook(cProfileSaveHook* hook);
// Null while none is installed.
cProfileSaveHook* GetProfileSaveHook();
