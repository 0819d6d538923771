// The demo's inventory played through the game screen as a player plays it:
// the key is found under the rug and opens the front door, the oil can's
// body and spout are picked up in the hall and its drawer, the handle in the
// garden (the keeper's rake fishes it out of the fountain), the three parts
// go together and the can frees the garden's gate.
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.
//
// What is checked is what the player sees of the inventory (the held items
// in their order, a flight that ends with the picture in its slot, the
// selected item hanging at the cursor) and what the profile keeps of it: at
// the switch to the garden and in a game started again from that save.

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/conversation/DialogManager.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/SubLocationManager.h"
#include "game/main/Game.h"
#include "game/main/GameScriptWorld.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryManager.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class InventoryPlayTest : public cInventoryPlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartPlayAsTestPlayer("inventory_play_test"));
        ASSERT_NO_FATAL_FAILURE(StartGameAt("hall"));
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
        // The heroine says it in a dialog, which takes the next click once
        // her line shows (the inventory refuses clicks meanwhile; a click
        // while her window still moves in is not hers).
        EXPECT_TRUE(IsOverlayOpen(eOverlay::Dialog)) << "the phrase shows as a dialog";
        auto* dialogs = dynamic_cast<cDialogManager*>(screen->GetDialogManager());
        ASSERT_NE(dialogs, nullptr);
        ASSERT_TRUE(WaitUntil([dialogs] { return dialogs->GetCurrentWindow() != nullptr; }, 2.0f));
        Wait(0.3f);
        Press(sPixel{kPlayScreenWidth / 2, 40});
        WaitUntil([] { return !IsOverlayOpen(eOverlay::Dialog); }, 1.5f);
        ASSERT_FALSE(IsOverlayOpen(eOverlay::Dialog)) << "the heroine's phrase does not go";
        if (!Inventory()->GetSelectedItem()) {
            ASSERT_NO_FATAL_FAILURE(SelectHeld("key"));
        }
        ASSERT_EQ(GetRole<cInventoryRole>().GetSelectedName(), "key");

        EXPECT_FALSE(IsShown(Object("door_open")));
        Click(ShapeMiddle(Object("door")));
        EXPECT_EQ(Variable("hall.door_locked"), "false");
        EXPECT_TRUE(IsShown(Object("door_open"))) << "the unlocked door does not stand open";
        EXPECT_EQ(Held(), tInventory{}) << "the door keeps the key";
        EXPECT_EQ(Profile().m_inventory, tInventory{});
        EXPECT_EQ(Inventory()->GetSelectedItem(), nullptr);
        EXPECT_EQ(AttachedToCursor(), nullptr);
    }

    // 3. The can's body from the hall, its spout from the drawer's close-up,
    // which is closed again.
    void TakeBodyAndSpout() {
        ASSERT_NE(PickUp(Object("oilcan_body"), "oilcan_body"), nullptr);
        Wait(kInventorySettleTime);
        Click(ShapeMiddle(Object("drawer")));
        cLocationForm* closeUp = Location()->GetSubLocations().GetOpen();
        ASSERT_NE(closeUp, nullptr) << "the drawer's close-up did not open";
        ASSERT_EQ(closeUp->GetName(), "hall_drawer");
        Click(ShapeMiddle(Object(closeUp, "drawer")));
        ASSERT_EQ(Variable("hall_drawer.drawer_open"), "true");
        ASSERT_NE(PickUp(Object(closeUp, "oilcan_spout"), "oilcan_spout"), nullptr);
        Wait(kInventorySettleTime);
        EXPECT_EQ(Variable("hall_drawer.spout_taken"), "true");
        Click(LeftOfPicture(Object(closeUp, "frame.background")));
        ASSERT_EQ(Location()->GetSubLocations().GetOpen(), nullptr) << "the close-up stayed open";
        const tInventory parts = {{"oilcan_body", 1}, {"oilcan_spout", 1}};
        EXPECT_EQ(Held(), parts);
        EXPECT_EQ(Profile().m_inventory, parts);
    }

    // Out through the open door: the switch saves the player's file with
    // the two parts in the order they were found.
    void WalkToGarden() {
        cGameScriptWorld* world = m_game->GetScriptWorld();
        ASSERT_NE(world, nullptr);
        const int savesBefore = world->GetSaveCount();
        Press(ShapeMiddle(Object("door")));
        ASSERT_TRUE(WaitForLocation("garden"));
        Wait(kInventorySettleTime);
        EXPECT_EQ(world->GetSaveCount(), savesBefore + 1);
        cGameProfile readBack;
        ASSERT_TRUE(ReadSavedPlayer(readBack)) << "the switch wrote no player file";
        EXPECT_EQ(readBack.GetCurrentLocation(), "garden");
        EXPECT_EQ(readBack.m_inventory, (tInventory{{"oilcan_body", 1}, {"oilcan_spout", 1}}));
        EXPECT_EQ(Held(), (tInventory{{"oilcan_body", 1}, {"oilcan_spout", 1}}))
            << "the panel kept its items";
    }

    // 4. The rake fishes the handle out of the fountain. The handle
    // completes the can: the script combines the parts as soon as it is
    // held, so the handle slides into the leftmost part instead of landing.
    // The can opens the gate and is used up.
    void AssembleAndOpenGate() {
        ASSERT_NO_FATAL_FAILURE(FishOutHandle());
        ASSERT_NE(StartPickUp(Object("oilcan_handle"), "oilcan_handle"), nullptr);
        const tInventory oilcan = {{"oilcan", 1}};
        EXPECT_TRUE(WaitUntil([&] { return Held() == oilcan && !Inventory()->IsBusy(); },
                              2.0f * kInventorySettleTime))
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
        EXPECT_EQ(Held(), oilcan) << "the can keeps the rest of its oil for the lamp";
        EXPECT_EQ(Profile().m_inventory, oilcan);
    }
};

TEST_F(InventoryPlayTest, TheKeyOpensTheDoorAndTheOilCanPartsGoTogetherAndFreeTheGate) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(TakeKey());
    ASSERT_NO_FATAL_FAILURE(UnlockDoorWithKey());
    ASSERT_NO_FATAL_FAILURE(TakeBodyAndSpout());
    ASSERT_NO_FATAL_FAILURE(WalkToGarden());
    ASSERT_NO_FATAL_FAILURE(AssembleAndOpenGate());
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(InventoryPlayTest, AGameStartedFromTheSaveHoldsThePartsInOrderAndCompletesTheCan) {
    ASSERT_NO_FATAL_FAILURE(TakeKey());
    ASSERT_NO_FATAL_FAILURE(UnlockDoorWithKey());
    ASSERT_NO_FATAL_FAILURE(TakeBodyAndSpout());
    ASSERT_NO_FATAL_FAILURE(WalkToGarden());

    // The game goes entirely; a new one starts with the player as the
    // switch's save left the file.
    EndProcess();
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartPlayers("inventory_play_test"));
    ASSERT_NE(GetCurrentGameProfile(), nullptr) << "the test player is not current again";
    m_game->GetOrCreateScriptWorld();
    ASSERT_EQ(&Profile(), GetCurrentGameProfile());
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
