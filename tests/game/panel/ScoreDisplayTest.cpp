// The score display: the total follows the played profile's score, a rise
// shows "+ n", the first score read shows none, and without a profile
// nothing changes.

#include "game/panel/ScoreDisplay.h"

#include "engine/scene/GameObject.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"
#include "tests/game/script/PlayedProfileHost.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The panel's menu branch with the two texts the display writes.
class ScoreDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* menu = new cGameObject("panel_menu", &panel);
        increase = new cGameObject("score_add", menu);
        auto* window = new cGameObject("window_points", menu);
        total = new cGameObject("text_points", window);
        display.Bind(panel);
    }
    void TearDown() override {
        GetGameStatistics()->SetHost(nullptr);
        GetGameStatistics()->GetData() = cStatisticsBlock();
    }

    std::string IncreaseText() { return increase->GetProperties().GetByName("text"); }
    std::string TotalText() { return total->GetProperties().GetByName("text"); }

    cGameObject panel{"game_panel", nullptr};
    cGameObject* increase = nullptr;
    cGameObject* total = nullptr;
    cScoreDisplay display;
};

TEST_F(ScoreDisplayTest, ARiseShowsTheDifferenceAndTheFirstScoreNone) {
    ASSERT_EQ(display.GetIncreaseObject(), increase);
    ASSERT_EQ(display.GetTotalObject(), total);
    display.ShowScore(100);
    EXPECT_EQ(TotalText(), "100");
    EXPECT_EQ(IncreaseText(), "");
    display.ShowScore(150);
    EXPECT_EQ(TotalText(), "150");
    EXPECT_EQ(IncreaseText(), "+ 50");
    // A fall changes the total only.
    display.ShowScore(120);
    EXPECT_EQ(TotalText(), "120");
    EXPECT_EQ(IncreaseText(), "+ 50");
}

TEST_F(ScoreDisplayTest, TheScoreComesFromTheCurrentProfilesStatistics) {
    cFakeScriptWorld world;
    cPlayedProfileHost host;
    GetGameStatistics()->SetHost(&host);
    const auto morphing = static_cast<size_t>(eStatCounter::MorphingFound);
    // Without a profile the service counts in a block of its own, which is
    // nobody's score: nothing is shown.
    world.hasProfile = false;
    GetGameStatistics()->GetData().m_counters[morphing] = 5;
    display.Update();
    EXPECT_EQ(display.GetLastScore(), cScoreDisplay::kNoScore);
    EXPECT_EQ(TotalText(), "");

    world.hasProfile = true;
    cStatisticsBlock& played = world.profile.GetStatistics();
    ASSERT_EQ(&GetGameStatistics()->GetData(), &played) << "the service works on the played profile's block";
    played.m_counters[morphing] = 2;
    display.Update();
    EXPECT_EQ(TotalText(), "2000");
    EXPECT_EQ(IncreaseText(), "");
    played.m_counters[morphing] = 3;
    display.Update();
    EXPECT_EQ(TotalText(), "3000");
    EXPECT_EQ(IncreaseText(), "+ 1000");
}

TEST(ScoreDisplayUnboundTest, APanelWithoutTheTextsLeavesTheDisplayIdle) {
    cGameObject panel("game_panel", nullptr);
    new cGameObject("panel_menu", &panel);
    cScoreDisplay display;
    display.Bind(panel);
    display.ShowScore(100);
    EXPECT_EQ(display.GetLastScore(), cScoreDisplay::kNoScore);
}

}  // namespace
