#pragma once
// What every inventory shares: the slot objects ("inventory" objects of the
// panel model), the strip that places and slides them, the items currently
// held (in filling order), the selection and a few flags that live for one
// frame. It binds the slots' events: a hovered item becomes the cursor
// tooltip, a click selects (the item's picture hangs at the cursor) or
// deselects, an emptied item disappears and its slot goes back to the pool.
// A click on one item while another is selected uses the selected one on it:
// the heroine answers (see ItemOnItemRemark) and the selection drops.
//
// The selection is nothing, an item (the item and its name) or a name only (a
// picture attached by SelectByName without a held item).
//
// In each frame the panel calls HandleInput before the tree delivers the
// items' hover and click events, and Update after them.
//
// Ownership: the slot objects belong to the panel's tree; the manager keeps
// pointers. The handlers it binds on objects of that tree go quiet when the
// manager dies, so the tree and the manager may go in either order. The panel
// installs its current inventory as the inventory role
// (game/logic/InventoryRole.h) while it is published. Main thread only; Clear
// holds the object-tree lock.

#include "engine/scene/Delegate.h"
#include "game/logic/InventoryItemInfo.h"
#include "game/logic/InventoryRole.h"
#include "game/panel/InventorySlotStrip.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class cGameObject;
class cInventoryHost;
class cInventoryItem;

// The heroine's remark (a text id of "ask/special") when one item is used on
// another in the strip: two parts of one thing, named "<thing>_<part>", give
// "parts_of_<thing>"; any other pair gives an empty id (the wrong-click
// reaction answers them).
std::string ItemOnItemRemark(const std::string& used, const std::string& target);

class cInventoryManagerBase : public cInventoryRole {
public:
    explicit cInventoryManagerBase(cInventoryHost& owner);
    ~cInventoryManagerBase() override;
    cInventoryManagerBase(const cInventoryManagerBase&) = delete;
    cInventoryManagerBase& operator=(const cInventoryManagerBase&) = delete;

    // The item is held with at least count units.
    bool HasItem(const std::string& name, int count) override;
    std::string GetSelectedName() override;
    // Drops the selection after a change of items and clears the frame's
    // flags; false.
    virtual bool HandleInput();
    // Clears the tooltip unless an item took the mouse; slides the strip.
    virtual void Update(float dt);
    virtual void Activate();
    virtual void Deselect();
    void AddItem(const cInventoryItemInfo& info) override;
    void RemoveItem(const std::string& name, int count) override;
    virtual void UpdateArrows();
    // Nothing while an item click was taken in this frame.
    void ResetSelection() override;
    // The inventory's own cursor for the mouse position; false for none.
    virtual bool GetCursor(std::string& name);
    virtual void ScrollToItem(const std::string& name);
    virtual bool IsBusy();
    virtual bool IsInventoryItem(const std::string& name);
    virtual void ScrollStep();
    virtual void RestoreFromProfile() = 0;
    virtual void SelectItem(cInventoryItem* item);
    virtual void UpdateItemClipping(cInventoryItem* item);
    virtual bool CanSelect(cInventoryItem* item);

    // Binds the slots to the strip and, unless noEvents, their events.
    void SetupSlots(const std::vector<cInventoryItem*>& slots, bool noEvents);
    // Empties every slot; deselects first when asked.
    void Clear(bool deselect);

    bool WasClicked() const override { return m_mouseTaken; }
    // Null for an empty name or an item not held.
    cInventoryItem* FindItem(const std::string& name) const;
    bool HasSelectedItem() override;
    bool IsAnyItemFlying() const override;
    // The model path of the name; true (with "_b" appended) when the item
    // has a large picture.
    bool GetItemModelPath(const std::string& name, std::string& path);
    void SelectByName(const std::string& name, bool attach) override;

    // The slots' event handlers.
    void OnItemClick(cInventoryItem* item);
    void OnItemHover(cInventoryItem* item);
    // The distance between two neighbouring slots of the strip (world
    // units): the column a slot's caption keeps to; 0 with fewer than two.
    float SlotPitch() const;
    // How far above the item's centre the top edge of the board the strip
    // lies on stands (world units), where its caption stands on; 0 without
    // a board.
    float CaptionClearance(const cInventoryItem* item) const;
    void OnItemRemoved(cInventoryItem* item);
    void OnCheckVisible(cInventoryItem* item);
    void OnSlotEmptied(cGameObject* slot);
    void UpdateAllClipping();

    cInventoryHost& GetOwner() const { return m_owner; }
    cInventoryItem* GetSelectedItem() const { return m_selectedItem; }
    const std::vector<cInventoryItem*>& GetHeldItems() const { return m_heldItems; }
    const std::vector<cInventoryItem*>& GetSlots() const { return m_slots; }
    cInventorySlotStrip& GetStrip() { return m_strip; }
    bool IsScrollLocked() const { return m_scrollLock; }
    // The hint button holds the strip still while it points at an item.
    void SetScrollLock(bool locked) { m_scrollLock = locked; }
    // Set by the panel's buttons: the mouse belongs to the panel this frame.
    void SetMouseTaken() { m_mouseTaken = true; }
    // The script's "dont_drop": this frame's click keeps the selection.
    void SetClickedThisFrame() override { m_clickedThisFrame = true; }

protected:
    void Combine(const std::vector<std::string>& parts) override;
    bool IsHeld(const cInventoryItem* item) const;
    // The location's selectable objects drop their selection.
    void ClearLocationSelection();
    // The item becomes the selected one: highlighted, its picture on the
    // pointer (its large picture when it has one and bigPictures is set),
    // the owner told. Null drops the selection, the pointer's picture and the
    // location's selection. The previous item's highlight is the caller's.
    void ApplySelection(cInventoryItem* item, bool bigPictures);
    // The held item used on another held item: the parts' remark when the
    // texts have one, else the location's wrong-click reaction.
    void UseItemOnItem(const std::string& used, const std::string& target);
    // The tooltip shows the caption of one of the slots.
    bool ShowsSlotCaption() const;
    // A handler for an object of the panel's tree that calls through only
    // while this manager lives.
    cDelegateHandle GuardedHandler(std::function<void(cGameObject*)> handler) const;

    cInventoryHost& m_owner;
    bool m_mouseTaken = false;
    bool m_scrollLock = false;
    bool m_clickedThisFrame = false;
    bool m_itemsChanged = false;
    // The tooltip shows an item's caption.
    bool m_captionShown = false;
    // The board the strip lies on; null when the strip has none.
    cGameObject* m_captionBoard = nullptr;
    cInventoryItem* m_selectedItem = nullptr;
    std::string m_selectedName;
    cInventorySlotStrip m_strip;
    std::vector<cInventoryItem*> m_heldItems;
    std::vector<cInventoryItem*> m_slots;

private:
    // Expires with the manager; the guarded handlers hold it weakly.
    std::shared_ptr<int> m_lifeToken = std::make_shared<int>(0);
};
