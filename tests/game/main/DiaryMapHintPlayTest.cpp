// The diary's first tutorial hint, as a player meets it: the keeper's diary
// read from the hall drawer opens the heroine's diary on his notes, with the
// map tab just enabled, and the hint points at that tab. Its window must
// leave every line of the journal's pages readable: it may not reach into
// the box of any title or text of the half-pages on screen, nor over the
// tabs. The click that dismisses it, also where the window lies over the
// book's leather edge, leaves the book open, whichever of the drawer's
// things the player took first.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; time goes in fixed steps.

#include "engine/scene/GameObject.h"
#include "game/diary/Diary.h"
#include "game/diary/DiaryPage.h"
#include "game/screens/TabGroup.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "game/tutorial/HelpManager.h"
#include "tests/game/main/InventoryPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class DiaryMapHintPlayTest : public cInventoryPlay {
protected:
    void SetUp() override {
        m_tutorials = true;
        ASSERT_NO_FATAL_FAILURE(StartPlayAsTestPlayer("diary_map_hint_play_test"));
        ASSERT_NO_FATAL_FAILURE(StartGameAt("hall"));
    }

    static cBox WorldBoundsOf(cGameObject* object) {
        object->GetTransform().UpdateBounds();
        return object->GetTransform().GetWorldBounds();
    }
    static bool Overlap(const cBox& a, const cBox& b) {
        return a.m_min.x < b.m_max.x && b.m_min.x < a.m_max.x && a.m_min.y < b.m_max.y &&
               b.m_min.y < a.m_max.y;
    }
    static std::string Describe(const cBox& box) {
        return "(" + std::to_string(box.m_min.x) + ", " + std::to_string(box.m_min.y) + ") to (" +
               std::to_string(box.m_max.x) + ", " + std::to_string(box.m_max.y) + ")";
    }
    static cDiary* Diary() { return dynamic_cast<cDiary*>(GetGameMainForm()->GetDiary()); }
    static cHelpManager* Help() { return dynamic_cast<cHelpManager*>(GetGameMainForm()->GetHelpManager()); }
    // The hint's window: the frame of the arrow the map tab's hint uses.
    static cGameObject* HintWindow() {
        cGameObject* arrow = Help()->GetArrow("d");
        return arrow ? arrow->GetNode().FindByPath("help_window/frame") : nullptr;
    }

    // The drawer's close-up opened and its drawer slid out; with spoutFirst
    // its spout is taken; then the keeper's diary opens the heroine's, and
    // the map tab's hint shows.
    void OpenTheDiaryFromTheDrawer(bool spoutFirst) {
        Click(ShapeMiddle(Object(Location(), "drawer")));
        m_closeUp = Location()->GetSubLocations().GetOpen();
        ASSERT_NE(m_closeUp, nullptr) << "the drawer's close-up did not open";
        Click(ShapeMiddle(Object(m_closeUp, "drawer")));
        if (spoutFirst)
            ASSERT_NE(PickUp(Object(m_closeUp, "oilcan_spout"), "oilcan_spout"), nullptr);
        Press(ShapeMiddle(Object(m_closeUp, "diary")));
        ASSERT_TRUE(WaitUntil([] { return IsOverlayOpen(eOverlay::Diary); }, kInventorySettleTime))
            << "the keeper's diary did not open the heroine's";
        Wait(kInventorySettleTime);
        ASSERT_NE(Diary(), nullptr);
        ASSERT_NE(Help(), nullptr);
        ASSERT_TRUE(Help()->IsShown()) << "the map tab's hint did not show";
        ASSERT_NE(HintWindow(), nullptr);
    }

    // "Click to carry on": a click on the hint's window where it lies over
    // the book's lower leather edge, whose click closes the book, and off
    // the "no more tutorials" box, which takes its own click. The click
    // dismisses the hint (marked shown, tutorials still on) and nothing
    // else: the diary stays open and so does the close-up under it.
    void DismissTheHintOverTheLeather() {
        cGameObject* window = HintWindow();
        cGameObject* edge = Diary()->GetNode().FindChild("down");
        ASSERT_NE(edge, nullptr);
        cGameObject* skipBox = Help()->GetArrow("d")->GetNode().FindDescendant("skiptutor");
        ASSERT_NE(skipBox, nullptr);
        const cBox bounds = WorldBoundsOf(window);
        const cBox leather = WorldBoundsOf(edge);
        ASSERT_TRUE(Overlap(bounds, leather)) << "the window no longer lies over the book's edge";
        const cVector3 low(std::max(bounds.m_min.x, leather.m_min.x),
                           std::max(bounds.m_min.y, leather.m_min.y), 0.0f);
        const cVector3 high(std::min(bounds.m_max.x, leather.m_max.x),
                            std::min(bounds.m_max.y, leather.m_max.y), 0.0f);
        // The points of the common strip in the edge's own space, where the
        // screen mapping starts; the first one on both and off the box.
        cMatrix toEdge;
        ASSERT_TRUE(edge->GetTransform().GetWorldMatrix().Inverse(toEdge));
        bool found = false;
        constexpr int kSteps = 8;
        for (int i = 1; i < kSteps && !found; ++i) {
            for (int j = 1; j < kSteps && !found; ++j) {
                const cVector3 point(low.x + (high.x - low.x) * i / kSteps,
                                     low.y + (high.y - low.y) * j / kSteps, 0.0f);
                Frame(ToScreen(edge, Vec3Transform(point, toEdge)), false);
                found = edge->HitTestOwnModel() && window->HitTestOwnModel() && !skipBox->HitTestOwnModel();
            }
        }
        ASSERT_TRUE(found) << "no point of the window over the book's edge lies off the box";
        ASSERT_TRUE(Help()->IsShown());
        Press(m_at);
        cGameProfile* profile = GetScriptProfile();
        ASSERT_NE(profile, nullptr);
        EXPECT_TRUE(WaitUntil([] { return !Help()->IsShown(); }, kInventorySettleTime)) << "the hint stayed";
        EXPECT_TRUE(profile->IsHelpShown("10")) << "the hint was not dismissed";
        EXPECT_TRUE(profile->m_helpEnabled) << "the click switched tutorials off";
        Wait(kInventorySettleTime);
        EXPECT_TRUE(IsOverlayOpen(eOverlay::Diary)) << "the click on the hint closed the diary";
        EXPECT_EQ(Location()->GetSubLocations().GetOpen(), m_closeUp)
            << "the click closed the drawer's close-up";
    }

    cLocationForm* m_closeUp = nullptr;
};

