// The demo's inventory played through the game screen as a player plays it:
// the key is found under the rug and opens the front door, the oil can's
// body and spout are picked up in the hall and its drawer, the handle in the
// garden, the three parts go together and the can frees the garden's gate.
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.
//
// What is checked is what the player sees of the inventory (the held items
// in their order, a flight that ends with the picture in its slot, the
// selected item hanging at the cursor) and what the profile keeps of it: at
// the switch to the garden and in a game started again from that save.

#include "engine/core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/main/Game.h"
#include "game/main/GameScriptWorld.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryManager.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable failures for the inventory lists.
static void PrintTo(const sInventoryEntry& entry, std::ostream* out) {
    *out << entry.name << "#" << entry.count;
}

namespace {

// Long enough for a default fade, the drawer's slide, a flight with its
// trail and the panel's slide to end.
constexpr float kSettleTime = 3.5f;
// The panel's "show_panel" slide.
constexpr float kPanelSlideTime = 0.5f;
// A flight from the scene to its slot, and its trail's last sparks (the
// trail ends its cycle and its particles die before the flight counts as
// over).
constexpr float kFlightTime = 3.0f;

using tInventory = std::vector<sInventoryEntry>;

class InventoryPlayTest : public cLocationPlay {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartPlay("inventory_play_test"));
        ASSERT_NO_FATAL_FAILURE(StartGameAt("hall"));
    }

    void StartGameAt(const std::string& location) {
        m_game->StartGameScreen(location);
        ASSERT_TRUE(WaitForLocation(location));
        Wait(kSettleTime);
        ASSERT_NE(Inventory(), nullptr) << "the game screen has no panel with an inventory";
    }

    cLocationForm* Location() const { return m_game->GetLocation(); }
    static cGameObject* Object(cLocationForm* form, const std::string& path) {
        cGameObject* object = form ? form->FindSceneObject(path) : nullptr;
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    cGameObject* Object(const std::string& path) const { return Object(Location(), path); }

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
        Wait(kSettleTime);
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
        EXPECT_EQ(GetGamePanelLink().GetSelectedItemName(), name);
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
        if (!WaitUntil([&] { return Held().size() > heldBefore; }, kSettleTime)) {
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
        Wait(kFlightTime);
        EXPECT_FALSE(slot->IsFlying()) << item;
        EXPECT_FALSE(Inventory()->IsAnyItemFlying());
        EXPECT_TRUE(slot->IsShown()) << item << " has landed but its slot shows nothing";
        return slot;
    }

    // 1. The rug uncovers the key, which flies into the first slot.
    void TakeKey() {
        Click(ShapeMiddle(Object("rug")));
        ASSERT_EQ(Variable("hall.key_place"), "floor");
        cInventoryItem* key = PickUp(Object("key"), "key");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(Held(), (tInventory{{"key", 1}}));
        EXPECT_EQ(StripPosition(key), 0) << "the first slot";
        EXPECT_EQ(Profile().m_inventory, Held());
    }

    // 2. The selected key: a wrong click draws the heroine's phrase and
    // keeps the key; the door takes it and opens.
    void UnlockDoorWithKey() {
        ASSERT_NO_FATAL_FAILURE(SelectHeld("key"));
        const GameMainForm* screen = GetGameMainForm();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->GetLastHeroinePhrase(), "");
        Click(ShapeMiddle(Object("lamp")));
        EXPECT_EQ(screen->GetLastHeroinePhrase().rfind("special/wrong", 0), 0u)
            << "phrase: " << screen->GetLastHeroinePhrase();
        EXPECT_EQ(Held(), (tInventory{{"key", 1}})) << "a wrong click keeps the item";
        if (!Inventory()->GetSelectedItem()) {
            ASSERT_NO_FATAL_FAILURE(SelectHeld("key"));
        }
        ASSERT_EQ(GetGamePanelLink().GetSelectedItemName(), "key");

        Click(ShapeMiddle(Object("door")));
        EXPECT_EQ(Variable("hall.door_locked"), "false");
        EXPECT_EQ(Held(), tInventory{}) << "the door keeps the key";
        EXPECT_EQ(Profile().m_inventory, tInventory{});
        EXPECT_EQ(Inventory()->GetSelectedItem(), nullptr);
        EXPECT_EQ(AttachedToCursor(), nullptr);
    }

    // 3. The can's body from the hall, its spout from the drawer's close-up,
    // which is closed again.
    void TakeBodyAndSpout() {
        ASSERT_NE(PickUp(Object("oilcan_body"), "oilcan_body"), nullptr);
        Wait(kSettleTime);
        Click(ShapeMiddle(Object("drawer")));
        cLocationForm* closeUp = Location()->GetSubLocations().GetOpen();
        ASSERT_NE(closeUp, nullptr) << "the drawer's close-up did not open";
        ASSERT_EQ(closeUp->GetName(), "hall_drawer");
        Click(ShapeMiddle(Object(closeUp, "drawer")));
        ASSERT_EQ(Variable("hall_drawer.drawer_open"), "true");
        ASSERT_NE(PickUp(Object(closeUp, "oilcan_spout"), "oilcan_spout"), nullptr);
        Wait(kSettleTime);
        EXPECT_EQ(Variable("hall_drawer.spout_taken"), "true");
        Click(LeftOfPicture(Object(closeUp, "frame.background")));
        ASSERT_EQ(Location()->GetSubLocations().GetOpen(), nullptr) << "the close-up stayed open";
        const tInventory parts = {{"oilcan_body", 1}, {"oilcan_spout", 1}};
        EXPECT_EQ(Held(), parts);
        EXPECT_EQ(Profile().m_inventory, parts);
    }

    // Out through the open door: the switch saves the profile with the two
    // parts in the order they were found. The saved bytes come back.
    std::vector<uint8_t> WalkToGarden() {
        cGameScriptWorld* world = m_game->GetScriptWorld();
        EXPECT_NE(world, nullptr);
        if (!world)
            return {};
        const int savesBefore = world->GetSaveCount();
        Press(ShapeMiddle(Object("door")));
        if (!WaitForLocation("garden"))
            return {};
        Wait(kSettleTime);
        EXPECT_EQ(world->GetSaveCount(), savesBefore + 1);
        const std::vector<uint8_t> saved = world->GetSavedProfile();
        cGameProfile readBack;
        EXPECT_EQ(readBack.ReadGamePart(saved.data(), saved.size(), "garden switch"), eGamePartRead::Loaded);
        EXPECT_EQ(readBack.GetCurrentLocation(), "garden");
        EXPECT_EQ(readBack.m_inventory, (tInventory{{"oilcan_body", 1}, {"oilcan_spout", 1}}));
        EXPECT_EQ(Held(), (tInventory{{"oilcan_body", 1}, {"oilcan_spout", 1}}))
            << "the panel kept its items";
        return saved;
    }

    // 4. The handle completes the can: the script combines the parts as soon
    // as it is held, so the handle slides into the leftmost part instead of
    // landing. The can opens the gate and is used up.
    void AssembleAndOpenGate() {
        ASSERT_NE(StartPickUp(Object("oilcan_handle"), "oilcan_handle"), nullptr);
        const tInventory oilcan = {{"oilcan", 1}};
        EXPECT_TRUE(WaitUntil([&] { return Held() == oilcan && !Inventory()->IsBusy(); }, 2.0f * kSettleTime))
            << "the parts did not settle into the oil can";
        EXPECT_EQ(Held(), oilcan);
        EXPECT_EQ(Profile().m_inventory, oilcan);
        cInventoryItem* can = HeldItem("oilcan");
        ASSERT_NE(can, nullptr);
        EXPECT_TRUE(can->IsShown());

        ASSERT_NO_FATAL_FAILURE(SelectHeld("oilcan"));
        EXPECT_FALSE(IsShown(Object("gate_open")));
        Click(ShapeMiddle(Object("gate")));
        EXPECT_EQ(Variable("garden.gate_oiled"), "true");
        EXPECT_TRUE(IsShown(Object("gate_open")));
        EXPECT_FALSE(IsShown(Object("gate")));
        EXPECT_EQ(Held(), tInventory{}) << "the gate uses the can up";
        EXPECT_EQ(Profile().m_inventory, tInventory{});
    }
};

