// The dialog manager driven frame by frame: the click guard and the click
// areas, a press on the game panel, the skip button's kept phrases, requests
// while hidden, single remarks, and the three ways to stop. Windows are made
// without models; a test adds their "click" areas and says which of them the
// mouse is over.

#include "game/conversation/DialogManager.h"

#include "game/conversation/DialogShadowForm.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/RoleSlot.h"
#include "tests/game/conversation/DialogFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class cTestDialogManager : public cDialogManager {
public:
    explicit cTestDialogManager(cGameObject* parent) : cDialogManager(parent, false) {}
    std::set<const cGameObject*> hovered;

protected:
    bool IsMouseOverArea(cGameObject* area) const override { return hovered.count(area) != 0; }
};

class DialogManagerTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        manager = new cTestDialogManager(nullptr);
        GetObjectManager()->Update(0.0f);
        manager->Show();
        Frame();
    }
    // A topic of the dialog "study" with one phrase per speaker given.
    void AddTopic(const std::string& topic, const std::vector<std::string>& speakers) {
        DialogTopic& entry = manager->GetTable().GetTopic("study", topic);
        entry.m_scripted = true;
        for (const std::string& speaker : speakers)
            entry.m_phrases.push_back(DialogPhrase{speaker, u"line", "", "", "", ""});
    }
    void Frame(float dt = 0.05f) {
        manager->Update(dt);
        UpdateWorldAll(manager);
    }
    void Press() {
        SetButton(true);
        manager->HandleInput();
    }
    void Release() { SetButton(false); }
    // Frames until the first phrase shows and the click guard has passed.
    void ReachFirstPhrase() {
        for (int i = 0; i < 10 && (manager->IsStarting() || !manager->GetCurrentWindow()); ++i)
            Frame();
        ASSERT_NE(manager->GetCurrentWindow(), nullptr);
        Frame(0.25f);
    }

    cTestDialogManager* manager = nullptr;
};

TEST_F(DialogManagerTest, AClickOverAnyVisibleAreaContinuesAndTheGuardHoldsTheFirstClicks) {
    AddTopic("talk", {"keeper", "keeper", "keeper"});
    manager->StartDialog("study", "talk");
    // The window the conversation made.
    cGameForm* keeper = manager->GetSpeakerWindow("keeper");
    auto* left = new cGameObject("click", keeper);
    auto* right = new cGameObject("click", keeper);
    auto* lookalike = new cGameObject("click_box", keeper);
    manager->SetClickAnywhere(false);
    ReachFirstPhrase();
    ASSERT_EQ(manager->GetQueuedCount(), 2u);

    struct sCase {
        const cGameObject* over;
        bool continues;
        const char* why;
    };
    const sCase kCases[] = {
        {nullptr, false, "a click over no area is ignored without click-anywhere"},
        {lookalike, false, "a name that only begins with \"click\" is no click area"},
        {left, true, "the left area alone is under the mouse"},
        {right, true, "the right area alone is under the mouse"},
    };
    for (const sCase& c : kCases) {
        const size_t queued = manager->GetQueuedCount();
        manager->hovered.clear();
        if (c.over)
            manager->hovered.insert(c.over);
        Press();
        Release();
        Frame();
        EXPECT_EQ(manager->GetQueuedCount(), c.continues ? queued - 1 : queued) << c.why;
        // The next phrase came: its first clicks fall within the guard.
        if (c.continues) {
            Press();
            Release();
            Frame(0.01f);
            EXPECT_EQ(manager->GetQueuedCount(), queued - 1) << "a click within 0.2 s of a phrase step";
            Frame(0.25f);
        }
    }
}

// The game panel stays at hand during a conversation: a press on it is the
// panel's and takes no line away, wherever else a click anywhere goes on.
TEST_F(DialogManagerTest, AClickAnywhereGoesOnButNotAPressOnTheGamePanel) {
    struct cPanel : cGamePanelLink {
        bool over = false;
        bool IsMouseOverPanel() override { return over; }
    } panel;
    cInstalledRole<cGamePanelLink> installed(&panel);
    AddTopic("talk", {"keeper", "keeper", "keeper"});
    manager->StartDialog("study", "talk");
    manager->SetClickAnywhere(true);
    ReachFirstPhrase();

    struct sCase {
        bool overPanel;
        bool continues;
    };
    const sCase kCases[] = {{true, false}, {false, true}};
    for (const sCase& c : kCases) {
        const size_t queued = manager->GetQueuedCount();
        panel.over = c.overPanel;
        Press();
        Release();
        Frame();
        EXPECT_EQ(manager->GetQueuedCount(), c.continues ? queued - 1 : queued)
            << (c.overPanel ? "a press on the panel" : "a press beside it");
        // Past the click guard of a new phrase.
        Frame(0.25f);
    }
}

TEST_F(DialogManagerTest, SkipKeepsTheLastPhrasesAsAsked) {
    struct sCase {
        int keep;
        int queuedAtSkip;
        size_t queuedAfter;
        int keepAfter;
    };
    // keep 2 with five queued drops three; with exactly two drops none; with
    // one does nothing; 0 drops all.
    const sCase kCases[] = {{2, 5, 2, 0}, {2, 2, 2, 0}, {2, 1, 1, 2}, {0, 4, 0, 0}};
    int index = 0;
    for (const sCase& c : kCases) {
        const std::string topic = "skip" + std::to_string(index++);
        AddTopic(topic, std::vector<std::string>(c.queuedAtSkip + 1, "keeper"));
        manager->StartDialog("study", topic);
        manager->SetSkipKeep(c.keep);
        ReachFirstPhrase();
        ASSERT_EQ(manager->GetQueuedCount(), static_cast<size_t>(c.queuedAtSkip)) << topic;
        manager->Skip();
        EXPECT_EQ(manager->GetQueuedCount(), c.queuedAfter) << topic;
        EXPECT_EQ(manager->GetSkipKeep(), c.keepAfter) << topic;
        manager->Abort();
    }
}

