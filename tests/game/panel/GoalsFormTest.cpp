/*
 * Checks which lines a profile yields for the goals form and how that form fills, fades and
 * answers clicks. The first test calls the line and pose functions on a plain profile. The others
 * build a real form from a small scene written to a temporary folder; it reads the profile of the
 * fake script world, so a test changes that profile and then refills or shows the form. Fades move
 * on when a test calls Update, and clicks reach the form through Press.
 */
#include "game/panel/GoalsForm.h"

#include "engine/app/Input.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three lines, ticks beside the first two.
const char* const kGoalsModel = R"(<scene>
  <object name="text_goals_1"/><object name="tick_goals_1"/>
  <object name="text_goals_2"/><object name="tick_goals_2"/>
  <object name="text_goals_3"/>
</scene>)";

// aim_key is added twice yet gives one line, at the place of its first adding, and an aim that was
// never added cannot be completed.
TEST(GoalLinesTest, GoalsThenObjectivesUpToTheLines) {
    cGameProfile profile;
    profile.AddGoalSet("goal_light");
    profile.AddAim("aim_key");
    profile.AddAim("aim_code");
    profile.AddAim("aim_key");
    EXPECT_TRUE(profile.CompleteAim("aim_key"));
    EXPECT_FALSE(profile.CompleteAim("aim_never"));
    struct Case {
        size_t maxLines;
        std::vector<sGoalLine> lines;
        const char* pose;
    };
    // The pose number is the line count less one, but not below zero: three lines give set_2,
    // while none and one both give set_0.
    const Case kCases[] = {
        {0, {}, "set_0"},
        {1, {{"goal_light", false}}, "set_0"},
        {3, {{"goal_light", false}, {"aim_key", true}, {"aim_code", false}}, "set_2"},
        {5, {{"goal_light", false}, {"aim_key", true}, {"aim_code", false}}, "set_2"},
    };
    for (const Case& c : kCases) {
        const std::vector<sGoalLine> lines = GoalLinesOf(profile, c.maxLines);
        EXPECT_EQ(lines, c.lines) << c.maxLines;
        EXPECT_EQ(GoalsPoseName(lines.size()), c.pose) << c.maxLines;
    }
}

class GoalsFormTest : public ::testing::Test {
public:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("data/goals.rscene", kGoalsModel);
        GetResourceManager()->AddFile("data");
        form = new cGoalsForm(cGoalsForm::kObjectName, GetObjectManager()->GetRoot());
    }
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }
    // Sends press and release as two input frames and lets the form handle both; the form's own
    // Update is not called, so a fade stands still.
    void Press(eMouseButton button) {
        cInput* input = cInput::Get();
        input->OnMouseButton(button, true);
        input->Update(0.01f);
        form->HandleInput();
        input->OnMouseButton(button, false);
        input->Update(0.01f);
        form->HandleInput();
    }
    std::string LineText(size_t line) { return form->GetLine(line)->GetProperties().GetByName("text_id"); }

    cTempFolder m_folder;
    // Declared after m_folder because it takes its path, and so undone before the folder goes.
    cScopedCurrentFolder m_current{m_folder.Path()};
    cFakeScriptWorld world;
    cGoalsForm* form = nullptr;
};

TEST_F(GoalsFormTest, LinesAndTicksFollowTheProfile) {
    ASSERT_EQ(form->GetLineCount(), 3u);
    world.profile.AddAim("aim_key");
    world.profile.AddAim("aim_code");
    world.profile.CompleteAim("aim_key");
    form->FillGoals();
    EXPECT_EQ(LineText(0), "aim_key");
    EXPECT_EQ(LineText(1), "aim_code");
    EXPECT_EQ(LineText(2), "");
    EXPECT_TRUE(form->GetTick(0)->IsVisible());
    EXPECT_FALSE(form->GetTick(1)->IsVisible());
    // The model has no tick_goals_3, so the third line has no tick.
    EXPECT_EQ(form->GetTick(2), nullptr);
    EXPECT_EQ(form->GetFadeState(), cGoalsForm::kFadeIn);
    EXPECT_FLOAT_EQ(form->GetAlpha(), 0.0f);
}

TEST_F(GoalsFormTest, ClicksDuringAFadeAndTheOpeningClickAreIgnored) {
    form->Show();
    EXPECT_TRUE(form->IsShowing());
    // The fade-in runs: a right click does nothing.
    Press(eMouseButton::Right);
    EXPECT_EQ(form->GetFadeState(), cGoalsForm::kFadeIn);
    form->Update(0.3f);
    EXPECT_EQ(form->GetFadeState(), cGoalsForm::kFadeIdle);
    EXPECT_FLOAT_EQ(form->GetAlpha(), 1.0f);
    // A refresh fades in again.
    form->FillGoals();
    form->Update(0.3f);
    // The first pass after a show ignores the left button.
    form->Show();
    form->Update(0.3f);
    Press(eMouseButton::Left);
    EXPECT_EQ(form->GetFadeState(), cGoalsForm::kFadeIdle);
    Press(eMouseButton::Left);
    EXPECT_EQ(form->GetFadeState(), cGoalsForm::kFadeOut);
    form->Update(0.3f);
    EXPECT_EQ(form->GetFadeState(), cGoalsForm::kFadeIdle);
    EXPECT_FALSE(form->IsShowing());
}

}  // namespace
