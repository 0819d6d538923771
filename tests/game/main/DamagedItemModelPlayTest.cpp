// A player's saved strip against an item model other than the one it was
// saved with. A game loaded while the model of the item pictures cannot be
// read keeps every saved item, in the profile and in the next save; one
// loaded with a model that lacks a saved item's name leaves that item out
// of the strip only. Once the model has them again, the strip shows them.

#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceManager.h"
#include "core/MemoryStream.h"
#include "game/panel/InventoryModels.h"
#include "game/state/GameProfile.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const char* const kDamagedModelPlayer = "damaged_item_model_test";

class DamagedItemModelPlayTest : public cInventoryPlay {
protected:
    // The item model's file as the pack holds it.
    static std::string ItemModelBytes() {
        cGSceneResource* model = FindGSceneResource("inventory");
        if (!model)
            return std::string();
        cMemoryStream bytes;
        model->Save(bytes);
        ReleaseResource(model);
        return std::string(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }

    // The game's item models read again, "inventory" now from a folder
    // mounted after the pack, which holds these bytes.
    void ReplaceItemModel(const std::string& bytes) {
        m_replaced.WriteFile("inventory.gscene", bytes);
        GetInventoryModels().Clear();
        GetResourceManager()->AddFile(m_replaced.Path());
        GetInventoryModels().Add("inventory");
        GetInventoryModels().Add("inventory_vx");
    }
    // The item model with `length` bytes from `offset` overwritten.
    void DamageItemModel(size_t offset, size_t length) {
        std::string bytes = ItemModelBytes();
        ASSERT_GT(bytes.size(), offset + length);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, '\x5a');
        ReplaceItemModel(bytes);
        ASSERT_FALSE(GetInventoryModels().Contains("key")) << "the damaged model was read";
    }
    // The item model with the picture of one item renamed, as a later build
    // that renames or removes the item has it: the name's last letter changed.
    void RenameItemInModel(const std::string& item) {
        std::string bytes = ItemModelBytes();
        const std::string stored = std::string(1, '\0') + item + '\0';
        const size_t at = bytes.find(stored);
        ASSERT_NE(at, std::string::npos) << item << " is not in the item model";
        bytes[at + item.size()] = 'Z';
        ReplaceItemModel(bytes);
        ASSERT_TRUE(GetInventoryModels().KnowsEveryItem()) << "the changed model was not read";
        ASSERT_FALSE(GetInventoryModels().Contains(item));
        ASSERT_TRUE(GetInventoryModels().Contains("key"));
    }

    // A game in the hall holding these items, saved, and the process ended.
    void SaveGameHolding(const tInventory& items) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine(kDamagedModelPlayer, {"-location", "hall"}, "hall"));
        Wait(kInventorySettleTime);
        for (const sInventoryEntry& entry : items)
            Profile().ChangeInventoryCount(entry.name, entry.count);
        m_game->Save();
        EndProcess();
    }
    // The game saved now holds these items in its file.
    void ExpectNextSaveHolds(const tInventory& items) {
        m_game->Save();
        cGameProfile readBack;
        ASSERT_TRUE(ReadSavedPlayer(readBack));
        EXPECT_EQ(readBack.m_inventory, items) << "the next save lost items";
    }
    // The saved game loaded with the game's own item models shows these
    // items in the strip.
    void ExpectLoadShows(const tInventory& items) {
        cLogCapture log;
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine(kDamagedModelPlayer, {"-load"}, "hall"));
        Wait(kInventorySettleTime);
        EXPECT_EQ(Held(), items);
        EXPECT_EQ(log.ErrorCount(), 0);
        EndProcess();
    }

    cTempFolder m_replaced;
};

TEST_F(DamagedItemModelPlayTest, ASaveLoadedWithTheItemModelDamagedKeepsEveryItem) {
    const tInventory saved{{"key", 1}, {"oilcan_body", 1}};
    ASSERT_NO_FATAL_FAILURE(SaveGameHolding(saved));

    struct sDamage {
        const char* what;
        bool inTheMiddle;
        size_t length;
    };
    for (const sDamage damage : {sDamage{"header", false, 16}, sDamage{"middle", true, 200}}) {
        SCOPED_TRACE(damage.what);
        {
            cLogCapture log;
            ASSERT_NO_FATAL_FAILURE(StartPlayers(kDamagedModelPlayer));
            const size_t offset = damage.inTheMiddle ? ItemModelBytes().size() / 2 : 0;
            ASSERT_NO_FATAL_FAILURE(DamageItemModel(offset, damage.length));
            ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-load"}, "hall"));
            Wait(kInventorySettleTime);
            EXPECT_EQ(Profile().m_inventory, saved);
            EXPECT_EQ(log.CountLines("is no item of this game"), 0);
            EXPECT_EQ(log.CountLines("the item model \"inventory\" could not be read"), 1);
            ASSERT_NO_FATAL_FAILURE(ExpectNextSaveHolds(saved));
            EndProcess();
        }
        ASSERT_NO_FATAL_FAILURE(ExpectLoadShows(saved));
    }
}

// A later build without one of the saved items: the strip leaves it out,
// the profile keeps it in its place through the load, an item taken
// afterwards and the next save; the build that has it shows it again.
TEST_F(DamagedItemModelPlayTest, AnItemTheModelLacksStaysInTheSaveAndShowsWithAModelThatHasIt) {
    const tInventory saved{{"key", 1}, {"oilcan_body", 1}, {"oilcan_spout", 1}};
    ASSERT_NO_FATAL_FAILURE(SaveGameHolding(saved));

    tInventory resaved = saved;
    resaved.push_back({"rake", 1});
    {
        cLogCapture log;
        ASSERT_NO_FATAL_FAILURE(StartPlayers(kDamagedModelPlayer));
        ASSERT_NO_FATAL_FAILURE(RenameItemInModel("oilcan_body"));
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-load"}, "hall"));
        Wait(kInventorySettleTime);
        EXPECT_EQ(Held(), (tInventory{{"key", 1}, {"oilcan_spout", 1}}));
        EXPECT_EQ(Profile().m_inventory, saved);
        EXPECT_EQ(log.CountLines("the saved item \"oilcan_body\" is no item of this game"), 1);
        EXPECT_EQ(log.CountLines("dropped"), 0);

        cInventoryItemInfo rake;
        rake.name = "rake";
        rake.count = 1;
        Inventory()->AddItem(rake);
        Wait(kInventorySettleTime);
        ASSERT_NO_FATAL_FAILURE(ExpectNextSaveHolds(resaved));
        EndProcess();
    }
    ASSERT_NO_FATAL_FAILURE(ExpectLoadShows(resaved));
}

}  // namespace
