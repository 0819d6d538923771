#pragma once
// What an inventory needs of the panel that holds it: the form whose tree
// holds its slot objects, window and arrows (and plays the scroll clips), the
// cursor manager that carries the selected item's picture, and the panel's
// effects. The game panel implements it; tests give a small form of their own.
//
// Main thread only. The host outlives its inventories.

#include "core/Vector.h"

#include <string>

class cCursorManager;
class cGameObject;

class cInventoryHost {
public:
    virtual ~cInventoryHost() = default;

    // The form whose descendants are looked up by name; never null.
    virtual cGameObject& GetInventoryForm() = 0;
    // Null while the host has none.
    virtual cCursorManager* GetInventoryCursor() = 0;
    // Plays the named effect of the panel's effects description (the
    // "fly_effect" of an added item) at a world position; the panel owns
    // what it starts.
    virtual void PlayEffectAt(const std::string& /*effect*/, const cVector3& /*position*/) {}
    // An item was selected: a hint arrow pointing at it goes away.
    virtual void OnInventoryItemSelected(const std::string& /*name*/) {}
};
