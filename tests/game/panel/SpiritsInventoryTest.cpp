// The spirits inventory: silhouettes taking slots of "spirits_panel", finds
// adding one unit to the slot and their count to the location's spirits
// list, the restore from that list, and a panel without "spirits_panel".

#include "game/panel/SpiritsInventory.h"

#include "engine/app/Input.h"
#include "game/panel/InventoryHost.h"
#include "game/panel/InventoryItem.h"
#include "tests/game/logic/VaultLocation.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A panel form "game_panel" whose "spirits_panel" holds four slots (the
// last one nested one level deeper), and the vault location whose record
// keeps the spirits list.
class SpiritsInventoryTest : public VaultLocationTest, public cInventoryHost {
protected:
    // The base fixture can stop on a fatal assertion, which ends only its own SetUp, so the
    // failure is checked here before the panel is hung under a root that may not exist.
    void SetUp() override {
        VaultLocationTest::SetUp();
        if (HasFatalFailure())
            return;
        // Called for the input instance itself, the one TearDown deletes through Instance().
        cInput::Get();
        panel = new cGameObject("game_panel", GetObjectManager()->GetRoot());
    }
    // The order matters: the manager holds this fixture as its host and works on items under the
    // panel, so it goes before the panel; the base fixture, whose root the panel hangs from, is
    // torn down last.
    void TearDown() override {
        manager.reset();
        delete panel;
        delete cInput::Instance();
        VaultLocationTest::TearDown();
    }

    // Run this before MakeManager: activation looks the strip up and gathers its slots, so a strip
    // built afterwards needs a new manager.
    void BuildSpiritsPanel() {
        auto* spirits = new cGameObject(SpiritsInventoryManager::kPanelName, panel);
        auto* row = new cGameObject("row", spirits);
        // Slots 0 to 2 are direct children of the strip and slot 3 sits under "row", so finding
        // all four takes a search through every level.
        for (int i = 0; i < 4; ++i)
            slots.push_back(new cInventoryItem("inventory_" + std::to_string(i), i < 3 ? spirits : row));
    }
    // A second call replaces the manager: the new one is constructed first, the old one is
    // destroyed by the assignment, and only then is the new one activated.
    void MakeManager() {
        manager = std::make_unique<SpiritsInventoryManager>(*this, location);
        manager->Activate();
    }
    // Style "shadow" makes a silhouette, an empty style a find, and a negative count takes units
    // away.
    void Add(const std::string& name, int count, const std::string& style = "", bool fly = false) {
        cInventoryItemInfo info;
        info.name = name;
        info.count = count;
        info.style = style;
        info.fly = fly;
        manager->AddItem(info);
    }
    // Answers 0 for a name that is not listed, so a 0 does not tell a missing entry from a stored
    // zero.
    int ListCount(const std::string& name) {
        for (const sSpiritCount& spirit : Record().m_spirits)
            if (spirit.m_name == name)
                return spirit.m_count;
        return 0;
    }
    // The manager steps last, after the items under the panel have been updated in the same frame.
    void Frame(float dt = 0.1f) {
        panel->Update(dt);
        UpdateWorldAll(panel);
        manager->Update(dt);
    }

    cGameObject& GetInventoryForm() override { return *panel; }
    cCursorManager* GetInventoryCursor() override { return nullptr; }
    // Keeps the effect's name only; the position is dropped.
    void PlayEffectAt(const std::string& effect, const cVector3&) override { effects.push_back(effect); }

    cGameObject* panel = nullptr;
    std::vector<cInventoryItem*> slots;
    std::unique_ptr<SpiritsInventoryManager> manager;
    std::vector<std::string> effects;
};