TEST_F(InventoryPlayTest, TheKeyOpensTheDoorAndTheOilCanPartsGoTogetherAndFreeTheGate) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(TakeKey());
    ASSERT_NO_FATAL_FAILURE(UnlockDoorWithKey());
    ASSERT_NO_FATAL_FAILURE(TakeBodyAndSpout());
    ASSERT_FALSE(WalkToGarden().empty());
    ASSERT_NO_FATAL_FAILURE(AssembleAndOpenGate());
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(InventoryPlayTest, AGameStartedFromTheSaveHoldsThePartsInOrderAndCompletesTheCan) {
    ASSERT_NO_FATAL_FAILURE(TakeKey());
    ASSERT_NO_FATAL_FAILURE(UnlockDoorWithKey());
    ASSERT_NO_FATAL_FAILURE(TakeBodyAndSpout());
    const std::vector<uint8_t> saved = WalkToGarden();
    ASSERT_FALSE(saved.empty());

    // The game goes entirely; a new one starts from the saved bytes.
    m_game.reset();
    SingletoneBase::DestroyAll();
    ASSERT_TRUE(StartPlay("inventory_play_test"));
    cLogCapture log;
    m_game->GetOrCreateScriptWorld();
    ASSERT_NE(GetScriptProfile(), nullptr) << "a new game has no profile to read the save into";
    ASSERT_EQ(Profile().ReadGamePart(saved.data(), saved.size(), "garden switch"), eGamePartRead::Loaded);
    ASSERT_EQ(Profile().GetCurrentLocation(), "garden");
    ASSERT_NO_FATAL_FAILURE(StartGameAt(Profile().GetCurrentLocation()));
    ASSERT_EQ(Held(), (tInventory{{"oilcan_body", 1}, {"oilcan_spout", 1}}));
    // Restored items stand in their slots without a flight.
    EXPECT_FALSE(Inventory()->IsAnyItemFlying());
    for (int position : {0, 1}) {
        const std::string name = Held().at(position).name;
        cInventoryItem* item = HeldItem(name);
        EXPECT_EQ(StripPosition(item), position) << name;
        EXPECT_TRUE(item && item->IsShown()) << name;
    }
    ASSERT_NO_FATAL_FAILURE(AssembleAndOpenGate());
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
