/*
 * Drives a box of draggable things through presses, drags and frame updates, without real pointer
 * input, and checks what the form reports back. The scene comes from a string, and a new form is
 * built on it before a test body runs. A press either starts a drag, which lasts until a release,
 * or starts the collection of a goal, which needs updates to run its fade. Results are read from
 * the form's lists and from local positions, where x and y show the drag and z shows the stacking
 * order.
 */
#include "game/minigames/BoxMinigame.h"

#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/game/logic/OpenDiary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kBoxName = "minigame_2_3_box";

// A box of six things on bare objects: "shell" (z 50), "key" (goal, z 40,
// with a nested movable "tag" at z 5), "spool" (z 30), "ring" (goal, z 20),
// "button" (z 10) and "leaf" (not movable); the box "mg_game_box" first
// when asked for.
std::string BoxModel(bool withBox) {
    std::string model = "<scene>";
    if (withBox)
        model += R"(<object name="mg_game_box" local="1 0 0  0 1 0  0 0 1  0 0 100"/>)";
    // The first nine numbers of a local matrix are its rows and the last three its position, so
    // the spool is scaled by 2 and lies at (50, 50, 30). The tests below compute with these
    // positions.
    model +=
        R"(<object name="shell" drag="true" local="1 0 0  0 1 0  0 0 1  -100 0 50"/>)"
        R"(<object name="key" drag="true" goal="true" sound="key_found" local="1 0 0  0 1 0  0 0 1  0 0 40">)"
        R"(<object name="tag" drag="true" local="1 0 0  0 1 0  0 0 1  10 0 5"/></object>)"
        R"(<object name="spool" drag="true" local="2 0 0  0 2 0  0 0 1  50 50 30"/>)"
        R"(<object name="ring" drag="true" goal="true" local="1 0 0  0 1 0  0 0 1  100 0 20"/>)"
        R"(<object name="button" drag="true" local="1 0 0  0 1 0  0 0 1  0 -80 10"/>)"
        R"(<object name="leaf" drag="false" local="1 0 0  0 1 0  0 0 1  0 0 60"/>)";
    return model + "</scene>";
}

class BoxMinigameTest : public cMinigameFormTest<cBoxMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kBoxName, BoxModel(true));
    }
    // Searches at any depth, so the tag inside the key is found too. The name is looked up again
    // on each call, which keeps it valid after MakeForm has built another form.
    cGameObject* Thing(const std::string& name) const { return form->GetNode().FindDescendant(name); }
    cVector3 Position(const std::string& name) const { return LocalAt(Thing(name)); }
    // The position is relative to the parent: the tag reads z 5 although its parent, the key, lies
    // at z 40. The object must exist, since a null one would be dereferenced.
    static cVector3 LocalAt(const cGameObject* object) {
        return object->GetTransform().GetLocalMatrix().GetTranslation();
    }
    std::string Order() const {
        std::string order;
        for (const cGameObject* object : form->GetMovable())
            order += (order.empty() ? "" : " ") + object->GetName();
        return order;
    }
    // Runs whole frames of 0.05 seconds until their sum reaches the given time, so other lengths
    // are rounded up: 0.12 gives three updates.
    void Play(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            form->Update(0.05f);
    }
};

TEST_F(BoxMinigameTest, UnderTheDiaryADraggedThingIsLetGo) {
    ASSERT_TRUE(form->Press(Thing("spool"), cVector3(40.0f, 45.0f, 0.0f)));
    ASSERT_EQ(form->GetDragged(), Thing("spool"));
    // Stays in scope to the end of the test, so the diary is still open when HandleInput runs.
    const cOpenDiary diary;
    form->HandleInput();
    EXPECT_EQ(form->GetDragged(), nullptr);
}