TEST_F(DiaryMapHintPlayTest, TheMapTabsHintLeavesTheJournalsTextClear) {
    ASSERT_NO_FATAL_FAILURE(OpenTheDiaryFromTheDrawer(false));
    cDiary* diary = Diary();
    const cBox window = WorldBoundsOf(HintWindow());
    ASSERT_FALSE(window.IsEmpty());

    cDiaryPage* journal = diary->GetJournal();
    ASSERT_NE(journal, nullptr);
    int texts = 0;
    for (int half = 0; half < 2; ++half) {
        cFadeForm* page = journal->GetHalfPage(journal->GetSpread(), half);
        ASSERT_NE(page, nullptr) << "half-page " << half;
        for (const char* name : {"title", "text"}) {
            cGameObject* text = page->GetNode().FindChild(name);
            ASSERT_NE(text, nullptr) << name;
            const cBox box = WorldBoundsOf(text);
            ++texts;
            EXPECT_FALSE(Overlap(window, box)) << "the hint's window " << Describe(window) << " covers the "
                                               << name << " of half-page " << half << " at " << Describe(box);
        }
    }
    EXPECT_EQ(texts, 4);
    // Nor does it lie over the tabs below it: the map tab it points at is
    // the one the player clicks next.
    ASSERT_EQ(diary->GetTabs()->GetTabCount(), 3u);
    for (size_t index = 0; index < diary->GetTabs()->GetTabCount(); ++index) {
        const cBox tab = WorldBoundsOf(diary->GetTabs()->GetTab(index));
        ASSERT_FALSE(tab.IsEmpty()) << "tab " << index;
        EXPECT_FALSE(Overlap(window, tab))
            << "the hint's window " << Describe(window) << " covers tab " << index << " at " << Describe(tab);
    }

    ASSERT_NO_FATAL_FAILURE(DismissTheHintOverTheLeather());
}

// Taken first, the spout leaves the diary the drawer's last thing: the
// click that dismisses the hint must neither close the book nor, with it,
// the emptied drawer's close-up.
TEST_F(DiaryMapHintPlayTest, TheClickOnTheHintKeepsTheBookOpenAfterTheSpout) {
    ASSERT_NO_FATAL_FAILURE(OpenTheDiaryFromTheDrawer(true));
    ASSERT_NO_FATAL_FAILURE(DismissTheHintOverTheLeather());
}

}  // namespace
