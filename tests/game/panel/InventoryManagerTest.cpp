// The panel inventory: its arrows and scrolling as items come and go, the
// profile's counts, selection by clicks, the developer's removal shortcut,
// combinations and the rebuild from the profile.

#include "game/panel/InventoryManager.h"

#include "engine/profiles/CheatSettings.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "tests/game/panel/InventoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// SDL scancodes of the two modifier keys; the removal test feeds them to cInput::OnKey in place of
// a real keyboard.
constexpr int kScanLeftCtrl = 224;
constexpr int kScanLeftAlt = 226;

// Keeps the order of GetHeldItems, so a comparison checks the places in the strip as well as the
// names.
std::vector<std::string> HeldNames(const cInventoryManager& manager) {
    std::vector<std::string> names;
    for (const cInventoryItem* item : manager.GetHeldItems())
        names.push_back(item->GetItemName());
    return names;
}

// Returns a copy, so a caller compares the profile as it stood at the moment of the call.
std::vector<sInventoryEntry> ProfileInventory(cInventoryFixture& panel) {
    return panel.world.profile.m_inventory;
}

// The window shows seven slots, so a strip scrolled to its last item settles at the item count
// minus seven: 14 items give 14 - 7 = 7. The right arrow is enabled once items lie left of the
// window, that is at an offset above 0. The left arrow stays off here because nothing lies beyond
// the last item.
TEST(InventoryManagerTest, ArrowsFollowTheItemsHeldOnceTheStripHasScrolledToTheLast) {
    struct sCase {
        int items;
        int offset;
        bool leftArrow;
        bool rightArrow;
    };
    const sCase kCases[] = {
        {7, 0, false, false},
        {8, 1, false, true},
        {14, 7, false, true},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.items);
        cInventoryFixture panel;
        panel.AddNumbered(c.items);
        panel.Settle();
        EXPECT_EQ(panel.manager->GetScrollOffset(), c.offset);
        EXPECT_EQ(panel.left->IsEnabled(), c.leftArrow);
        EXPECT_EQ(panel.right->IsEnabled(), c.rightArrow);
        // The offset alone does not prove that the newest item can be seen, so the item itself is
        // asked.
        EXPECT_TRUE(panel.manager->GetHeldItems().back()->IsInsideWindow());
        EXPECT_FALSE(panel.manager->IsBusy());
    }
}

TEST(InventoryManagerTest, AnEighthItemScrollsOneStepAtTheIntoViewSpeed) {
    cInventoryFixture panel;
    panel.AddNumbered(7);
    panel.Settle();
    panel.Add("item7");
    // The offset counts the step as soon as the scroll starts; IsBusy tells that the clip is still
    // running.
    EXPECT_EQ(panel.manager->GetScrollOffset(), 1);
    EXPECT_TRUE(panel.manager->IsBusy());
    // The cast is unchecked and relies on the fixture having given the slots' parent a
    // cTimedClipPlayer.
    auto* player = static_cast<cTimedClipPlayer*>(panel.slotsParent->GetKeyframeAnimator().GetPlayer());
    EXPECT_EQ(player->current, "left1");
    EXPECT_FLOAT_EQ(player->GetLengthOf("left1"),
                    cInventoryFixture::kClipSeconds * cInventoryManager::kIntoViewScrollFactor);
    panel.Settle();
    EXPECT_TRUE(panel.right->IsEnabled());
    EXPECT_FALSE(panel.left->IsEnabled());
    // Index 7 less offset 1 is window slot 6, and at 100 units a slot that is x = 600.
    EXPECT_FLOAT_EQ(panel.HeldX(7), 600.0f);
}

TEST(InventoryManagerTest, RemovingWhileScrolledScrollsBackSoTheWindowStaysFull) {
    cInventoryFixture panel;
    panel.AddNumbered(9);
    panel.Settle();
    ASSERT_EQ(panel.manager->GetScrollOffset(), 2);
    // At offset 2 the window shows item2 to item8, so item0 goes out of sight. Eight items allow
    // an offset of 8 - 7 = 1; staying at 2 would leave the last slot of the window empty.
    panel.manager->RemoveItem("item0", 1);
    panel.Settle();
    EXPECT_EQ(panel.manager->GetScrollOffset(), 1);
    EXPECT_EQ(panel.manager->GetHeldItems().size(), 8u);
    EXPECT_FALSE(panel.left->IsEnabled());
    EXPECT_TRUE(panel.right->IsEnabled());
    EXPECT_EQ(panel.world.profile.GetInventoryCount("item0"), 0);
}

