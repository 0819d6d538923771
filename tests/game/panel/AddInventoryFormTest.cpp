// The obtained-items window: the layout by the number of items, captions,
// pictures and their scale, and the hand-over to the location's inventory
// when the window goes, every item flying from its slot or, without one,
// from the middle of the window.

#include "game/panel/AddInventoryForm.h"

#include "game/logic/GameLogic.h"
#include "game/logic/InventoryItemInfo.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/RoleSlot.h"
#include "tests/game/logic/VaultLocation.h"
#include "tests/game/panel/ItemPictureScenes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// What reached the inventory, in order.
class cHandOverRecorder : public cInventoryRole {
public:
    // Holds the inventory role for as long as it lives, so items handed to that role end up here.
    // It is registered by its address, which is why copying is deleted: a copy's destructor would
    // uninstall a role the copy never installed.
    cHandOverRecorder() { InstallRole<cInventoryRole>(this); }
    ~cHandOverRecorder() override { UninstallRole<cInventoryRole>(this); }
    cHandOverRecorder(const cHandOverRecorder&) = delete;
    cHandOverRecorder& operator=(const cHandOverRecorder&) = delete;

    void AddItem(const cInventoryItemInfo& info) override { items.push_back(info); }

    std::vector<cInventoryItemInfo> items;
};

cGameObject* AddAt(const std::string& name, cGameObject* parent, float x, float y) {
    auto* object = new cGameObject(name, parent);
    cMatrix local;
    local.SetTranslation(x, y, 0.0f);
    object->GetTransform().SetLocalMatrix(local);
    return object;
}

// The window at (500, 300) with the slots 200 above it, 100 apart; every
// slot but those named in missingSlots, each with its "text" unless named
// in missingTexts; "item2" shows its picture in its child "object".
cAddInventoryForm* BuildForm(cGameObject* parent, const std::vector<std::string>& missingSlots = {},
                             const std::vector<std::string>& missingTexts = {}) {
    auto* form = new cAddInventoryForm(cAddInventoryForm::kFormName, parent);
    cMatrix local;
    local.SetTranslation(500.0f, 300.0f, 0.0f);
    form->GetTransform().SetLocalMatrix(local);
    // The window lies at the form's own origin, so its middle is (500, 300) in world space, the
    // point an item without a slot flies from.
    cGameObject* window = AddAt("form", form, 0.0f, 0.0f);
    new cGameObject("text1", window);
    // The offsets serve two layouts: item1 to item3 hold one or three items, with item2 alone in
    // the middle, while item21 and item22 hold a pair, 50 to each side.
    const std::pair<const char*, float> slots[] = {
        {"item1", -100.0f}, {"item2", 0.0f}, {"item3", 100.0f}, {"item21", -50.0f}, {"item22", 50.0f}};
    auto named = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const auto& [name, x] : slots) {
        if (named(missingSlots, name))
            continue;
        // For item1 this gives a world position of 500 - 100 = 400 across and 300 + 200 = 500 up,
        // the numbers the hand-over test expects.
        cGameObject* slot = AddAt(name, window, x, 200.0f);
        if (!named(missingTexts, name))
            new cGameObject("text", slot);
        if (std::string(name) == "item2")
            new cGameObject("object", slot);
    }
    // Only local matrices have been set so far; the world ones have to be brought up to date
    // before a test compares the world positions items fly from.
    UpdateWorldAll(form);
    return form;
}

std::vector<cAddInventoryForm::sItem> Items(int count) {
    std::vector<cAddInventoryForm::sItem> items;
    // Each item gets a different count, i + 1, so counts mixed up between items would show.
    for (int i = 0; i < count; ++i)
        items.push_back({"item" + std::to_string(i), "", i + 1});
    return items;
}

std::string TextOf(cGameObject* form, const std::string& path) {
    cGameObject* object = form->GetNode().FindByPath(path);
    return object ? object->GetProperties().GetByName("text_id") : "<none>";
}

