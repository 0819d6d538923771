// Every mini-game this build plays, built without its model: it says what
// its board lacks, takes input and updates without a win, and the player can
// still skip it (never counted as won).

#include "engine/scene/ObjectManager.h"
#include "game/minigames/HardcodeForm.h"
#include "game/minigames/MinigameFactory.h"
#include "game/state/GameStatistics.h"
#include "tests/game/logic/VaultLocation.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kPlayedMinigames[] = {
    "l2_2_minigame_balerine",
    "l2_2_minigame_bell",
    "l9_3_minigame_safe",
    "l4_1_phone_minigame",
    "vx_l2_2_minigame",
    "vx_l1_2_minigame",
    "l10_4_minigame_blazon",
    "vx_l1_3_minigame_maze",
    "vx_l1_5_minigame",
    "vx_l2_1_bridge_minigame",
    "l3_1_gate",
    "l4_4_evolution",
    "l7_2_minigame_pirates",
    "minigame_2_3_box",
    "l1_1_minigame",
    "vx_l3_1_minigame",
    "l4_5_horse_race",
    "l5_3_ball",
    "l7_5_minigame_house",
};

using EmptyBoardMinigamesTest = VaultLocationTest;

TEST_F(EmptyBoardMinigamesTest, EachSaysWhatItsBoardLacksNeverWinsAndCanStillBeSkipped) {
    for (const char* name : kPlayedMinigames) {
        cLogCapture log;
        std::unique_ptr<cHardcodeForm> form(
            GetMinigameFactory()->CreateByName(name, GetObjectManager()->GetRoot()));
        ASSERT_NE(form, nullptr) << name;
        // The form's own line about the missing model, and the game's about
        // what its board lacks.
        EXPECT_GE(log.CountLines(std::string("mini-game ") + name + ":"), 2) << name;
        form->Show();
        for (int i = 0; i < 20; ++i) {
            form->HandleInput();
            form->Update(0.05f);
        }
        EXPECT_TRUE(form->GetResult().empty()) << name << ": an empty board counted as solved";
        const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
        form->Skip();
        // The pirates' skip ends them the way their first stack would.
        const bool pirates = std::string(name) == "l7_2_minigame_pirates";
        EXPECT_EQ(form->GetResult(), pirates ? "1" : cHardcodeForm::kWinResult) << name;
        EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before) << name;
    }
}

}  // namespace
