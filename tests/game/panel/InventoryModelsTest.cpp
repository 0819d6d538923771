// The registry of the item pictures: which model an item's picture comes
// from when several hold its name, and which names the item list shows.

#include "game/panel/InventoryModels.h"

#include "tests/game/panel/ItemPictureScenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using InventoryModelsTest = cItemPictureTest;

TEST_F(InventoryModelsTest, AnItemsPictureComesFromTheFirstModelByNameThatHoldsIt) {
    // A model that does not exist changes nothing.
    GetInventoryModels().Add("missing");
    struct sCase {
        const char* item;
        const char* path;
    };
    const sCase cases[] = {
        {"key", "inventory.key"},  // both hold it: "inventory" sorts first
        {"key_b", "inventory.key_b"}, {"lamp", "inventory_vx.lamp"}, {"coin", ""}, {"", ""},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(GetInventoryModels().GetPath(c.item), c.path) << c.item;
        EXPECT_EQ(GetInventoryModels().Contains(c.item), c.path[0] != '\0') << c.item;
    }
}

TEST_F(InventoryModelsTest, TheItemListSkipsLargePicturesAndKeepsModelAndObjectOrder) {
    std::vector<std::string> names;
    GetInventoryModels().ListItems(names);
    EXPECT_EQ(names, (std::vector<std::string>{"key", "shell", "key", "lamp"}));
}

TEST_F(InventoryModelsTest, AModelThatCouldNotBeReadLeavesEveryItemUnknownNotGone) {
    EXPECT_TRUE(GetInventoryModels().KnowsEveryItem());
    GetInventoryModels().Add("missing");
    EXPECT_TRUE(GetInventoryModels().KnowsEveryItem()) << "a model that does not exist hides nothing";

    cModelSceneFolder broken;
    broken.AddFile("broken.gscene", "no scene at all");
    broken.Mount();
    GetInventoryModels().Add("broken");
    EXPECT_FALSE(GetInventoryModels().KnowsEveryItem());
    EXPECT_EQ(GetInventoryModels().FindModelOf("key"), "inventory") << "the models read still serve";
    GetInventoryModels().Clear();
    EXPECT_FALSE(GetInventoryModels().KnowsEveryItem()) << "no model is held";
    broken.Unmount();
}

}  // namespace
