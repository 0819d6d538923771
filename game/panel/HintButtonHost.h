#pragma once
// What the hint button asks of the game around it: the panel form that holds
// its objects, the current inventory, the sources of a hint in the order a
// click asks them, and the profile's settings that decide the reload. The
// game panel's answer (cPanelHintHost, PanelHintHost.h) reaches the real
// game; tests give their own.
//
// Main thread only. The host outlives the button.

#include <string>
#include <vector>

class cGameObject;
class cInventoryManagerBase;
class cLocationForm;
struct cHintAction;

class cHintButtonHost {
public:
    virtual ~cHintButtonHost() = default;

    // The form whose descendants "hint", "hint_arrow" and whose direct child
    // "static_center" the button looks up; the puzzle spot effect hangs
    // under it.
    virtual cGameObject& GetHintForm() = 0;
    // The current inventory; null while there is none.
    virtual cInventoryManagerBase* GetHintInventory() = 0;
    // Raises the panel (an item hint shows over the strip).
    virtual void RaisePanel() = 0;
    // The top-level location form of the game screen; null when none. The
    // button follows its open close-ups down to the innermost one.
    virtual cLocationForm* GetHintLocation() = 0;

    // The click's sources, in the order it asks them.
    virtual bool IsDiaryOpen() = 0;
    virtual bool IsMinigameActive() = 0;
    // Ends the running mini-game as won.
    virtual void SkipMinigame() = 0;
    // The hidden-object lists are shown and one of them pointed at a thing.
    virtual bool ShowIspyHint() = 0;
    // The innermost location's puzzle pointed at a spot.
    virtual bool ShowPuzzleHint() = 0;
    // The help pages showed their arrow instead.
    virtual bool ShowHelpArrow() = 0;
    // The statistics count one hint used.
    virtual void CountHintUsed() = 0;
    // The hint search of the innermost location: at most one action.
    virtual bool FindHint(std::vector<cHintAction>& out, bool verbose) = 0;
    // The take-and-apply pair of the last search that yields the item.
    virtual bool FindAction(const std::string& itemName, cHintAction& out) = 0;
    // Nothing to show: the heroine says so.
    virtual void SayNoHint() = 0;
    // A hint was shown: the profile's count of moves without one restarts.
    virtual void OnHintShown() = 0;

    // The profile plays the expert difficulty.
    virtual bool IsExpert() = 0;
    // The developer shortcuts are on.
    virtual bool IsCheatMode() = 0;
    // Either Ctrl key is held.
    virtual bool IsCtrlDown() = 0;
};
