#pragma once
// The demo's inventory as the in-process plays see it: the game screen
// started at a location, the panel's held items in their order, picking
// objects of the scene up (each flies to its slot), pressing a held item
// so that it hangs at the cursor, and the keeper's diary, read rather than
// carried. Builds on cLocationPlay.

#include "engine/scene/GameObject.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/main/Game.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryManager.h"
#include "game/script/ScriptHost.h"
#include "tests/game/main/LocationPlay.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable failures for the inventory lists.
inline void PrintTo(const sInventoryEntry& entry, std::ostream* out) {
    *out << entry.name << "#" << entry.count;
}

// Long enough for a default fade, the drawer's slide, a flight with its
// trail and the panel's slide to end.
inline constexpr float kInventorySettleTime = 3.5f;
// The panel's "show_panel" slide.
inline constexpr float kPanelSlideTime = 0.5f;
// A flight from the scene to its slot, and its trail's last sparks (the
// trail ends its cycle and its particles die before the flight counts as
// over).
inline constexpr float kInventoryFlightTime = 3.0f;

using tInventory = std::vector<sInventoryEntry>;

class cInventoryPlay : public cLocationPlay {
protected:
    void StartGameAt(const std::string& location) {
        m_game->StartGameScreen(location);
        KeepTutorialsUnlessAsked();
        ASSERT_TRUE(WaitForLocation(location));
        Wait(kInventorySettleTime);
        ASSERT_NE(Inventory(), nullptr) << "the game screen has no panel with an inventory";
    }

    cLocationForm* Location() const { return m_game->GetLocation(); }

    static cInventoryManager* Inventory() {
        cGamePanel* panel = GetGamePanel();
        return panel ? panel->GetOwnInventoryManager() : nullptr;
    }
    static cGameObject* AttachedToCursor() {
        cGamePanel* panel = GetGamePanel();
        cCursorManager* cursor = panel ? panel->GetCursorManager() : nullptr;
        return cursor ? cursor->GetAttachedObject() : nullptr;
    }
    // The panel's held items in their order, with their counts.
    static tInventory Held() {
        tInventory held;
        if (cInventoryManager* inventory = Inventory())
            for (const cInventoryItem* item : inventory->GetHeldItems())
                held.push_back({item->GetItemName(), item->GetCount()});
        return held;
    }
    static cInventoryItem* HeldItem(const std::string& name) {
        cInventoryManager* inventory = Inventory();
        cInventoryItem* item = inventory ? inventory->FindItem(name) : nullptr;
        EXPECT_NE(item, nullptr) << name << " is not held";
        return item;
    }

    // A press and a release on the spot, then the world settles.
    void Click(sPixel at) {
        Press(at);
        Wait(kInventorySettleTime);
    }

    // The panel rises while the pointer rests over its strip.
    void RaisePanel() {
        cGamePanel* panel = GetGamePanel();
        ASSERT_NE(panel, nullptr);
        cGameObject* mouseOver = panel->GetNode().FindDescendant("mouse_over");
        ASSERT_NE(mouseOver, nullptr);
        Frame(ShapeMiddle(mouseOver), false);
        Wait(kPanelSlideTime);
        ASSERT_TRUE(panel->IsPanelShown());
    }
    // Presses the held item's slot; it becomes the selection and its picture
    // hangs at the cursor.
    void SelectHeld(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(RaisePanel());
        cInventoryItem* item = HeldItem(name);
        ASSERT_NE(item, nullptr);
        Press(ShapeMiddle(item));
        EXPECT_EQ(Inventory()->GetSelectedItem(), item) << name;
        EXPECT_EQ(GetRole<cInventoryRole>().GetSelectedName(), name);
        EXPECT_NE(AttachedToCursor(), nullptr) << name << " does not hang at the cursor";
    }

    // The place of the item's slot on the strip, counted from the left;
    // -1 when the strip does not hold it.
    static int StripPosition(const cInventoryItem* item) {
        cInventoryManager* inventory = Inventory();
        if (!inventory || !item)
            return -1;
        for (const cInventorySlotStrip::sMover& mover : inventory->GetStrip().GetMovers())
            if (mover.object == item)
                return mover.slotIndex;
        return -1;
    }