TEST_F(DialogManagerTest, EndDialogLeavesNothingPendingSoTheNextRequestStarts) {
    AddTopic("long", {"keeper", "heroine", "keeper", "heroine"});
    AddTopic("next", {"keeper"});
    manager->StartDialog("study", "long");
    ReachFirstPhrase();
    ASSERT_TRUE(manager->HasPendingDialog());
    manager->EndDialog();
    EXPECT_FALSE(manager->HasPendingDialog()) << "the queue of the ended dialog must go with it";
    EXPECT_TRUE(manager->GetCurrentTopic().empty());
    EXPECT_TRUE(manager->GetShadow()->IsSkipLocked()) << "the shadow form closed";

    manager->StartDialog("study", "next");
    EXPECT_EQ(manager->GetCurrentTopic(), "next");
    EXPECT_TRUE(manager->IsActive()) << "a one-phrase topic is a single remark";
}

TEST_F(DialogManagerTest, TheStopsClearWhatTheyPromise) {
    struct sCase {
        void (cDialogManager::*stop)();
        bool queueKept;
        const char* name;
    };
    const sCase kCases[] = {{&cDialogManager::Abort, false, "Abort"},
                            {&cDialogManager::EndDialog, false, "EndDialog"},
                            {&cDialogManager::Reset, false, "Reset"}};
    for (const sCase& c : kCases) {
        AddTopic("stop", {"keeper", "cat", "keeper"});
        manager->StartDialog("study", "stop");
        ReachFirstPhrase();
        EXPECT_FALSE(manager->IsActive()) << c.name << ": three phrases are no single remark";
        (manager->*c.stop)();
        EXPECT_TRUE(manager->GetCurrentTopic().empty()) << c.name;
        EXPECT_FALSE(manager->IsActive()) << c.name;
        EXPECT_EQ(manager->GetQueuedCount() != 0, c.queueKept) << c.name;
        manager->Abort();
    }
}

// A location switch while the heroine's remark moves in or shows: nothing
// of it comes back in the next place, and the next remark runs as usual.
TEST_F(DialogManagerTest, ALocationSwitchTakesTheRemarkAwayForGood) {
    AddTopic("remark", {"heroine"});
    AddTopic("next", {"heroine"});
    struct sCase {
        bool shown;  // the remark's phrase is on screen (else it moves in)
        const char* name;
    };
    const sCase kCases[] = {{false, "moving in"}, {true, "on screen"}};
    for (const sCase& c : kCases) {
        manager->StartDialog("study", "remark");
        cGameForm* heroine = manager->GetSpeakerWindow("heroine");
        if (c.shown)
            ReachFirstPhrase();
        manager->Reset();
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_EQ(manager->GetQueuedCount(), 0u) << c.name;
        EXPECT_EQ(manager->GetCurrentWindow(), nullptr) << c.name << ": the phrase came back";
        EXPECT_FALSE(heroine->IsVisible()) << c.name;
        // The heroine's line may stand on the shadow form's panel.
        EXPECT_TRUE(manager->GetShadow()->IsSkipLocked()) << c.name << ": the remark's box stayed";
        EXPECT_FALSE(manager->HasPendingDialog()) << c.name;

        manager->StartDialog("study", "next");
        ReachFirstPhrase();
        EXPECT_EQ(manager->GetCurrentTopic(), "next") << c.name;
        Press();
        Release();
        for (int i = 0; i < 40 && manager->HasPendingDialog(); ++i)
            Frame();
        EXPECT_FALSE(manager->HasPendingDialog()) << c.name << ": a click does not close the next remark";
    }
}

TEST_F(DialogManagerTest, ARequestWhileHiddenWaitsForTheNextShowAndTheLastOneWins) {
    AddTopic("first", {"keeper"});
    AddTopic("second", {"keeper", "heroine"});
    manager->GetProperties().SetVisible(false);
    manager->StartDialog("study", "first");
    manager->StartDialog("study", "second");
    EXPECT_TRUE(manager->GetCurrentTopic().empty());
    EXPECT_FALSE(manager->HasPendingDialog());
    manager->Show();
    EXPECT_EQ(manager->GetCurrentTopic(), "second");
    EXPECT_EQ(manager->GetQueuedCount(), 2u);
}

TEST_F(DialogManagerTest, TheHeroineNeverGetsTheSkipButtonOrTheMark) {
    AddTopic("remark", {"heroine", "heroine"});
    manager->StartDialog("study", "remark");
    ReachFirstPhrase();
    EXPECT_TRUE(manager->IsHeroineSpeaking());
    DialogShadowForm* shadow = manager->GetShadow();
    ASSERT_NE(shadow->GetSkipButton(), nullptr);
    EXPECT_FALSE(shadow->GetSkipButton()->IsVisible());
    EXPECT_FALSE(shadow->GetClickToContinue()->IsVisible());
    EXPECT_EQ(shadow->GetMode(), 0) << "heroine lines use the small panel without the back layer";
}

TEST_F(DialogManagerTest, AChangedSpeakerSharesTheOtherWindow) {
    AddTopic("shared", {"keeper", "cat"});
    manager->MapSpeaker("cat", "keeper");
    manager->StartDialog("study", "shared");
    ReachFirstPhrase();
    cGameForm* keeper = manager->GetCurrentWindow();
    manager->Continue();
    Frame();
    EXPECT_EQ(manager->GetCurrentWindow(), keeper);
    EXPECT_EQ(keeper->GetName(), "keeper");
}

}  // namespace