TEST_F(SpiritsInventoryTest, ASilhouetteTakesTheNextSlotDisabledAndCannotBeSelected) {
    BuildSpiritsPanel();
    MakeManager();
    ASSERT_EQ(manager->GetSlots().size(), 4u);
    // The nested slot clips against the strip itself, not against "row", its direct parent.
    EXPECT_EQ(slots[3]->GetClipFrame(), panel->GetNode().FindChild("spirits_panel"));

    // Flight is asked for on purpose, to show that a silhouette ignores it.
    Add("owl", 1, "shadow", true);
    ASSERT_EQ(manager->GetHeldItems().size(), 1u);
    cInventoryItem* owl = manager->GetHeldItems()[0];
    EXPECT_EQ(owl->GetItemName(), "owl");
    EXPECT_EQ(owl->GetCount(), 1);
    EXPECT_FALSE(owl->IsEnabled());
    EXPECT_FALSE(owl->IsFlying());
    EXPECT_TRUE(owl->IsInsideWindow());
    EXPECT_FALSE(manager->CanSelect(owl));
    // The slot counts 1, yet a silhouette alone does not count as having the item, although the
    // list below already records it.
    EXPECT_FALSE(manager->HasItem("owl", 1));
    EXPECT_EQ(ListCount("owl"), 1);
    EXPECT_TRUE(Record().m_spiritsEnabled);
    // A silhouette never flies, so no effect plays.
    EXPECT_TRUE(effects.empty());
}

TEST_F(SpiritsInventoryTest, AFindAddsAtMostOneUnitToTheSlotAndItsCountToTheList) {
    struct Case {
        int count;
        int slotCount;
        int listCount;
        bool enabled;
    };
    // Each case starts from a silhouette worth 1 in both places. A find of 3 gives 1 + 1 = 2 in
    // the slot but 1 + 3 = 4 in the list; a find of 0 changes neither and leaves the slot
    // disabled.
    const Case cases[] = {
        {1, 2, 2, true},
        {3, 2, 4, true},
        {0, 1, 1, false},
    };
    BuildSpiritsPanel();
    MakeManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Restoring from an emptied list clears the strip, so the cases can share one manager
        // without adding up.
        Record().m_spirits.clear();
        manager->RestoreFromProfile();
        Add("owl", 1, "shadow");
        Add("owl", c.count);
        ASSERT_EQ(manager->GetHeldItems().size(), 1u);
        cInventoryItem* owl = manager->GetHeldItems()[0];
        EXPECT_EQ(owl->GetCount(), c.slotCount);
        EXPECT_EQ(ListCount("owl"), c.listCount);
        EXPECT_EQ(owl->IsEnabled(), c.enabled);
        EXPECT_EQ(manager->CanSelect(owl), c.enabled);
        EXPECT_EQ(manager->HasItem("owl", 1), c.enabled);
    }
}

TEST_F(SpiritsInventoryTest, AFlyingFindCannotBeSelectedUntilItHasLanded) {
    BuildSpiritsPanel();
    MakeManager();
    Add("owl", 1, "shadow");
    Add("owl", 1, "", true);
    cInventoryItem* owl = manager->GetHeldItems()[0];
    EXPECT_EQ(effects, (std::vector<std::string>{"fly_effect"}));
    ASSERT_TRUE(owl->IsFlying());
    EXPECT_EQ(manager->GetLandingItems().size(), 1u);
    manager->SelectItem(owl);
    EXPECT_EQ(manager->GetSelectedItem(), nullptr);

    // At most 100 frames of 0.1 s, so a flight that never ends fails the test instead of hanging
    // it.
    for (int i = 0; i < 100 && owl->IsFlying(); ++i)
        Frame();
    Frame();
    EXPECT_TRUE(manager->GetLandingItems().empty());
    manager->SelectItem(owl);
    EXPECT_EQ(manager->GetSelectedItem(), owl);
    EXPECT_EQ(manager->GetSelectedName(), "owl");
}

TEST_F(SpiritsInventoryTest, TakingEveryUnitEmptiesTheSlotAndTheList) {
    BuildSpiritsPanel();
    MakeManager();
    Add("owl", 1, "shadow");
    Add("owl", 1);
    // Silhouette and find made 2 in both places. Taking one unit frees the slot at once, while the
    // list only drops to 1.
    Add("owl", -1);
    EXPECT_TRUE(manager->GetHeldItems().empty());
    EXPECT_EQ(ListCount("owl"), 1);
    // No slot holds the owl any more, so this removal works on the list alone.
    manager->RemoveItem("owl", 1);
    EXPECT_EQ(ListCount("owl"), 0);
}