TEST(InventoryManagerTest, AddingAHeldItemChangesItsCountAndFliesTheNewUnitsIn) {
    cInventoryFixture panel;
    panel.Add("key");
    panel.Add("coin");
    // The third argument asks for the flight. The two units join the one already held, 1 + 2 = 3,
    // without a second slot and without moving the key behind the coin.
    panel.Add("key", 2, true);
    EXPECT_EQ(HeldNames(*panel.manager), (std::vector<std::string>{"key", "coin"}));
    cInventoryItem* key = panel.manager->FindItem("key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetCount(), 3);
    EXPECT_TRUE(key->IsFlying());
    // One effect serves both new units, and the two plain additions before it started none.
    EXPECT_EQ(panel.effects, (std::vector<std::string>{"fly_effect"}));
    EXPECT_EQ(ProfileInventory(panel), (std::vector<sInventoryEntry>{{"key", 3}, {"coin", 1}}));
    // HasItem asks for at least that many units: 3 of 3 passes, 4 of 3 does not.
    EXPECT_TRUE(panel.manager->HasItem("key", 3));
    EXPECT_FALSE(panel.manager->HasItem("key", 4));
}

TEST(InventoryManagerTest, AClickSelectsAnItemAndASecondClickOnItDeselects) {
    cInventoryFixture panel;
    panel.AddNumbered(3);
    panel.Settle();
    // Slots stand 100 units apart from x = 0, so x = 100 hits the second slot, item1.
    panel.Click(100.0f, 0.0f);
    cInventoryItem* item = panel.manager->FindItem("item1");
    EXPECT_EQ(panel.manager->GetSelectedItem(), item);
    EXPECT_EQ(panel.manager->GetSelectedName(), "item1");
    EXPECT_TRUE(item->IsHighlighted());
    EXPECT_EQ(panel.selected, (std::vector<std::string>{"item1"}));

    panel.Click(100.0f, 0.0f);
    EXPECT_EQ(panel.manager->GetSelectedItem(), nullptr);
    EXPECT_EQ(panel.manager->GetSelectedName(), "");
    EXPECT_FALSE(item->IsHighlighted());
    // Deselecting takes away the highlight but must leave the item showing in its slot.
    EXPECT_TRUE(item->IsVisible());
}

// The remark is "parts_of_" followed by what both names have before the underscore. It needs two
// different parts with the same, non-empty beginning: "oil_can" begins with "oil" and not
// "oilcan", plain "oilcan" names no part, and "_spout" with "_body" share only an empty beginning.
TEST(InventoryManagerTest, TwoPartsOfOneThingAreTheOnlyPairWithARemark) {
    struct Case {
        const char* used;
        const char* target;
        const char* remark;
    };
    const Case kCases[] = {
        {"oilcan_body", "oilcan_spout", "parts_of_oilcan"},
        {"oilcan_handle", "oilcan_body", "parts_of_oilcan"},
        {"oilcan_body", "oilcan_body", ""},
        {"key", "oilcan_spout", ""},
        {"oil_can", "oilcan_spout", ""},
        {"oilcan_spout", "oilcan", ""},
        {"_spout", "_body", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ItemOnItemRemark(c.used, c.target), c.remark) << c.used << " on " << c.target;
}

// One part of the oil can used on another in the strip: the heroine says
// why nothing happens, and neither part stays selected. A pair the texts
// have no remark for gets none from the strip.
TEST(InventoryManagerTest, APartUsedOnAnotherPartGetsTheHeroinesRemark) {
    const char kTexts[] = R"(<texts><group><group name="texts"><group name="ask"><group name="special">
        <phrase name="parts_of_oilcan" text="Two parts."/></group></group></group></group></texts>)";
    cXmlDocument texts;
    // The size leaves out the literal's closing null, which is not part of the XML.
    ASSERT_TRUE(texts.LoadFromMemory(kTexts, sizeof kTexts - 1, "texts"));
    ASSERT_TRUE(GetTextManager()->Load(&texts.GetRoot(), ""));
    cInventoryFixture panel;
    for (const char* name : {"oilcan_body", "oilcan_spout", "key"})
        panel.Add(name);
    panel.Settle();
    // The x positions are those of the slots in the order of adding: body at 0, spout at 100, key
    // at 200.
    const struct {
        float first;
        float second;
        std::vector<std::string> phrases;
    } kCases[] = {
        {0.0f, 100.0f, {"special/parts_of_oilcan"}},
        {200.0f, 0.0f, {}},
    };
    for (const auto& c : kCases) {
        // The fixture's list of phrases grows from click to click, so each pair starts with an
        // empty one.
        panel.roles.phrases.clear();
        panel.Click(c.first, 0.0f);
        ASSERT_NE(panel.manager->GetSelectedItem(), nullptr);
        panel.Click(c.second, 0.0f);
        EXPECT_EQ(panel.roles.phrases, c.phrases) << c.first;
        // The selection ends after the second click whether or not there was a remark.
        EXPECT_EQ(panel.manager->GetSelectedItem(), nullptr) << c.first;
        EXPECT_EQ(panel.manager->GetSelectedName(), "") << c.first;
    }
    // The text manager is shared by the whole process; later tests must not find this phrase.
    GetTextManager()->Clear();
}

TEST(InventoryManagerTest, AClickInsideTheWindowBesideEveryItemDeselects) {
    cInventoryFixture panel;
    panel.AddNumbered(3);
    panel.Settle();
    panel.Click(0.0f, 0.0f);
    ASSERT_NE(panel.manager->GetSelectedItem(), nullptr);
    // Slot 5 of the window is empty.
    panel.Click(500.0f, 0.0f);
    EXPECT_EQ(panel.manager->GetSelectedItem(), nullptr);
}

TEST(InventoryManagerTest, ClicksWaitWhileADialogIsQueued) {
    cInventoryFixture panel;
    panel.AddNumbered(2);
    panel.Settle();
    // With a dialog pending the click is dropped, not kept for later: the second click, made once
    // the flag is off, is the one that selects. Had the first been replayed, the second would have
    // deselected item0 again.
    panel.roles.dialogPending = true;
    panel.Click(0.0f, 0.0f);
    EXPECT_EQ(panel.manager->GetSelectedItem(), nullptr);
    panel.roles.dialogPending = false;
    panel.Click(0.0f, 0.0f);
    EXPECT_EQ(panel.manager->GetSelectedName(), "item0");
}

TEST(InventoryManagerTest, TheDevelopersAltCtrlClickTakesOneUnitInsteadOfSelecting) {
    cInventoryFixture panel;
    GetCheatSettings()->SetCheatMode(true, false, false);
    panel.Add("shell", 2);
    panel.Settle();
    cInput* input = GetInput();
    // Both modifiers must be down while the click is handled, so they are released only after it.
    input->OnKey(kScanLeftAlt, true);
    input->OnKey(kScanLeftCtrl, true);
    panel.Click(0.0f, 0.0f);
    input->OnKey(kScanLeftAlt, false);
    input->OnKey(kScanLeftCtrl, false);
    // Deleting the singleton ends developer mode, which would otherwise carry over into the next
    // tests.
    delete cCheatSettings::Instance();

    EXPECT_EQ(panel.manager->GetSelectedItem(), nullptr);
    // Two units less one leaves the slot in place with a count of 1, and the profile must agree
    // with it.
    ASSERT_NE(panel.manager->FindItem("shell"), nullptr);
    EXPECT_EQ(panel.manager->FindItem("shell")->GetCount(), 1);
    EXPECT_EQ(panel.world.profile.GetInventoryCount("shell"), 1);
}

TEST(InventoryManagerTest, TheScrollLockStopsTheArrowsButNotScrollToItem) {
    cInventoryFixture panel;
    panel.AddNumbered(9);
    panel.Settle();
    ASSERT_EQ(panel.manager->GetScrollOffset(), 2);
    ASSERT_TRUE(panel.right->IsEnabled());

    panel.manager->SetScrollLock(true);
    // The pointer rests on the right arrow, which is enabled at offset 2 and would lower the
    // offset if the lock did not hold it.
    panel.PointAt(750.0f, 0.0f);
    for (int i = 0; i < 10; ++i)
        panel.Frame();
    panel.PointAway();
    EXPECT_EQ(panel.manager->GetScrollOffset(), 2);

    // A scroll asked for by name passes the lock and leaves it set. It takes two steps here, from
    // offset 2 to 0.
    panel.manager->ScrollToItem("item0");
    panel.Settle();
    EXPECT_EQ(panel.manager->GetScrollOffset(), 0);
    EXPECT_TRUE(panel.manager->FindItem("item0")->IsInsideWindow());
    EXPECT_TRUE(panel.manager->IsScrollLocked());

    // Unlocked, resting on the left arrow scrolls again.
    panel.manager->SetScrollLock(false);
    panel.PointAt(-150.0f, 0.0f);
    // One frame is enough, since the offset changes when the step starts and not when its clip
    // ends.
    panel.Frame();
    panel.PointAway();
    EXPECT_EQ(panel.manager->GetScrollOffset(), 1);
}

TEST(InventoryManagerTest, ACombinationOfOneRenamesItsSlotAtOnce) {
    cInventoryFixture panel;
    panel.Add("rope");
    panel.Add("hook", 2);
    panel.Add("lamp");
    panel.Settle();
    // The first entry is the result, with its count after "#"; the others are the ingredients.
    // Without "#" the count is 1, as the gem in the next test shows.
    panel.manager->CombineItems({"grapnel#3", "hook"});
    EXPECT_EQ(HeldNames(*panel.manager), (std::vector<std::string>{"rope", "grapnel", "lamp"}));
    EXPECT_EQ(panel.manager->FindItem("grapnel")->GetCount(), 3);
    // The orders differ on purpose: the strip keeps the result in the hook's slot, while the
    // profile drops the hook and appends the grapnel at its end. Both units of the hook are used
    // up.
    EXPECT_EQ(ProfileInventory(panel),
              (std::vector<sInventoryEntry>{{"rope", 1}, {"lamp", 1}, {"grapnel", 3}}));
}

TEST(InventoryManagerTest, ACombinationOfThreeMergesIntoTheLeftmostIngredientInView) {
    cInventoryFixture panel;
    panel.AddNumbered(9);
    panel.Settle();
    ASSERT_EQ(panel.manager->GetScrollOffset(), 2);
    // item0 lies left of the window; item3 is the leftmost ingredient in view.
    cInventoryItem* target = panel.manager->FindItem("item3");
    // At offset 2 the window runs from item2 to item8. That rules out item0 as the meeting place,
    // although it comes first in the list and in the strip.
    panel.manager->CombineItems({"gem", "item0", "item3", "item5"});
    EXPECT_TRUE(panel.manager->GetCombineEffect()->IsVisible());
    EXPECT_EQ(panel.manager->GetCombineEffect()->GetParent(), target);
    ASSERT_EQ(panel.sounds.calls.size(), 1u);
    // rfind with position 0 matches only at the start, so this tests the prefix and ignores
    // whatever the call log adds after it.
    EXPECT_EQ(panel.sounds.calls[0].rfind("play combine once", 0), 0u) << panel.sounds.calls[0];
    // The slot keeps its old name while the others are still on their way; the result appears at
    // the end of the merge.
    EXPECT_EQ(target->GetItemName(), "item3");

    panel.Settle();
    EXPECT_EQ(HeldNames(*panel.manager),
              (std::vector<std::string>{"item1", "item2", "gem", "item4", "item6", "item7", "item8"}));
    // The result is the same slot object under a new name, so a pointer taken before the merge
    // still refers to it.
    EXPECT_EQ(panel.manager->FindItem("gem"), target);
    EXPECT_EQ(target->GetCount(), 1);
    // Nine items less the two that merged away leave seven, which fill the window exactly, so the
    // offset falls from 2 to 0.
    EXPECT_EQ(panel.manager->GetScrollOffset(), 0);
    EXPECT_FLOAT_EQ(panel.HeldX(2), 200.0f);
    EXPECT_EQ(panel.world.profile.GetInventoryCount("gem"), 1);
    for (const char* gone : {"item0", "item3", "item5"})
        EXPECT_EQ(panel.world.profile.GetInventoryCount(gone), 0) << gone;
}

TEST(InventoryManagerTest, RestoringFromTheProfileKeepsNamesCountsAndOrder) {
    cInventoryFixture panel;
    panel.Add("stale");
    const std::vector<sInventoryEntry> saved = {{"map", 1}, {"shell!5", 2}, {"coin", 4}};
    // The profile is replaced behind the manager's back, as loading a save would do; the strip
    // still holds "stale" until the restore.
    panel.world.profile.m_inventory = saved;
    panel.manager->RestoreFromProfile();
    // Rebuilding the strip must not write the entries back a second time or change "shell!5",
    // whose suffix belongs to the name.
    EXPECT_EQ(ProfileInventory(panel), saved);
    EXPECT_EQ(HeldNames(*panel.manager), (std::vector<std::string>{"map", "shell!5", "coin"}));
    EXPECT_EQ(panel.manager->FindItem("coin")->GetCount(), 4);
    EXPECT_TRUE(panel.effects.empty());
}

TEST(InventoryManagerTest, AScrollTargetThatIsNoLongerHeldIsDropped) {
    cInventoryFixture panel;
    panel.AddNumbered(8);
    // There is no Settle before this, so the scroll to the eighth item is still pending when that
    // item is removed.
    ASSERT_EQ(panel.manager->GetScrollTarget(), "item7");
    panel.manager->RemoveItem("item7", 1);
    panel.Settle();
    EXPECT_FALSE(panel.manager->IsBusy());
    EXPECT_EQ(panel.manager->GetScrollTarget(), "");
    EXPECT_EQ(panel.manager->GetScrollOffset(), 0);
}

// Two limits apply and the smaller one wins: the items beyond the seven in the window, and the
// seven steps the clips provide. Sixteen items would allow 16 - 7 = 9 but stop at 7; six items
// give 0, not -1.
TEST(InventoryManagerTest, TheScrollOffsetStaysWithinTheClipsAndTheItemsHeld) {
    struct sCase {
        int items;
        int maxOffset;
    };
    const sCase kCases[] = {{6, 0}, {8, 1}, {16, 7}};
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.items);
        cInventoryFixture panel(16);
        panel.AddNumbered(c.items);
        panel.Settle();
        EXPECT_FALSE(panel.manager->IsBusy());
        // Each further scroll is settled before the next, so a refusal comes from the limit and
        // not from a scroll still running.
        for (int i = 0; i < 3; ++i) {
            panel.manager->ScrollLeft(1.0f);
            panel.Settle();
        }
        EXPECT_EQ(panel.manager->GetScrollOffset(), c.maxOffset);
    }
}