TEST_F(BoxMinigameTest, BindsTheMovablesBackToFrontAndTheGoalsAmongThem) {
    // The nested tag lies deepest in front: sorted by its own local z.
    EXPECT_EQ(Order(), "shell key spool ring button tag");
    ASSERT_EQ(form->GetGoals().size(), 2u);
    EXPECT_EQ(form->GetGoals()[0]->GetName(), "key");
    EXPECT_EQ(form->GetGoals()[1]->GetName(), "ring");
    EXPECT_EQ(form->GetFoundEffect(), nullptr) << "no found effect model in this folder";
}

TEST_F(BoxMinigameTest, AThingTakenComesToTheFrontAndTheOthersStepBackThroughTheSameDepths) {
    ASSERT_TRUE(form->Press(Thing("spool"), cVector3(40.0f, 45.0f, 0.0f)));
    EXPECT_EQ(form->GetDragged(), Thing("spool"));
    EXPECT_EQ(Order(), "shell key ring button tag spool");
    // The spool takes the front depth; each one in front of it takes the
    // depth of the one before.
    EXPECT_EQ(Position("spool").z, 5.0f);
    // The depths 30, 20, 10, 5 are handed round among the spool and the three things in front of
    // it, so no new depth appears. The shell lies behind the spool and keeps its 50.
    EXPECT_EQ(Position("ring").z, 30.0f);
    EXPECT_EQ(Position("button").z, 20.0f);
    EXPECT_EQ(Position("tag").z, 10.0f);
    EXPECT_EQ(Position("shell").z, 50.0f);

    // Dragged with the grab offset kept, its turn and scale kept, its depth
    // unchanged; without bounds the box limits nothing.
    form->DragTo(cVector3(-2000.0f, 3000.0f, 0.0f));
    // The spool at (50, 50) was grabbed at (40, 45), an offset of (10, 5), so the pointer at
    // (-2000, 3000) puts it at (-1990, 3005).
    EXPECT_EQ(Position("spool"), cVector3(-1990.0f, 3005.0f, 5.0f));
    EXPECT_EQ(Thing("spool")->GetTransform().GetLocalMatrix().GetRow(0), cVector3(2.0f, 0.0f, 0.0f));
    form->Release();
    // Nothing is held now, so this pointer move must leave the spool alone.
    form->DragTo(cVector3());
    EXPECT_EQ(Position("spool").x, -1990.0f) << "released where it was";
    EXPECT_FALSE(form->Press(Thing("leaf"), {})) << "not movable";
    EXPECT_FALSE(form->Press(nullptr, {}));
}

TEST_F(BoxMinigameTest, ADraggedThingStaysInsideTheBoxAndOneLargerThanItLinesUpWithItsMaxSides) {
    // The box spans -200..200 x -150..150; the shell is 40 wide, the spool
    // (twice scaled) 80, the button 500.
    Thing("mg_game_box")->GetTransform().SetLocalBounds(cBox({-200, -150, -1}, {200, 150, 1}));
    Thing("shell")->GetTransform().SetLocalBounds(cBox({-20, -20, 0}, {20, 20, 0}));
    Thing("spool")->GetTransform().SetLocalBounds(cBox({-20, -20, 0}, {20, 20, 0}));
    Thing("button")->GetTransform().SetLocalBounds(cBox({-250, -10, 0}, {250, 10, 0}));
    // The bounds were set directly on the transforms, so the world data is brought up to date
    // before a drag depends on it.
    UpdateWorldAll(form);
    // The limit is the box side less half the thing's size: 200 - 20 = 180 for the shell, 200 - 40
    // = 160 for the spool. The button is wider than the box, so its right side meets the box's at
    // 200 - 250 = -50, while its y still fits and stays 0.
    const struct {
        const char* thing;
        cVector3 pointer;
        cVector3 expected;
    } kDrags[] = {
        {"shell", {0, 0, 0}, {0, 0, 0}},         {"shell", {-500, 0, 0}, {-180, 0, 0}},
        {"shell", {500, 400, 0}, {180, 130, 0}}, {"spool", {190, -190, 0}, {160, -110, 0}},
        {"button", {0, 0, 0}, {-50, 0, 0}},
    };
    for (const auto& d : kDrags) {
        // Pressing a thing at its own position makes the grab offset zero, so the expected values
        // follow from the pointer alone. It is read anew per row because earlier rows have moved
        // the shell.
        const cVector3 start = Position(d.thing);
        ASSERT_TRUE(form->Press(Thing(d.thing), start)) << d.thing;
        form->DragTo(d.pointer);
        // Depth is left out, as taking a thing changes its z.
        EXPECT_EQ(Position(d.thing).x, d.expected.x) << d.thing;
        EXPECT_EQ(Position(d.thing).y, d.expected.y) << d.thing;
        form->Release();
    }
}