class AddInventoryFormTest : public VaultLocationTest {
protected:
    // As a fixture member it is installed before SetUp runs and uninstalled after TearDown.
    cHandOverRecorder inventory;
};

TEST_F(AddInventoryFormTest, EveryItemIsHandedOverFromItsSlotOrTheMiddleOfTheWindow) {
    struct Case {
        int count;
        std::vector<std::string> slots;
        std::string caption;
        // The height each item flies from: 500 from a slot, 300 from the
        // middle of the window; x is 500 plus the slot's offset.
        std::vector<float> fromX;
        std::vector<float> fromY;
    };
    // With five items the layout still has three slots, so items 3 and 4 have none and leave from
    // the middle at (500, 300).
    const Case cases[] = {
        {1, {"item2"}, "victory_ispy_single", {500.0f}, {500.0f}},
        {3, {"item1", "item2", "item3"}, "victory_ispy", {400.0f, 500.0f, 600.0f}, {500.0f, 500.0f, 500.0f}},
        {5,
         {"item1", "item2", "item3"},
         "victory_ispy",
         {400.0f, 500.0f, 600.0f, 500.0f, 500.0f},
         {500.0f, 500.0f, 500.0f, 300.0f, 300.0f}},
    };
    // A known object is set as the last clicked one, so that the check after Close can tell
    // whether the hand-over left another in its place.
    cGameObject* const clickedBefore = lamp;
    location->GetLogic().SetLastClicked(clickedBefore);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The recorder outlives the forms of the single cases, so what the previous case handed
        // over must be dropped first.
        inventory.items.clear();
        cAddInventoryForm* form = BuildForm(location);
        form->ShowItems(location, Items(c.count));
        EXPECT_EQ(TextOf(form, "form/text1"), c.caption);
        ASSERT_EQ(form->GetSlots().size(), c.slots.size());
        for (size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(form->GetSlots()[i]->GetName(), c.slots[i]);
            // The caption key is the item's name behind "inventory" and one backslash.
            EXPECT_EQ(TextOf(form, "form/" + c.slots[i] + "/text"), "inventory\\item" + std::to_string(i));
        }

        form->Show();
        form->Close();
        // An assertion and not an expectation, since the loop below indexes the recorded items by
        // this count.
        ASSERT_EQ(inventory.items.size(), static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            const cInventoryItemInfo& info = inventory.items[i];
            EXPECT_EQ(info.name, "item" + std::to_string(i));
            EXPECT_EQ(info.count, i + 1);
            EXPECT_TRUE(info.fly);
            EXPECT_TRUE(info.immediate);
            EXPECT_FLOAT_EQ(info.transform.GetTranslation().x, c.fromX[i]) << i;
            EXPECT_FLOAT_EQ(info.transform.GetTranslation().y, c.fromY[i]) << i;
        }
        EXPECT_TRUE(form->GetItems().empty());
        EXPECT_EQ(form->GetLocation(), nullptr);
        EXPECT_EQ(location->GetLogic().GetLastClicked(), clickedBefore);
        // Without this the next case would build a second window of the same name under the
        // location.
        delete form;
    }
}

TEST_F(AddInventoryFormTest, MissingSlotsAndTextsAreLoggedAndEveryItemStillGoes) {
    cAddInventoryForm* form = BuildForm(location, {"item3"}, {"item2"});
    // Started after the form is built, so only errors from ShowItems are counted: one for the
    // missing slot item3 and one for the missing text of item2.
    cLogCapture log;
    form->ShowItems(location, Items(3));
    EXPECT_EQ(log.ErrorCount(), 2);
    ASSERT_EQ(form->GetSlots().size(), 3u);
    // A missing slot keeps its place as a null entry, so slot i still belongs to item i. Code that
    // walks the slots has to expect null.
    EXPECT_EQ(form->GetSlots()[2], nullptr);
    EXPECT_EQ(TextOf(form, "form/item1/text"), "inventory\\item0");

    // Show was not called here, yet Close hands the items over all the same.
    form->Close();
    ASSERT_EQ(inventory.items.size(), 3u);
    // Item 1 lacks only its caption and still flies from its slot at 300 + 200 = 500; item 2 has
    // no slot and starts at the window's middle, 300.
    EXPECT_FLOAT_EQ(inventory.items[1].transform.GetTranslation().y, 500.0f);
    EXPECT_FLOAT_EQ(inventory.items[2].transform.GetTranslation().y, 300.0f);
    delete form;
}

