// The dialog shadow form: its skip button drops the phrases the dialog
// manager does not keep and then stays locked for the conversation, and its
// click-to-continue waits until the form has faded in and works only in
// the large-panel mode; closing it fades it out only when it is on screen;
// the mouse over a button it shows is the conversation's.

#include "game/conversation/DialogShadowForm.h"

#include "engine/scene/GameObjectLoad.h"
#include "game/conversation/DialogManager.h"
#include "game/logic/RoleSlot.h"
#include "tests/game/conversation/DialogFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Installed in the role the dialog manager normally fills, so a test can count how often the form
// asks for the conversation to go on, without any dialog running.
class cCountingDialogs : public cDialogRole {
public:
    void Continue() override { ++continues; }
    void Skip() override { ++skips; }
    int continues = 0;
    int skips = 0;
};

// Both mouse questions, the exact one and the one by bounds, are answered from the same set. A
// test thus decides what lies under the mouse by naming objects, and neither positions nor sizes
// in the small model matter.
class cTestShadowForm : public DialogShadowForm {
public:
    cTestShadowForm() : DialogShadowForm(kModel, nullptr) {}
    std::set<const cGameObject*> hovered;

protected:
    bool IsMouseOver(cGameObject* object) override { return hovered.count(object) != 0; }
    bool IsMouseOverBounds(cGameObject* object) override { return hovered.count(object) != 0; }
};

class DialogShadowFormTest : public DialogFixture {
protected:
    // Loads the model before the form is attached, then runs one object manager update of zero
    // length so that the queued attach is carried out without any fade time passing. The caller
    // gets a plain pointer and does not delete it.
    cTestShadowForm* MakeShadow() {
        auto* shadow = new cTestShadowForm();
        cResourceRef<cSceneResource> model(DialogShadowForm::kModel);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a pointer. The test goes on after a failure here, hence the same
        // condition again before the node is used.
        EXPECT_TRUE(model && model->GetRootNode());
        if (model && model->GetRootNode())
            LoadObjectFromNode(*shadow, *model->GetRootNode());
        GetObjectManager()->QueueAttach(shadow, GetObjectManager()->GetRoot(), cDelegateHandle());
        GetObjectManager()->Update(0.0f);
        return shadow;
    }
    // The form has to see the button while it is down, so HandleInput runs between the two input
    // frames. Letting go afterwards makes the next call a new press and not a button still held.
    static void Press(DialogShadowForm* shadow) {
        SetButton(true);
        shadow->HandleInput();
        SetButton(false);
    }
};

TEST_F(DialogShadowFormTest, ClickToContinueWaitsForTheFadeInAndTheLargePanel) {
    cCountingDialogs dialogs;
    cInstalledRole<cDialogRole> installed(&dialogs);
    cTestShadowForm* shadow = MakeShadow();
    shadow->SetMode(cDialogRole::kShadowModeClickToContinue);
    shadow->Show();
    shadow->ShowClickToContinue(true);
    ASSERT_EQ(shadow->GetState(), gfsAppear);
    Press(shadow);
    EXPECT_EQ(dialogs.continues, 0) << "the press that started the conversation while fading in";

    // A quarter of a second is enough to finish the fade-in, which the state check confirms before
    // presses are expected to count.
    shadow->Update(0.25f);
    ASSERT_EQ(shadow->GetState(), gfsWorking);
    // With the mouse over both at once, the skip button takes precedence. The press must also
    // leave the mark in force, since the next one, over nothing, is the one that continues.
    shadow->hovered.insert(shadow->GetSkipButton());
    shadow->hovered.insert(shadow->GetClickToContinue());
    Press(shadow);
    EXPECT_EQ(dialogs.continues, 0) << "a press on the skip button is the skip button's";
    shadow->hovered.clear();
    Press(shadow);
    EXPECT_EQ(dialogs.continues, 1) << "a press anywhere else continues";
    EXPECT_FALSE(shadow->GetClickToContinue()->IsVisible()) << "the mark goes until the next phrase";
    EXPECT_FALSE(shadow->GetClickToContinue()->GetParent()->IsVisible()) << "and its plate with it";
    Press(shadow);
    EXPECT_EQ(dialogs.continues, 1) << "the mark is disabled: no second continue";

    // Tried in both orders: here the mode is set before the mark is asked for, and a press must
    // still not continue; further down the mark is asked for first, and setting the mode has to
    // hide it.
    shadow->SetMode(cDialogRole::kShadowModeBack);
    shadow->ShowClickToContinue(true);
    Press(shadow);
    EXPECT_EQ(dialogs.continues, 1) << "the small-panel modes leave clicks to the dialog manager";
    shadow->ShowClickToContinue(true);
    shadow->SetMode(cDialogRole::kShadowModeBack);
    EXPECT_FALSE(shadow->GetClickToContinue()->IsVisible()) << "setting a small-panel mode hides the mark";
    EXPECT_FALSE(shadow->GetClickToContinue()->GetParent()->IsVisible())
        << "the mark's plate in its holder goes with it";
}

