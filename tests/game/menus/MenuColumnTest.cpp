// The main menu's column of buttons closes up around the hidden ones and
// opens again when they show.

#include "game/menus/MenuColumn.h"

#include "core/Matrix.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

float Height(const cGameObject* button) {
    return button->GetTransform().GetLocalMatrix().GetTranslation().y;
}

class MenuColumnTest : public ::testing::Test {
protected:
    // Four buttons 37 apart from 478 down; the first two share a slot.
    void SetUp() override {
        cGameObject* root = GetObjectManager()->GetRoot();
        const float heights[] = {478.0f, 478.0f, 441.0f, 404.0f, 367.0f};
        for (float y : heights) {
            auto* button = new cGameObject("button" + std::to_string(buttons.size()), root);
            cMatrix local;
            local.SetTranslation(260.0f, y, -14.0f);
            button->GetTransform().SetLocalMatrix(local);
            buttons.push_back(button);
        }
        // Hidden before the capture, this button stands at the same 478 as the first one.
        buttons[1]->GetProperties().SetVisible(false);
        // The null entry must be passed over and the two buttons at 478 must count once: six
        // entries give the four slots 478, 441, 404 and 367.
        column.Capture({buttons[0], nullptr, buttons[1], buttons[2], buttons[3], buttons[4]});
    }
    void TearDown() override { delete cObjectManager::Instance(); }
    // Heights come in button order, not sorted, so a comparison also shows that the buttons kept
    // their sequence.
    std::vector<float> ShownHeights() const {
        std::vector<float> heights;
        for (const cGameObject* button : buttons)
            if (button->GetProperties().IsVisible())
                heights.push_back(Height(button));
        return heights;
    }

    std::vector<cGameObject*> buttons;
    cMenuColumn column;
};

TEST_F(MenuColumnTest, AHiddenButtonGivesItsSlotToTheButtonsBelowAndTakesItBackWhenShown) {
    EXPECT_EQ(column.GetSlotCount(), 4u);
    // The result tells a change from none: false here and on the repeat at the end, where each
    // shown button already stands on its slot.
    EXPECT_FALSE(column.Arrange()) << "the model's own places have no gap";

    buttons[2]->GetProperties().SetVisible(false);
    EXPECT_TRUE(column.Arrange());
    // With the button at 441 hidden, those at 404 and 367 move up by one slot each, and the lowest
    // slot stays empty.
    EXPECT_EQ(ShownHeights(), (std::vector<float>{478.0f, 441.0f, 404.0f}));
    EXPECT_FLOAT_EQ(buttons[3]->GetTransform().GetLocalMatrix().GetTranslation().x, 260.0f);

    buttons[2]->GetProperties().SetVisible(true);
    EXPECT_TRUE(column.Arrange());
    EXPECT_EQ(ShownHeights(), (std::vector<float>{478.0f, 441.0f, 404.0f, 367.0f}));
    EXPECT_FALSE(column.Arrange());
}

TEST_F(MenuColumnTest, TheStandInTakesTheFirstSlotInsteadOfTheButtonItReplaces) {
    // One of the pair at 478 replaces the other, so four buttons still show and each lower one
    // keeps its height.
    buttons[0]->GetProperties().SetVisible(false);
    buttons[1]->GetProperties().SetVisible(true);
    column.Arrange();
    EXPECT_EQ(ShownHeights(), (std::vector<float>{478.0f, 441.0f, 404.0f, 367.0f}));
}

}  // namespace
