/*
 * Checks how the diary shares the game with a running mini-game, which tab it opens on and when it
 * publishes its role. Showing the diary disables the mini-game; closing it starts a countdown of
 * input passes that enables the mini-game again, and reaching the closed state ends that wait
 * early. The tests drive input passes and object manager updates by hand, because the countdown
 * depends on the former and attaching to a parent on the latter.
 */
#include "game/diary/Diary.h"

#include "engine/app/Input.h"
#include "engine/scene/ObjectManager.h"
#include "game/screens/TabGroup.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/RoleSlot.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A diary without its model (three pages, no tab objects) over a stand-in
// for a running mini-game.
class DiaryTest : public ::testing::Test {
public:
    void SetUp() override {
        minigame = new cGameObject("minigame", GetObjectManager()->GetRoot());
        SetActiveMinigame(minigame);
        diary = new cDiary(cDiary::kObjectName, nullptr);
    }
    // The active mini-game is cleared before the object manager goes, since the mini-game hangs
    // from its root. The diary was made without a parent, so it is deleted by hand.
    void TearDown() override {
        SetActiveMinigame(nullptr);
        delete diary;
        delete cObjectManager::Instance();
    }
    void InputPass() {
        cInput::Get()->Update(0.01f);
        diary->HandleInput();
    }

    cFakeScriptWorld world;
    cGameObject* minigame = nullptr;
    cDiary* diary = nullptr;
};

TEST_F(DiaryTest, ARunningMinigameWaitsTwoInputPassesAfterTheDiaryCloses) {
    diary->Show();
    EXPECT_FALSE(minigame->IsEnabled());
    EXPECT_TRUE(world.profile.m_diaryOpen);
    EXPECT_EQ(world.Peek("global.diary_was_opened"), "true");
    diary->Close();
    EXPECT_FALSE(world.profile.m_diaryOpen);
    // Closing only arms the countdown. The first pass, which may still carry the closing click,
    // leaves the mini-game disabled, and the second enables it.
    EXPECT_EQ(diary->GetResumeCountdown(), cDiary::kResumeInputPasses);
    InputPass();
    EXPECT_FALSE(minigame->IsEnabled()) << "the click that closed the diary reached the game";
    InputPass();
    EXPECT_TRUE(minigame->IsEnabled());
}

TEST_F(DiaryTest, AHiddenDiaryStillGivesTheMinigameBack) {
    diary->Show();
    diary->Close();
    // No input pass reaches a diary that has finished closing.
    diary->SelectState(gfsClosed);
    EXPECT_TRUE(minigame->IsEnabled());
    EXPECT_EQ(diary->GetResumeCountdown(), 0);
}

TEST_F(DiaryTest, AStoredTabPastTheTabsOpensTheJournal) {
    world.profile.GetVariable(cDiary::kLastTabVariable) = "7";
    diary->Show();
    // Without the model's tab objects the group has no tabs; the stored
    // number must not index past them.
    EXPECT_EQ(diary->GetTabs()->GetActiveTab(), 0);
    diary->SaveLastTab(2);
    EXPECT_EQ(world.Peek(cDiary::kLastTabVariable), "2");
}

TEST_F(DiaryTest, ADiaryPublishesItsRoleOnceAttachedAndNotWhenDeletedBefore) {
    auto* screen = new cGameObject("screen", GetObjectManager()->GetRoot());
    delete new cDiary(cDiary::kObjectName, screen);
    GetObjectManager()->Update(0.0f);
    EXPECT_FALSE(HasRole<cDiaryRole>()) << "a deleted diary left its attach queued";
    auto* attached = new cDiary(cDiary::kObjectName, screen);
    EXPECT_FALSE(HasRole<cDiaryRole>()) << "published before its attach";
    GetObjectManager()->Update(0.0f);
    EXPECT_EQ(attached->GetParent(), screen);
    // The cast gives the address of the role part inside the diary, which is what the role lookup
    // returns.
    EXPECT_EQ(&GetRole<cDiaryRole>(), static_cast<cDiaryRole*>(attached));
    delete attached;
    EXPECT_FALSE(HasRole<cDiaryRole>());
}

}  // namespace
