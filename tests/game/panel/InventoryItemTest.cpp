// The inventory slot: the count text each kind of name shows, names with a
// count and a total, the drop when the count runs out, the hover zoom and
// the picture's placement, and a unit that flies in before it shows.

#include "game/panel/InventoryItem.h"

#include "engine/app/Input.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/Delegate.h"
#include "engine/scene/ObjectManager.h"
#include "game/panel/ItemPicture.h"
#include "game/panel/IspyTrail.h"
#include "tests/game/panel/ItemPictureScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises a single inventory slot without the inventory around it: the tests name it, change its
// count or move the mouse over it, then read its getters, its count text and the events it raised.
// The mouse tests must first name the slot, which gives it a picture, and place it in a window.
// Each frame then aims the pick ray, feeds the button, and lets the slot handle input before it
// updates, so a hover found in a frame already counts for that frame's zoom.
class InventoryItemTest : public cItemPictureTest {
protected:
    void SetUp() override {
        cItemPictureTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before going on.
        if (HasFatalFailure())
            return;
        item = std::make_unique<cInventoryItem>("inventory_0", nullptr);
        // Added before OnLoaded, so the slot has its count child when it is told that loading is
        // done.
        countText = new cGameObject("count", item.get());
        item->OnLoaded();
        for (const char* event : {"select", "click", "drop"})
            item->SetEventHandler(event, MakeDelegate([this, event](cGameObject* object) {
                                      EXPECT_EQ(object, item.get());
                                      events.push_back(event);
                                      return true;
                                  }));
    }
    void TearDown() override {
        // The slot was given the frame to clip against, so it goes first.
        item.reset();
        frame.reset();
        cItemPictureTest::TearDown();
    }
    std::string CountText() { return countText->GetProperties().GetByName("text"); }

    // The window (0, 0)..(100, 100) and the slot at (90, 50), half inside
    // it, both picked by the "panel" shapes.
    void PlaceInWindow() {
        frame = std::make_unique<cGameObject>("cut_frame", nullptr);
        frame->GetTransform().SetCollisionModel("panel.frame");
        item->GetTransform().SetCollisionModel("panel.slot");
        cMatrix local = item->GetTransform().GetLocalMatrix();
        // Row 3 of the matrix is the translation. Only x and y are written; z keeps its value.
        local(3, 0) = 90.0f;
        local(3, 1) = 50.0f;
        item->GetTransform().SetLocalMatrix(local);
        item->SetClipFrame(frame.get());
        // The world matrices must follow the move before a pick ray is tested against them.
        UpdateWorldAll(frame.get());
        UpdateWorldAll(item.get());
    }
    // One frame with the pick ray straight into the screen at (x, y).
    void Frame(float x, float y, float dt, bool press = false) {
        GetObjectManager()->SetPickRay(x, y, -50.0f, 0.0f, 0.0f, 100.0f);
        GetInput()->OnMouseButton(eMouseButton::Left, press);
        // Takes in the button state set above before the slot reads it. The frame's time goes to
        // the slot alone.
        GetInput()->Update(0.0f);
        item->HandleInput();
        item->Update(dt);
    }

    std::unique_ptr<cInventoryItem> item;
    std::unique_ptr<cGameObject> frame;
    cGameObject* countText = nullptr;
    std::vector<std::string> events;
};

TEST_F(InventoryItemTest, TheCountTextShowsTheCountAgainstTheTotalOfTheName) {
    struct sCase {
        const char* name;
        int count;
        bool visible;
        const char* text;  // "-": left as it was
    };
    // With a total after the bang the text is "count/total". With a bare bang it is the count,
    // left empty for a single unit. A count of 0 hides the text without rewriting it.
    const sCase cases[] = {
        {"key", 3, false, "-"},  // no total: the text is never written
        {"shell!5", 1, true, "1/5"}, {"shell!5", 2, true, "2/5"}, {"coin!", 1, true, ""},
        {"coin!", 2, true, "2"},     {"coin!", 3, true, "3"},     {"shell!5", 0, false, "-"},
    };
    for (const sCase& c : cases) {
        // Both are reset to known values, so a text left alone can be told from one written by the
        // case before.
        countText->GetProperties().SetVisible(true);
        countText->GetProperties().SetByName("text", "-");
        // Naming starts the count afresh: "shell!5" given 1 and then 2 shows "2/5", not "3/5".
        item->SetName(c.name);
        item->ChangeCount(cMatrix(), false, c.count);
        EXPECT_EQ(countText->IsVisible(), c.visible) << c.name << " x" << c.count;
        EXPECT_EQ(CountText(), c.text) << c.name << " x" << c.count;
    }
}

TEST_F(InventoryItemTest, ANameMayCarryACountAfterHashAndATotalAfterBang) {
    struct sCase {
        const char* text;
        const char* name;
        int count;
        int total;
    };
    // The part from the hash on is cut off the name, while the bang and its total stay in it.
    // Without a hash the count is 1. The total is 0 without a bang and -1 for a bang with no
    // number after it; a leading bang gives -1 too, even with digits behind it.
    const sCase cases[] = {
        {"key", "key", 1, 0},           {"key#3", "key", 3, 0},
        {"shell!5#2", "shell!5", 2, 5}, {"shell!12", "shell!12", 1, 12},
        {"coin!#4", "coin!", 4, -1},    {"!5", "!5", 1, -1},
    };
    for (const sCase& c : cases) {
        item->SetNameWithCount(c.text);
        EXPECT_EQ(item->GetItemName(), c.name) << c.text;
        EXPECT_EQ(item->GetCount(), c.count) << c.text;
        EXPECT_EQ(item->GetTotal(), c.total) << c.text;
        EXPECT_TRUE(item->IsShown()) << c.text;
    }
}

