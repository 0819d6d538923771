#pragma once
// The current inventory as locations, commands and the hint search use it:
// the role the game panel's current inventory manager
// (game/panel/InventoryManagerBase.h: the panel's own, or a spirits scene's
// while one runs) plays while the panel is published. The built-in answers:
// nothing is held, nothing is selected, nothing flies.
//
// Main thread only. Reached with GetRole<cInventoryRole>() (RoleSlot.h).

#include <string>
#include <vector>

struct cInventoryItemInfo;

class cInventoryRole {
public:
    virtual ~cInventoryRole() = default;

    // The item is held with at least count units (a count of 0: listed).
    virtual bool HasItem(const std::string& /*name*/, int /*count*/) { return false; }
    // Adds (or with a negative count takes away) units of an item.
    virtual void AddItem(const cInventoryItemInfo& /*info*/) {}
    // The held item of that name loses count units without a flight.
    virtual void RemoveItem(const std::string& /*name*/, int /*count*/) {}
    // The first part names the result ("name" or "name#count"), the others
    // the ingredients; without parts there is nothing to make.
    void CombineItems(const std::vector<std::string>& parts) {
        if (!parts.empty())
            Combine(parts);
    }
    // An item is selected and held.
    virtual bool HasSelectedItem() { return false; }
    virtual std::string GetSelectedName() { return {}; }
    // The player takes a scene object: with attach its picture hangs at the
    // cursor.
    virtual void SelectByName(const std::string& /*name*/, bool /*attach*/) {}
    // Drops the selection unless an item click was taken in this frame.
    virtual void ResetSelection() {}
    // This frame's click keeps the current selection (the script's
    // "dont_drop").
    virtual void SetClickedThisFrame() {}
    // An inventory item took the mouse in this frame.
    virtual bool WasClicked() const { return false; }
    // An item is still flying to the panel: a location switch waits for it.
    virtual bool IsAnyItemFlying() const { return false; }

protected:
    // CombineItems with at least one part.
    virtual void Combine(const std::vector<std::string>& /*parts*/) {}
};