TEST_F(SpiritsInventoryTest, RestoringRebuildsTheStripWithTheStoredCounts) {
    BuildSpiritsPanel();
    MakeManager();
    Record().m_spiritsEnabled = true;
    // A count far beyond any scene's is taken in one step, and logged once.
    Record().m_spirits = {{"owl", 3}, {"fox", 1}, {"moth", 200000}};
    // Capturing starts after the manager is made, so only the restore's own lines are counted.
    cLogCapture log;
    manager->RestoreFromProfile();

    ASSERT_EQ(manager->GetHeldItems().size(), 3u);
    EXPECT_EQ(manager->GetHeldItems()[0]->GetItemName(), "owl");
    // A restore puts the full stored count in the slot, unlike a live find, which adds at most one
    // unit.
    EXPECT_EQ(manager->GetHeldItems()[0]->GetCount(), 3);
    EXPECT_EQ(manager->GetHeldItems()[1]->GetItemName(), "fox");
    EXPECT_EQ(manager->GetHeldItems()[1]->GetCount(), 1);
    // Restoring must not count the spirits into the list again: the owl stays 3, not 6.
    EXPECT_EQ(ListCount("owl"), 3);
    EXPECT_EQ(ListCount("fox"), 1);
    EXPECT_EQ(manager->GetHeldItems()[2]->GetCount(), 200000);
    EXPECT_EQ(ListCount("moth"), 200000);
    int restoreLines = 0;
    for (const std::string& line : log.Lines())
        restoreLines +=
            line.find("Adding item to SpiritsHOG while loading from profile:") != std::string::npos;
    // One line for each spirit, not for each of the 200004 units.
    EXPECT_EQ(restoreLines, 3);
}

// A list longer than the panel has slots (a panel of another build), or a
// panel without the spirits strip: what the strip cannot show stays in the
// list as it was stored, in its place.
TEST_F(SpiritsInventoryTest, SpiritsWithoutAFreeSlotStayInTheListAsStored) {
    const std::vector<sSpiritCount> stored = {{"owl", 3}, {"fox", 1}, {"moth", 2}, {"bat", 1}, {"newt", 4}};
    // The pass without the strip has to come first, because both passes share one panel and the
    // strip stays once built.
    for (const bool withPanel : {false, true}) {
        SCOPED_TRACE(withPanel ? "four slots" : "no spirits panel");
        if (withPanel)
            BuildSpiritsPanel();
        MakeManager();
        Record().m_spiritsEnabled = true;
        Record().m_spirits = stored;
        cLogCapture log;
        manager->RestoreFromProfile();
        EXPECT_EQ(manager->GetHeldItems().size(), withPanel ? 4u : 0u);
        ASSERT_EQ(Record().m_spirits.size(), stored.size());
        // Compared index by index, so a changed order fails as well as a lost entry.
        for (size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(Record().m_spirits[i].m_name, stored[i].m_name);
            EXPECT_EQ(Record().m_spirits[i].m_count, stored[i].m_count) << stored[i].m_name;
        }
        // With four slots only "newt" is left over; without the strip all five are.
        EXPECT_EQ(log.CountLines("kept in the list, not shown"), withPanel ? 1 : 5);
    }
}

TEST_F(SpiritsInventoryTest, WithoutTheSpiritsPanelNothingIsAddedAndAnErrorIsLogged) {
    // Capturing has to start before MakeManager, since the missing strip is reported during
    // activation.
    cLogCapture log;
    MakeManager();
    EXPECT_TRUE(log.Contains("\"spirits_panel\" object NOT FOUND in game_panel."));
    EXPECT_GE(log.ErrorCount(), 1);
    EXPECT_TRUE(manager->IsBound());
    EXPECT_TRUE(manager->GetSlots().empty());

    Add("owl", 1, "shadow");
    Add("owl", 1);
    EXPECT_TRUE(manager->GetHeldItems().empty());
    // A new spirit that finds no slot is not listed either, whereas a restore keeps the entries it
    // cannot show.
    EXPECT_TRUE(Record().m_spirits.empty());
    // Even a wanted count of 0 is refused when no slot holds the name.
    EXPECT_FALSE(manager->HasItem("owl", 0));
}

}  // namespace
