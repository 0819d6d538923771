#pragma once
// What only the game panel can tell its hint button: the form that holds the
// button's objects, the current inventory, the hints of the hidden-object
// lists and of the innermost location's puzzle, the hint search of that
// location, the count of hints used, the profile's part in a hint (its moves
// without one, its difficulty), the developer shortcuts and the Ctrl key.
// The rest of the game screen the
// button reaches through the roles (game/logic/RoleSlot.h): the diary and
// mini-game overlays, the running mini-game's skip, the tutorial's hint, the
// top location and the panel's raise. The game panel's answer
// (cPanelHintHost, PanelHintHost.h) reaches the real game; tests give their
// own.
//
// Main thread only. The host outlives the button.

#include <string>
#include <vector>

class cGameObject;
class cInventoryManagerBase;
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

    // The click's own sources (HintButton.h has the whole order).
    // The hidden-object lists are shown and one of them pointed at a thing.
    virtual bool ShowIspyHint() = 0;
    // The innermost location's puzzle pointed at a spot.
    virtual bool ShowPuzzleHint() = 0;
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