TEST_F(DialogShadowFormTest, OnlyItsPanelAndButtonsOnScreenHoldTheMouse) {
    cTestShadowForm* shadow = MakeShadow();
    shadow->SetMode(cDialogRole::kShadowModeClickToContinue);
    shadow->Show();
    shadow->Update(0.25f);
    ASSERT_EQ(shadow->GetState(), gfsWorking);
    shadow->ShowSkip(true);
    shadow->ShowClickToContinue(true);
    UpdateWorldAll(shadow);  // what is shown in the tree, as each frame works it out
    cGameObject* panel = shadow->GetNode().FindDescendant("large_panel");
    ASSERT_NE(panel, nullptr);
    cGameObject* back = shadow->GetNode().FindChild("back");
    ASSERT_NE(back, nullptr);
    shadow->hovered = {back};
    EXPECT_FALSE(shadow->IsMouseOverConversation()) << "the layer over the whole scene is no part to click";
    // The panel is probed through its text child, so a hit on something inside the panel has to
    // count as a hit on the panel.
    for (cGameObject* part :
         {shadow->GetSkipButton(), shadow->GetClickToContinue(), panel->GetNode().FindChild("text")}) {
        ASSERT_NE(part, nullptr);
        shadow->hovered = {part};
        EXPECT_TRUE(shadow->IsMouseOverConversation()) << part->GetName() << " under the mouse";
    }
    shadow->ShowSkip(false);
    shadow->ShowClickToContinue(false);
    shadow->HidePanels();
    // Visibility in the tree is worked out by this pass, so it must follow the hiding calls. The
    // loop below then puts the mouse over the same parts as before, leaving their being hidden as
    // the only reason for a different answer.
    UpdateWorldAll(shadow);
    for (cGameObject* part :
         {shadow->GetSkipButton(), shadow->GetClickToContinue(), panel->GetNode().FindChild("text")}) {
        shadow->hovered = {part};
        EXPECT_FALSE(shadow->IsMouseOverConversation()) << "hidden, " << part->GetName() << " holds nothing";
    }
    shadow->ShowClickToContinue(true);
    UpdateWorldAll(shadow);
    shadow->Close();
    EXPECT_FALSE(shadow->IsMouseOverConversation()) << "nor does one fading out with its form";
}

// Reset is called twice on the same manager, and only the shadow's state differs. Never shown, it
// counts as closed at once; fully faded in, it enters gfsDisappear and is still there right after
// the call, because fading out takes further updates.
TEST_F(DialogShadowFormTest, OnlyAShadowOnScreenFadesOutWhenClosed) {
    auto* manager = new cDialogManager(nullptr, false);
    GetObjectManager()->Update(0.0f);
    manager->Show();
    DialogShadowForm* shadow = manager->GetShadow();
    ASSERT_NE(shadow, nullptr);
    manager->Reset();  // what a location switch does
    EXPECT_FALSE(shadow->IsOpen()) << "a shadow never shown does not fade out over the switch";

    shadow->Show();
    shadow->Update(0.25f);
    ASSERT_EQ(shadow->GetState(), gfsWorking);
    manager->Reset();
    EXPECT_EQ(shadow->GetState(), gfsDisappear) << "a shadow on screen fades out";
}

TEST_F(DialogShadowFormTest, SkipKeepsTheLastPhrasesAndThenStaysLocked) {
    auto* manager = new cDialogManager(nullptr, false);
    GetObjectManager()->Update(0.0f);
    manager->Show();
    // The skip button reaches the manager through this role, so it has to be installed before the
    // button's event is fired.
    cInstalledRole<cDialogRole> installed(manager);
    DialogTopic& topic = manager->GetTable().GetTopic("study", "talk");
    for (int i = 0; i < 5; ++i)
        topic.m_phrases.push_back(DialogPhrase{"keeper", u"line", "", "", "", ""});
    manager->StartDialog("study", "talk");
    manager->SetSkipKeep(2);
    // Starting takes some frames before the first phrase gets its window. The limit of five keeps
    // a conversation that never starts from hanging the test; the count below then fails instead.
    // One of the five phrases is on screen by then, which leaves four queued.
    for (int i = 0; i < 5 && !manager->GetCurrentWindow(); ++i)
        manager->Update(0.05f);
    ASSERT_EQ(manager->GetQueuedCount(), 4u);
    DialogShadowForm* shadow = manager->GetShadow();
    ASSERT_NE(shadow, nullptr);
    cGameObject* skip = shadow->GetSkipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(skip->IsVisible()) << "offered with the first phrase";

    // Firing the event directly bypasses mouse position and button state, so only the button's own
    // handler is tested. It drops 4 - 2 = 2 phrases and uses up the keep count, which goes back to
    // 0.
    skip->FireEvent("on_mouse_down");
    EXPECT_EQ(manager->GetQueuedCount(), 2u) << "four queued, two kept";
    EXPECT_EQ(manager->GetSkipKeep(), 0);
    // The button is hidden by an animation, so the form needs an update before its holder is seen
    // to disappear.
    shadow->Update(0.05f);
    EXPECT_FALSE(skip->GetParent()->IsVisible()) << "hidden once \"hide_skip\" has played";
    EXPECT_FALSE(skip->IsEnabled());
    shadow->ShowSkip(true);
    EXPECT_FALSE(skip->IsVisible()) << "locked for the rest of the conversation";

    // ShowSkip alone had no effect while the lock was on; after ResetSkip the same call works
    // again.
    shadow->ResetSkip();
    shadow->ShowSkip(true);
    EXPECT_TRUE(skip->IsVisible()) << "a new conversation offers it again";
}

}  // namespace
