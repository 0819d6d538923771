/*
 * Checks that switching tabs moves the pages between their states, whether the owner switches
 * directly or a mouse press is picked through a tab, and that a book form passes its close click
 * on. The fixture builds three tabs and pages under the scene root and records each call of the
 * change handler. A simulated click goes from the pick ray through the input object's update to
 * the group's HandleInput, in that order.
 */
#include "game/screens/ScreenBookForm.h"
#include "game/screens/TabGroup.h"

#include "core/Matrix.h"
#include "engine/app/Input.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/GameForm.h"
#include "tests/engine/scene/BoxHitShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three tabs side by side (x 0, 100, 200), each with its page.
class TabGroupTest : public ::testing::Test {
public:
    void SetUp() override {
        cGameObject* root = GetObjectManager()->GetRoot();
        group = new cTabGroup("tab_control", root);
        for (int i = 0; i < 3; ++i) {
            auto* tab = new cGameObject("tab" + std::to_string(i), root);
            cMatrix local;
            local.SetTranslation(100.0f * static_cast<float>(i), 0.0f, 0.0f);
            tab->GetTransform().SetLocalMatrix(local);
            tab->GetTransform().GetCollisionRef().SetHitShape(&m_shape);
            tabs.push_back(tab);
            pages.push_back(new cGameForm("page" + std::to_string(i), root));
            group->AddTab(tab, pages.back());
        }
        group->SetChangeHandler([this](int index) { changes.push_back(index); });
        GetObjectManager()->Update(0.0f);
    }
    // The manager is the only thing deleted here; the group, tabs and pages are raw pointers into
    // its tree and must not be used afterwards.
    void TearDown() override { delete cObjectManager::Instance(); }
    // A press of the left button with the pick ray through the tab.
    void ClickTab(int index) {
        GetObjectManager()->SetPickRay(100.0f * static_cast<float>(index), 0.0f, -2000.0f, 0.0f, 0.0f,
                                       4000.0f);
        cInput* input = cInput::Get();
        input->OnMouseButton(eMouseButton::Left, true);
        // The press has to be taken in by Update before HandleInput looks at it. The second Update
        // takes in the release, so the next ClickTab starts with the button up.
        input->Update(0.01f);
        group->HandleInput();
        input->OnMouseButton(eMouseButton::Left, false);
        input->Update(0.01f);
    }

    // One box serves all three tabs. It reaches 5 units each way while the tabs stand 100 apart,
    // so a ray meets one tab at most.
    cBoxShape m_shape{cBox(cVector3(-5.0f, -5.0f, -5.0f), cVector3(5.0f, 5.0f, 5.0f))};
    cTabGroup* group = nullptr;
    std::vector<cGameObject*> tabs;
    std::vector<cGameForm*> pages;
    std::vector<int> changes;
};

TEST_F(TabGroupTest, SetActiveTabWithoutAnimationEndsThePagesStatesAtOnce) {
    group->SetActiveTab(0, false);
    EXPECT_EQ(pages[0]->GetState(), gfsWorking);
    group->SetActiveTab(2, false);
    EXPECT_EQ(pages[2]->GetState(), gfsWorking);
    EXPECT_EQ(pages[0]->GetState(), gfsNone);
    EXPECT_EQ(group->GetActiveTab(), 2);
    // The owner's own switch calls no change handler.
    EXPECT_TRUE(changes.empty());
}

TEST_F(TabGroupTest, ClicksOnTheActiveOrADisabledTabAreIgnored) {
    group->SetActiveTab(0, false);
    ClickTab(0);
    tabs[1]->GetProperties().SetEnabled(false);
    ClickTab(1);
    EXPECT_EQ(group->GetActiveTab(), 0);
    EXPECT_TRUE(changes.empty());
    ClickTab(2);
    EXPECT_EQ(group->GetActiveTab(), 2);
    // A click switches with animation, so right after it the pages are still on their way instead
    // of in gfsWorking and gfsNone.
    EXPECT_EQ(pages[2]->GetState(), gfsAppear);
    EXPECT_EQ(pages[0]->GetState(), gfsDisappear);
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST(ScreenBookFormTest, CloseCallsTheOwnersHandlerWhenThereIsOne) {
    cScreenBookForm book("extras", nullptr, "");
    EXPECT_TRUE(book.OnCloseClick(nullptr)) << "no handler: nothing happens";
    int closes = 0;
    book.SetOnClose(MakeDelegate([&closes](cGameObject* form) {
        // The count rises only for a non-null form, so 1 shows that the handler received an object
        // although OnCloseClick was given null.
        closes += form != nullptr;
        return true;
    }));
    book.OnCloseClick(nullptr);
    EXPECT_EQ(closes, 1);
}

}  // namespace