    // An object of the scene picked up: its item is held at once and flies
    // from the scene, its slot showing nothing until the flight lands.
    cInventoryItem* StartPickUp(cGameObject* object, const std::string& item) {
        if (!object)
            return nullptr;
        const size_t heldBefore = Held().size();
        Press(ShapeMiddle(object));
        if (!WaitUntil([&] { return Held().size() > heldBefore; }, kInventorySettleTime)) {
            ADD_FAILURE() << item << " never reached the inventory";
            return nullptr;
        }
        cInventoryItem* slot = HeldItem(item);
        if (!slot)
            return nullptr;
        EXPECT_TRUE(slot->IsFlying()) << item << " arrived without a flight";
        EXPECT_TRUE(Inventory()->IsAnyItemFlying());
        EXPECT_FALSE(slot->IsShown()) << item << " shows in its slot before its flight has landed";
        return slot;
    }
    // The same, and the flight lands: the slot shows the item.
    cInventoryItem* PickUp(cGameObject* object, const std::string& item) {
        cInventoryItem* slot = StartPickUp(object, item);
        if (!slot)
            return nullptr;
        Wait(kInventoryFlightTime);
        EXPECT_FALSE(slot->IsFlying()) << item;
        EXPECT_FALSE(Inventory()->IsAnyItemFlying());
        EXPECT_TRUE(slot->IsShown()) << item << " has landed but its slot shows nothing";
        return slot;
    }

    // In the hall drawer's open close-up: the keeper's diary is read, not
    // carried. A click on it opens the heroine's diary on his notes; a click
    // on the diary's frame closes it again.
    void ReadKeepersDiary(cLocationForm* closeUp) {
        cGameObject* diary = Object(closeUp, "diary");
        ASSERT_NE(diary, nullptr);
        Press(ShapeMiddle(diary));
        ASSERT_TRUE(WaitUntil([] { return IsOverlayOpen(eOverlay::Diary); }, kInventorySettleTime))
            << "the keeper's diary did not open the heroine's";
        Wait(kInventorySettleTime);
        const GameMainForm* game = GetGameMainForm();
        cGameObject* book = game ? game->GetDiary() : nullptr;
        cGameObject* frame = book ? book->GetNode().FindChild("left") : nullptr;
        ASSERT_NE(frame, nullptr) << "the diary has no frame to close it by";
        Press(ShapeMiddle(frame));
        ASSERT_TRUE(WaitUntil([] { return !IsOverlayOpen(eOverlay::Diary); }, kInventorySettleTime))
            << "a click on the frame did not close the diary";
        Wait(kInventorySettleTime);
    }

    // In the garden: the keeper's rake is taken from the wall (it leaves the
    // wall and its inventory picture hangs at the pointer) and fishes the oil can's
    // handle out of the fountain's basin onto the grass; then it goes back.
    void FishOutHandle() {
        cGameObject* rake = Object("rake");
        ASSERT_NE(rake, nullptr);
        Click(ShapeMiddle(rake));
        ASSERT_EQ(GetRole<cInventoryRole>().GetSelectedName(), "rake");
        EXPECT_FALSE(IsShown(rake)) << "the rake stayed on the wall";
        EXPECT_NE(AttachedToCursor(), nullptr) << "the rake does not hang at the pointer";
        cGameObject* handle = Object("oilcan_handle");
        EXPECT_FALSE(IsShown(handle));
        ASSERT_NE(handle, nullptr);
        const cVector3 lies = handle->GetTransform().GetWorldMatrix().GetTranslation();
        Press(ShapeMiddle(Object("fountain")));
        // The handle comes up out of the basin and flies over the rim to
        // where it lies in the grass, instead of popping up there.
        EXPECT_TRUE(IsShown(handle));
        EXPECT_TRUE(handle->GetKeyframeAnimator().IsPlaying("fish_out")) << "the handle does not fly";
        EXPECT_GT(handle->GetTransform().GetWorldMatrix().GetTranslation().y, lies.y + 20.0f)
            << "the handle starts in the grass, not in the basin";
        Wait(kInventorySettleTime);
        EXPECT_FALSE(handle->GetKeyframeAnimator().IsPlaying("fish_out"));
        EXPECT_NEAR(handle->GetTransform().GetWorldMatrix().GetTranslation().x, lies.x, 0.01f);
        EXPECT_NEAR(handle->GetTransform().GetWorldMatrix().GetTranslation().y, lies.y, 0.01f);
        EXPECT_EQ(Variable("garden.handle_place"), "grass");
        EXPECT_TRUE(IsShown(handle));
        EXPECT_FALSE(IsShown(Object("handle_glint")));
        EXPECT_EQ(GetRole<cInventoryRole>().GetSelectedName(), "") << "the rake is still carried";
        EXPECT_TRUE(IsShown(rake)) << "the rake is not back on the wall";
        EXPECT_EQ(AttachedToCursor(), nullptr);
    }
};