TEST(InventoryManagerTest, CombiningAnEmptyListChangesNothing) {
    cInventoryFixture panel;
    panel.Add("rope");
    panel.Settle();
    // The rope is selected first, to show that an empty list, which has no result name to read,
    // leaves the selection alone too.
    panel.Click(0.0f, 0.0f);
    panel.manager->CombineItems({});
    panel.Frame();
    EXPECT_EQ(HeldNames(*panel.manager), (std::vector<std::string>{"rope"}));
    EXPECT_EQ(panel.manager->GetSelectedName(), "rope");
    EXPECT_EQ(ProfileInventory(panel), (std::vector<sInventoryEntry>{{"rope", 1}}));
}

TEST(InventoryManagerTest, SlotsThatOutliveTheManagerNoLongerReachIt) {
    cInventoryFixture panel;
    panel.Add("rope");
    cInventoryItem* slot = panel.manager->FindItem("rope");
    // The slots belong to the scene and stay alive, so handlers the manager had set on them or on
    // the arrow would now lead to a destroyed object.
    panel.manager.reset();
    for (const char* event : {"click", "select", "drop", "check_visible"})
        slot->FireEvent(event);
    panel.left->FireEvent("on_click");
    EXPECT_EQ(slot->GetItemName(), "rope");
}

}  // namespace
