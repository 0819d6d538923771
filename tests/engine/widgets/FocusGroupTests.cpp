#include "engine/app/Input.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/widgets/GameFocusGroup.h"
#include "engine/scene/ObjectManager.h"
#include "platform/input/KeyCodes.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/engine/widgets/InputScript.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

// A frame with these keys held, of dt seconds, with the mouse moved by
// (dx, dy) pixels since the last frame (screen y grows down).
struct sFocusRow {
    std::vector<int> keys;
    float dt;
    int dx;
    int dy;
    const char* expected;
};

constexpr float kFrame = 0.125f;

class FocusGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = GetObjectManager();
        manager->GetRegistry().AddObjectType<cGameFocusGroup>("focus_group");
        group = static_cast<cGameFocusGroup*>(
            manager->GetRegistry().CreateByKeyword("focus_group", "menu", manager->GetCamera()));
        group->SetEventHandler("on_set_focus", script.Log().NoteObject("focus"));
        script.SetProbe([this](cEventLog& out) {
            cGameObject* focused = group->GetFocused();
            out.Add("[" + (focused ? focused->GetName() + " " + Clip(focused) : std::string("none")) + "]");
        });
    }
    void TearDown() override { delete cObjectManager::Instance(); }

    // A child at (x, y) with a 20 x 20 box, playing its looks as timed clips.
    cGameObject* Child(const std::string& name, float x = 0.0f, float y = 0.0f) {
        auto* child = new cGameObject(name, group);
        cMatrix at;
        at.SetTranslation(x, y, 0.0f);
        child->GetTransform().SetLocalMatrix(at);
        child->GetTransform().SetLocalBounds(cBox(cVector3(-10, -10, 0), cVector3(10, 10, 0)));
        GiveClips(child, {{"normal", 1.0f}, {"focused", 1.0f}, {"pushed", 0.25f}});
        child->SetEventHandler("on_click", script.Log().NoteObject("click"));
        return child;
    }
    static std::string Clip(cGameObject* object) {
        auto* player = static_cast<cTimedClipPlayer*>(object->GetKeyframeAnimator().GetPlayer());
        return player ? player->current : std::string();
    }
    void Run(std::span<const sFocusRow> rows, const std::string& label) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].dx != 0 || rows[i].dy != 0)
                GetInput()->OnMouseMotion(rows[i].dx, rows[i].dy);
            sInputFrame frame;
            frame.keys = rows[i].keys;
            frame.dt = rows[i].dt;
            EXPECT_EQ(script.Step(frame), rows[i].expected) << label << " frame " << i;
        }
    }

    sTimedPlayerScope players;
    cObjectManager* manager = nullptr;
    cGameFocusGroup* group = nullptr;
    cInputScript script;
};

// Children: new_game, options, locked (not focusable), credits, hidden,
// disabled. Right steps forward, Left back, in child order.
class FocusStepTest : public FocusGroupTest {
protected:
    void SetUp() override {
        FocusGroupTest::SetUp();
        Child("new_game");
        Child("options");
        Child("locked")->GetProperties().SetByName("not_focused", "true");
        Child("credits");
        Child("hidden")->GetProperties().SetVisible(false);
        Child("disabled")->GetProperties().SetEnabled(false);
        group->GetProperties().SetByName("focus", "options");
        group->OnLoaded();
        script.Log().Take();
    }
};

TEST_F(FocusStepTest, KeysStepThroughFocusableChildren) {
    EXPECT_STREQ(group->GetTypeName(), "focus_group");
    EXPECT_EQ(group->GetProperties().GetByName("focus"), "options");
    const sFocusRow kRows[] = {
        {{}, kFrame, 0, 0, "[options focused]"},
        {{kDikRight}, kFrame, 0, 0, "focus:credits [credits focused]"},
        // Held: no new edge.
        {{kDikRight}, kFrame, 0, 0, "[credits focused]"},
        // Past the last focusable child without "loop": the focus stays.
        {{}, kFrame, 0, 0, "[credits focused]"},
        {{kDikRight}, kFrame, 0, 0, "[credits focused]"},
        {{}, kFrame, 0, 0, "[credits focused]"},
        {{kDikLeft}, kFrame, 0, 0, "focus:options [options focused]"},
        {{}, kFrame, 0, 0, "[options focused]"},
        {{kDikLeft}, kFrame, 0, 0, "focus:new_game [new_game focused]"},
        {{}, kFrame, 0, 0, "[new_game focused]"},
        {{kDikLeft}, kFrame, 0, 0, "[new_game focused]"},
        // Up and Down are not this group's keys.
        {{kDikDown}, kFrame, 0, 0, "[new_game focused]"},
    };
    Run(kRows, "steps");
    EXPECT_EQ(Clip(group->GetNode().FindChild("options")), "normal");
}