TEST_F(BoxMinigameTest, EachGoalFadesOnItsOwnTrackLeavesTheGameAndTheLastEndsItQuietly) {
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    ASSERT_TRUE(form->Press(Thing("key"), {}));
    EXPECT_EQ(form->GetDragged(), nullptr) << "a goal is collected, not taken";
    EXPECT_TRUE(form->IsBeingCollected(Thing("key")));
    Play(0.5f);
    // The second goal's collection starts while the first still fades.
    ASSERT_TRUE(form->Press(Thing("ring"), {}));
    // A goal leaves this list when its collection starts, not when its fade ends.
    EXPECT_TRUE(form->GetGoals().empty());
    EXPECT_FALSE(form->Press(Thing("ring"), {})) << "a fading goal takes no click";
    Play(0.3f);
    EXPECT_TRUE(form->GetResult().empty()) << "no end while a goal fades";
    // The key has now had about 2 seconds and the ring 1.5, counted from their own presses.
    Play(1.2f);
    // Both faded out all the way, and neither takes clicks any more.
    for (const char* goal : {"key", "ring"}) {
        EXPECT_EQ(Thing(goal)->GetTransform().GetLocalColor().a, 0.0f) << goal;
        EXPECT_FALSE(form->IsBeingCollected(Thing(goal))) << goal;
    }
    // The tag stays in the list although its parent, the key, has been collected.
    EXPECT_EQ(Order(), "shell spool button tag");
    EXPECT_FALSE(form->Press(Thing("key"), {}));
    Play(0.1f);
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before) << "a quiet end";
}

TEST_F(BoxMinigameTest, WhileAGoalFadesTheDraggedThingWaitsAndShowingAgainDropsIt) {
    ASSERT_TRUE(form->Press(Thing("ring"), {}));
    // A running collection does not stop a thing from being taken; it only holds back its
    // movement.
    ASSERT_TRUE(form->Press(Thing("shell"), LocalAt(Thing("shell"))));
    form->DragTo(cVector3(300.0f, 300.0f, 0.0f));
    EXPECT_EQ(Position("shell").x, -100.0f) << "moved during the collection";
    // The extra 0.1 seconds puts the end of the fade clearly behind, whatever the rounding of the
    // frame sum.
    Play(cBoxMinigame::kCollectSeconds + 0.1f);
    form->DragTo(cVector3(300.0f, 300.0f, 0.0f));
    // The shell was held all along, so it moves again without a second press.
    EXPECT_EQ(Position("shell").x, 300.0f);
    form->Show();
    EXPECT_EQ(form->GetDragged(), nullptr);
}

TEST_F(BoxMinigameTest, ASkipWinsThroughTheBaseAndABoxWithoutGoalsNeverEndsByItself) {
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    // A new form replaces the skipped one, so its result starts empty. Having no goals from the
    // start must not count as having collected the last one.
    MakeForm(kBoxName, R"(<scene><object name="shell" drag="true"/></scene>)");
    Play(0.5f);
    EXPECT_TRUE(form->GetResult().empty());
}

}  // namespace