TEST_F(InventoryItemTest, RunningOutOfAnItemDropsItOnce) {
    item->SetNameWithCount("key#2");
    // The picture must exist first, or its absence after the drop would prove nothing.
    ASSERT_NE(item->GetPicture(), nullptr);
    item->ChangeCount(cMatrix(), false, -1);
    EXPECT_TRUE(events.empty());
    // One unit is left and five are taken: the count stops at 0 instead of reaching -4.
    item->ChangeCount(cMatrix(), false, -5);
    EXPECT_EQ(events, std::vector<std::string>{"drop"});
    EXPECT_EQ(item->GetCount(), 0);
    EXPECT_EQ(item->GetPicture(), nullptr);
    // Nothing left to drop.
    item->ChangeCount(cMatrix(), false, -1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(InventoryItemTest, TheMouseOverTheSlotInsideTheWindowHoversAndAPressClicks) {
    item->SetNameWithCount("key");
    PlaceInWindow();
    struct sCase {
        const char* where;
        float x, y;
        std::vector<std::string> expected;
    };
    // The slot's centre is at x = 90 and the window ends at x = 100. So 80 lies in both, 105 on
    // the slot but past the window, and (10, 10) in the window but off the slot.
    const sCase cases[] = {
        {"slot inside the window", 80.0f, 50.0f, {"select", "click"}},
        {"slot outside the window", 105.0f, 50.0f, {}},
        {"window beside the slot", 10.0f, 10.0f, {}},
    };
    for (const sCase& c : cases) {
        events.clear();
        Frame(c.x, c.y, 0.0f, true);
        EXPECT_EQ(events, c.expected) << c.where;
        EXPECT_EQ(item->IsHovered(), !c.expected.empty()) << c.where;
        // The release makes the next case's press a new one.
        Frame(c.x, c.y, 0.0f, false);
    }
    // A selected slot lets the next frame's input pass.
    item->SetHighlight(true);
    events.clear();
    Frame(80.0f, 50.0f, 0.0f, true);
    EXPECT_TRUE(events.empty());
}

TEST_F(InventoryItemTest, AHoveredItemZoomsTo112PercentIn012SecondsAndBack) {
    item->SetNameWithCount("key");
    PlaceInWindow();
    // The zoom grows by 1 per second, so a frame of 0.03 s adds 0.03 and four frames reach 1.12.
    // The fifth checks that it stops there.
    const float grow[] = {1.03f, 1.06f, 1.09f, 1.12f, 1.12f};
    for (float scale : grow) {
        Frame(80.0f, 50.0f, 0.03f);
        EXPECT_NEAR(item->GetScale(), scale, 1e-5f);
    }
    // Drawn zoomed about its own origin, centred by the picture's box
    // (centre (30, 50)) on the slot at (90, 50, -40).
    item->Render();
    const cMatrix& world = GetGraphics()->GetWorldMatrix();
    EXPECT_NEAR(world(0, 0), 1.12f, 1e-5f);
    EXPECT_NEAR(world(1, 1), 1.12f, 1e-5f);
    // 90 - 30 = 60, and 50 - 50 = 0 for y. The picture's centre is subtracted unscaled; with the
    // zoom applied to it, x would be 90 - 33.6 = 56.4.
    EXPECT_NEAR(world(3, 0), 60.0f, 1e-4f);
    EXPECT_NEAR(world(3, 1), 0.0f, 1e-4f);
    EXPECT_NEAR(world(3, 2), -40.0f, 1e-4f);

    // Leaving the window is enough to lose the hover, though the ray still meets the slot. The
    // zoom falls at the rate it grew, and the last frame checks that it does not go below 1.
    const float shrink[] = {1.09f, 1.06f, 1.03f, 1.0f, 1.0f};
    for (float scale : shrink) {
        Frame(105.0f, 50.0f, 0.03f);
        EXPECT_NEAR(item->GetScale(), scale, 1e-5f);
    }
}

// Written last: it needs the flight.
TEST_F(InventoryItemTest, AUnitThatFliesInShowsOnlyWhenItLands) {
    // Only the name is set, so the single unit counted below comes from the info.
    item->SetName("key");
    cInventoryItemInfo info;
    info.name = "key";
    info.count = 1;
    info.fly = true;
    info.transform.SetTranslation(500.0f, 300.0f, 0.0f);
    // The unit is counted as soon as it is applied, while the slot stays hidden during the flight.
    item->ApplyInfo(info);
    EXPECT_EQ(item->GetCount(), 1);
    EXPECT_FALSE(item->IsShown());
    EXPECT_EQ(item->GetFlight()->GetFlightCount(), 1u);
    EXPECT_TRUE(item->IsFlying());
    // Called directly, with no frame of the flight run: this call alone makes the slot show.
    item->ShowCount();
    EXPECT_TRUE(item->IsShown());
}

}  // namespace
