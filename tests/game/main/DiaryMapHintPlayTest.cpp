// The diary's first tutorial hint, as a player meets it: the keeper's diary
// read from the hall drawer opens the heroine's diary on his notes, with the
// map tab just enabled, and the hint points at that tab. Its window must
// leave every line of the journal's pages readable: it may not reach into
// the box of any title or text of the half-pages on screen, nor over the
// tabs.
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
};

TEST_F(DiaryMapHintPlayTest, TheMapTabsHintLeavesTheJournalsTextClear) {
    Click(ShapeMiddle(Object(Location(), "drawer")));
    cLocationForm* closeUp = Location()->GetSubLocations().GetOpen();
    ASSERT_NE(closeUp, nullptr) << "the drawer's close-up did not open";
    Click(ShapeMiddle(Object(closeUp, "drawer")));
    Press(ShapeMiddle(Object(closeUp, "diary")));
    ASSERT_TRUE(WaitUntil([] { return IsOverlayOpen(eOverlay::Diary); }, kInventorySettleTime))
        << "the keeper's diary did not open the heroine's";
    Wait(kInventorySettleTime);

    const GameMainForm* game = GetGameMainForm();
    auto* diary = dynamic_cast<cDiary*>(game->GetDiary());
    auto* help = dynamic_cast<cHelpManager*>(game->GetHelpManager());
    ASSERT_NE(diary, nullptr);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->IsShown()) << "the map tab's hint did not show";
    cGameObject* arrow = help->GetArrow("d");
    ASSERT_NE(arrow, nullptr);
    cGameObject* frame = arrow->GetNode().FindByPath("help_window/frame");
    ASSERT_NE(frame, nullptr);
    const cBox window = WorldBoundsOf(frame);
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

    // "Click to carry on": a click anywhere on the window dismisses the
    // hint and leaves the diary open on his notes, also where the window
    // lies over the book's leather edge, whose click closes the book.
    cGameObject* edge = diary->GetNode().FindChild("down");
    ASSERT_NE(edge, nullptr);
    const cBox leather = WorldBoundsOf(edge);
    ASSERT_TRUE(Overlap(window, leather)) << "the window no longer lies over the book's edge";
    const cVector3 onBoth(
        0.5f * (std::max(window.m_min.x, leather.m_min.x) + std::min(window.m_max.x, leather.m_max.x)),
        0.5f * (std::max(window.m_min.y, leather.m_min.y) + std::min(window.m_max.y, leather.m_max.y)), 0.0f);
    Wait(kInventorySettleTime);
    // The point in the edge's own space, where the screen mapping starts.
    cMatrix toEdge;
    ASSERT_TRUE(edge->GetTransform().GetWorldMatrix().Inverse(toEdge));
    Frame(ToScreen(edge, Vec3Transform(onBoth, toEdge)), false);
    ASSERT_TRUE(edge->HitTestOwnModel()) << "the point is not on the book's edge";
    Press(m_at);
    ASSERT_TRUE(WaitUntil([help] { return !help->IsShown(); }, kInventorySettleTime)) << "the hint stayed";
    Wait(kInventorySettleTime);
    EXPECT_TRUE(IsOverlayOpen(eOverlay::Diary)) << "the click on the hint closed the diary";
}

}  // namespace