TEST_F(FocusStepTest, LoopWrapsToTheFirstFocusableChild) {
    group->GetProperties().SetByName("loop", "true");
    const sFocusRow kRows[] = {
        {{kDikRight}, kFrame, 0, 0, "focus:credits [credits focused]"},
        {{}, kFrame, 0, 0, "[credits focused]"},
        {{kDikRight}, kFrame, 0, 0, "focus:new_game [new_game focused]"},
        {{}, kFrame, 0, 0, "[new_game focused]"},
        {{kDikLeft}, kFrame, 0, 0, "focus:credits [credits focused]"},
    };
    Run(kRows, "loop");
}

// "vertical" makes Up and Down the keys; Enter presses the focused child,
// which plays "pushed" and goes back to "focused" when that ends.
TEST_F(FocusStepTest, VerticalKeysAndEnterPress) {
    group->GetProperties().SetByName("vertical", "true");
    EXPECT_EQ(group->GetPreviousKey(), InputCode(kInputKeyboard, kDikUp));
    const sFocusRow kRows[] = {
        {{kDikRight}, kFrame, 0, 0, "[options focused]"},
        {{kDikDown}, kFrame, 0, 0, "focus:credits [credits focused]"},
        {{kDikEnter}, kFrame, 0, 0, "click:credits [credits pushed]"},
        {{kDikEnter}, kFrame, 0, 0, "[credits focused]"},
        {{}, kFrame, 0, 0, "[credits focused]"},
        {{kDikUp}, kFrame, 0, 0, "focus:options [options focused]"},
    };
    Run(kRows, "vertical");
}

// A click that disables the child takes the focus away from it.
TEST_F(FocusStepTest, ClickThatDisablesTheChildClearsTheFocus) {
    cGameObject* options = group->GetNode().FindChild("options");
    options->SetEventHandler("on_click", MakeDelegate([](cGameObject* sender) {
                                 sender->GetProperties().SetEnabled(false);
                                 return true;
                             }));
    const sFocusRow kRows[] = {
        {{kDikEnter}, kFrame, 0, 0, "[none]"},
        {{}, kFrame, 0, 0, "[none]"},
        // With nothing focused, forward starts at the first child.
        {{kDikRight}, kFrame, 0, 0, "focus:new_game [new_game focused]"},
    };
    Run(kRows, "disabling click");
}

// Mouse motion steps like the keys, at most once per repeat delay: the
// delay must have run out (below zero) before motion steps again.
TEST_F(FocusStepTest, MouseMotionStepsOncePerDelay) {
    const sFocusRow kRows[] = {
        {{}, kFrame, -5, 0, "[options focused]"},  // delay 0: not run out yet
        {{}, kFrame, -5, 0, "focus:new_game [new_game focused]"},
        {{}, kFrame, 5, 0, "[new_game focused]"},
        {{}, kFrame, 5, 0, "[new_game focused]"},
        {{}, kFrame, 5, 0, "[new_game focused]"},
        {{}, kFrame, 5, 0, "[new_game focused]"},  // delay exactly 0
        {{}, kFrame, 5, 0, "focus:options [options focused]"},
        // Motion across the group's axis does not step.
        {{}, kFrame, 0, 9, "[options focused]"},
        {{}, kFrame, 0, 9, "[options focused]"},
        {{}, kFrame, 0, 9, "[options focused]"},
        {{}, kFrame, 0, 9, "[options focused]"},
        {{}, kFrame, 0, 9, "[options focused]"},
        // A key steps at once, whatever the delay.
        {{kDikRight}, kFrame, 0, 0, "focus:credits [credits focused]"},
        {{}, kFrame, -5, 0, "[credits focused]"},
    };
    Run(kRows, "mouse");
}