TEST_F(AddInventoryFormTest, ShowingAgainClearsThePreviousLayout) {
    cAddInventoryForm* form = BuildForm(location);
    form->ShowItems(location, Items(3));
    // Going from three items to one leaves only item2 in use: its caption is overwritten, while
    // those of item1 and item3 must be emptied or they would name items no longer shown.
    form->ShowItems(location, {{"key", "", 1}});
    EXPECT_EQ(TextOf(form, "form/item1/text"), "");
    EXPECT_EQ(TextOf(form, "form/item3/text"), "");
    EXPECT_EQ(TextOf(form, "form/item2/text"), "inventory\\key");
    EXPECT_EQ(TextOf(form, "form/text1"), "victory_ispy_single");

    // Without items nothing is laid out or handed over.
    form->ShowItems(location, {});
    EXPECT_TRUE(form->GetSlots().empty());
    // No items takes the same caption as several; the single one belongs to a count of one.
    EXPECT_EQ(TextOf(form, "form/text1"), "victory_ispy");
    form->Close();
    // The items of the two earlier ShowItems calls are absent as well: a new call replaces the
    // list and does not hand over what it held.
    EXPECT_TRUE(inventory.items.empty());
    delete form;
}

// The pictures come from the inventory models: "key" has a large picture
// ("key_b", 80 x 120 from the origin), "shell" has none (20 x 20).
class AddInventoryFormPictureTest : public cItemPictureTest {};

TEST_F(AddInventoryFormPictureTest, LargePicturesShowAtTheirScaleCentredAndGoWithTheWindow) {
    // Built without a parent or a location, as this test looks only at the pictures.
    cAddInventoryForm* form = BuildForm(nullptr);
    form->ShowItems(nullptr, {{"key", "", 1}, {"shell", "", 1}});
    struct Expect {
        const char* holder;
        const char* picture;
        float scale;
        float x;
        float y;
    };
    // Two items use the pair layout. The picture of "key" is 80 x 120 from its origin, so moving
    // it by (-40, -60) puts its centre on the holder; "shell" at 20 x 20 needs (-10, -10). The
    // offsets are not multiplied by 0.4, because the scale sits on the holder above the picture.
    const Expect expects[] = {
        {"form/item21", "dynamic_item0", 0.4f, -40.0f, -60.0f},
        {"form/item22", "dynamic_item1", 1.0f, -10.0f, -10.0f},
    };
    std::vector<cGameObject*> pictures;
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.picture);
        cGameObject* holder = form->GetNode().FindByPath(e.holder);
        ASSERT_NE(holder, nullptr);
        // item21 and item22 have no child "object", so the slot itself is the holder that carries
        // the scale. Depth stays at 1.
        const cMatrix& scale = holder->GetTransform().GetLocalMatrix();
        EXPECT_FLOAT_EQ(scale(0, 0), e.scale);
        EXPECT_FLOAT_EQ(scale(1, 1), e.scale);
        EXPECT_FLOAT_EQ(scale(2, 2), 1.0f);
        cGameObject* picture = holder->GetNode().FindChild(e.picture);
        ASSERT_NE(picture, nullptr);
        const cVector3 at = picture->GetTransform().GetLocalMatrix().GetTranslation();
        EXPECT_FLOAT_EQ(at.x, e.x);
        EXPECT_FLOAT_EQ(at.y, e.y);
        pictures.push_back(picture);
    }
    form->Close();
    // Close marks the pictures for later deletion and does not free them at once, so the pointers
    // kept above can still be read here. The form must be deleted only after this loop.
    for (cGameObject* picture : pictures)
        EXPECT_TRUE(picture->IsDeleteLater());
    delete form;
}

}  // namespace
