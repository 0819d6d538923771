// A player's saved strip against a damaged item model: a game loaded while
// the model of the item pictures cannot be read keeps every saved item, in
// the profile and in the next save, and once the model is whole again the
// strip shows them. Only a model read whole may tell that an item is gone.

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
    // mounted after the pack, which holds the file with `length` bytes from
    // `offset` overwritten.
    void DamageItemModel(size_t offset, size_t length) {
        std::string bytes = ItemModelBytes();
        ASSERT_GT(bytes.size(), offset + length);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, '\x5a');
        m_damaged.WriteFile("inventory.gscene", bytes);
        GetInventoryModels().Clear();
        GetResourceManager()->AddFile(m_damaged.Path());
        GetInventoryModels().Add("inventory");
        GetInventoryModels().Add("inventory_vx");
        ASSERT_FALSE(GetInventoryModels().Contains("key")) << "the damaged model was read";
    }

    cTempFolder m_damaged;
};

TEST_F(DamagedItemModelPlayTest, ASaveLoadedWithTheItemModelDamagedKeepsEveryItem) {
    const tInventory saved{{"key", 1}, {"oilcan_body", 1}};
    ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine(kDamagedModelPlayer, {"-location", "hall"}, "hall"));
    Wait(kInventorySettleTime);
    for (const sInventoryEntry& entry : saved)
        Profile().ChangeInventoryCount(entry.name, entry.count);
    m_game->Save();
    EndProcess();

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
            m_game->Save();
            cGameProfile readBack;
            ASSERT_TRUE(ReadSavedPlayer(readBack));
            EXPECT_EQ(readBack.m_inventory, saved) << "the next save lost items";
            EndProcess();
        }
        cLogCapture log;
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine(kDamagedModelPlayer, {"-load"}, "hall"));
        Wait(kInventorySettleTime);
        EXPECT_EQ(Held(), saved);
        EXPECT_EQ(log.ErrorCount(), 0);
        EndProcess();
    }
}

}  // namespace
