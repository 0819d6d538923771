#pragma once
// The window that ends a hidden-object scene (model "ispy_complete"): it
// shows the items a script has just given the player, each picture with its
// name below it, and a caption. When the player closes it, the items go into
// the inventory, each flying from its place in the window.
//
// Layout by the number of items, paths below the form:
//   1: "form/item2"   2: "form/item21", "form/item22"
//   3 or more: "form/item1", "form/item2", "form/item3"
// A slot shows its picture in its child "object" (else in itself) and its
// name in its child "text"; the caption is the descendant "text1". Items
// past the third, and items whose slot the model lacks, are not shown but
// are handed over all the same, flying from the middle of the window.
//
// Ownership: the tree owns the form; the pictures ("dynamic_item0".. below
// the slots) are its children and go when the form starts to disappear.
// The location that receives the items must outlive the hand-over (the form
// is its child). Main thread only.

#include "game/logic/SimpleForm.h"

#include <string>
#include <vector>

class cLocationForm;

class cAddInventoryForm : public cSimpleForm {
public:
    static constexpr const char* kFormName = "add_inventory_form";
    static constexpr const char* kModelName = "ispy_complete";
    static constexpr int kMaxShownItems = 3;
    // A large picture ("_b") is shown at this scale.
    static constexpr float kLargePictureScale = 0.4f;

    struct sItem {
        std::string name;
        // The object the script named as the item's origin; not used here.
        std::string source;
        int count = 1;
    };

    cAddInventoryForm(const std::string& name, cGameObject* parent);
    ~cAddInventoryForm() override;

    // The "finger" cursor over the close button.
    bool HandleInput() override;
    // The sound "window", then shown as a simple form.
    void Show() override;
    // The disappear state hands the items to the location's inventory.
    void SelectState(int state) override;

    // Lays the items out (the previous layout is cleared first). location
    // receives them when the form closes; null hands nothing over.
    void ShowItems(cLocationForm* location, const std::vector<sItem>& items);

    // The slot paths of a layout; empty for no item.
    static std::vector<std::string> GetSlotPaths(size_t itemCount);

    const std::vector<sItem>& GetItems() const { return m_items; }
    // In layout order; an entry is null where the model lacks the slot.
    const std::vector<cGameObject*>& GetSlots() const { return m_slots; }
    cLocationForm* GetLocation() const { return m_location; }

private:
    void ClearLayout();
    void ShowItem(size_t index, cGameObject* slot);
    void HandOver();

    std::vector<sItem> m_items;
    std::vector<cGameObject*> m_slots;
    cLocationForm* m_location = nullptr;
};

// The game screen's obtained-items form "add_inventory_form": the one its
// forms manager lists, or one made from the model "ispy_complete" under the
// current location and listed. Null, logged, without a game screen, a
// current location or the model.
cAddInventoryForm* GetOrCreateAddInventoryForm();
