#pragma once
// The hint button as puzzles, mini-games and the hidden-object lists point
// it: the role the panel's hint button (game/panel/HintButton.h) plays while
// the panel is published. A puzzle's own hint is a spot, or a few targets the
// pointer visits one after another. The built-in answers: no button, so
// nothing shows and the hint is refused (false), and the caller's own
// ShowHint answers that it showed none.
//
// Main thread only. Reached with GetRole<cHintRole>() (RoleSlot.h).

#include "core/Vector.h"
#include "game/logic/HintShowMode.h"

#include <string>

class cHintRole {
public:
    virtual ~cHintRole() = default;

    // Marks the spot (and, for an item hint, the item named) the way the
    // mode says; false when no button shows it.
    virtual bool ShowHintOn(eHintShowMode /*mode*/, const cVector3& /*position*/,
                            const std::string& /*itemName*/) {
        return false;
    }
    // Queues a mark on the spot, shown once the delay in seconds has run;
    // false when no button shows it.
    virtual bool AddHintTarget(const cVector3& /*position*/, float /*delay*/) { return false; }
    // The button locks and reloads as after a hint (a mini-game opens).
    virtual void StartReload() {}
};