TEST_F(FocusStepTest, FocusRefusesWhatMayNotTakeIt) {
    cGameObject* options = group->GetNode().FindChild("options");
    struct sCase {
        const char* child;
        bool accepted;
    };
    const sCase kCases[] = {{"locked", false}, {"hidden", false}, {"disabled", false}, {"credits", true}};
    for (const sCase& c : kCases) {
        EXPECT_EQ(group->Focus(group->GetNode().FindChild(c.child)), c.accepted) << c.child;
        EXPECT_EQ(group->GetFocused(), c.accepted ? group->GetNode().FindChild(c.child) : options) << c.child;
    }
    // Only the group's own children.
    auto* outsider = new cGameObject("outsider", manager->GetCamera());
    EXPECT_FALSE(group->Focus(outsider));
    EXPECT_EQ(group->GetFocused(), group->GetNode().FindChild("credits"));
    // Refusing the focused child (it was disabled meanwhile) lets it go.
    cGameObject* credits = group->GetNode().FindChild("credits");
    credits->GetProperties().SetEnabled(false);
    EXPECT_FALSE(group->Focus(credits));
    EXPECT_EQ(group->GetFocused(), nullptr);
    EXPECT_EQ(Clip(credits), "normal");
    // A disabled group focuses without showing it.
    group->GetProperties().SetEnabled(false);
    EXPECT_TRUE(group->Focus(options));
    EXPECT_EQ(Clip(options), "normal");
    group->GetProperties().SetEnabled(true);
    EXPECT_EQ(Clip(options), "focused");
}

// Free control: children on a grid (y grows upwards), reached by direction
// within "max_dist" (60); the nearest straight ahead wins.
//
//   a (0, 0)     b (50, 0)          far (200, 0)
//   c (0, -50)   d (50, -50)   skip (100, -50, not focusable)
class FreeControlTest : public FocusGroupTest {
protected:
    void SetUp() override {
        FocusGroupTest::SetUp();
        Child("a", 0, 0);
        Child("b", 50, 0);
        Child("far", 200, 0);
        Child("c", 0, -50);
        Child("d", 50, -50);
        Child("skip", 100, -50)->GetProperties().SetByName("not_focused", "true");
        group->GetProperties().SetByName("free_control", "true");
        group->OnLoaded();
        UpdateWorldAll(manager->GetRoot());
        script.Log().Take();
    }
};

TEST_F(FreeControlTest, ArrowsAndMotionMoveToTheNearestChild) {
    const sFocusRow kRows[] = {
        // Nothing focused: any direction focuses the first child.
        {{kDikRight}, kFrame, 0, 0, "focus:a [a focused]"},
        {{kDikRight}, kFrame, 0, 0, "[a focused]"},
        {{}, kFrame, 0, 0, "[a focused]"},
        {{kDikRight}, kFrame, 0, 0, "focus:b [b focused]"},
        {{}, kFrame, 0, 0, "[b focused]"},
        // "far" is 150 away, beyond max_dist.
        {{kDikRight}, kFrame, 0, 0, "[b focused]"},
        {{}, kFrame, 0, 0, "[b focused]"},
        // d straight below (50) beats c (diagonal, across counts double).
        {{kDikDown}, kFrame, 0, 0, "focus:d [d focused]"},
        {{}, kFrame, 0, 0, "[d focused]"},
        // "skip" to the right is not focusable.
        {{kDikRight}, kFrame, 0, 0, "[d focused]"},
        {{}, kFrame, 0, 0, "[d focused]"},
        {{kDikLeft}, kFrame, 0, 0, "focus:c [c focused]"},
        {{}, kFrame, 0, 0, "[c focused]"},
        // Mouse motion up (screen y negative), once the delay has run out.
        {{}, kFrame, 0, -8, "[c focused]"},
        {{}, kFrame, 0, -8, "[c focused]"},
        {{}, kFrame, 0, -8, "[c focused]"},
        {{}, kFrame, 0, -8, "focus:a [a focused]"},
        // Up from the top row: nothing up there, nothing to the left either.
        {{kDikUp}, kFrame, 0, 0, "[a focused]"},
    };
    Run(kRows, "free");
}

TEST_F(FreeControlTest, UpFallsBackToTheLeft) {
    // From d, nothing lies above within reach once b cannot take the focus;
    // c to the left is taken instead.
    group->GetNode().FindChild("b")->GetProperties().SetByName("not_focused", "true");
    ASSERT_TRUE(group->Focus(group->GetNode().FindChild("d")));
    script.Log().Take();
    const sFocusRow kRows[] = {
        {{kDikUp}, kFrame, 0, 0, "focus:c [c focused]"},
    };
    Run(kRows, "fallback");
}

}  // namespace
