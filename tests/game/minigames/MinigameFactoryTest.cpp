/*
 * Checks that the mini-game factory ties together a registered name, its index and the form it
 * makes. One test walks the whole name list and then checks the class behind the names in a table;
 * the other passes names and indexes that must give nothing. Each form belongs to a unique_ptr
 * inside the test body, so it is gone before the fixture deletes the object manager.
 */
#include "game/minigames/MinigameFactory.h"

#include "engine/scene/ObjectManager.h"
#include "game/minigames/BallerinaMinigame.h"
#include "game/minigames/BallsMinigame.h"
#include "game/minigames/BellsMinigame.h"
#include "game/minigames/BlazonMinigame.h"
#include "game/minigames/BoxMinigame.h"
#include "game/minigames/BridgeMinigame.h"
#include "game/minigames/CardsMinigame.h"
#include "game/minigames/TornPaperMinigame.h"
#include "game/minigames/ColoringMinigame.h"
#include "game/minigames/DominoMinigame.h"
#include "game/minigames/EvolutionMinigame.h"
#include "game/minigames/GateMinigame.h"
#include "game/minigames/HorseRaceMinigame.h"
#include "game/minigames/HouseMinigame.h"
#include "game/minigames/MazeMinigame.h"
#include "game/minigames/PhoneDialMinigame.h"
#include "game/minigames/PiratesMinigame.h"
#include "game/minigames/SafeMinigame.h"
#include "game/minigames/ZipperMinigame.h"
#include "game/state/GameStatistics.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Each instance is a plain function of one signature, so a table can hold one per class. A null
// form gives false, so a name that makes nothing fails its row without a crash.
template <class Form>
bool IsMinigameOfClass(cHardcodeForm* form) {
    return dynamic_cast<Form*>(form) != nullptr;
}

class MinigameFactoryTest : public ::testing::Test {
protected:
    // Instance() keeps the last manager made even after it is gone.
    void TearDown() override {
        // This runs while the fake world is still alive, since fixture members are destroyed after
        // TearDown.
        if (cObjectManager::IsCreated())
            delete cObjectManager::Instance();
    }

    cFakeScriptWorld world;
};

TEST_F(MinigameFactoryTest, EveryRegisteredNameMakesItsOwnFormAtItsIndex) {
    const cMinigameFactory& factory = *GetMinigameFactory();
    const auto& names = cMinigameFactory::GetNames();
    // front() and back() need a non-empty list, so a wrong size stops the test here.
    ASSERT_EQ(names.size(), static_cast<size_t>(cMinigameFactory::kMinigameCount));
    EXPECT_EQ(names.front(), "l1_1_minigame");
    EXPECT_EQ(names.back(), "vx_l3_1_minigame");
    for (size_t i = 0; i < names.size(); ++i) {
        // A position in the list is the factory's index. A name listed twice would fail here, as
        // one lookup cannot return both positions.
        EXPECT_EQ(factory.FindIndex(names[i]), static_cast<int>(i)) << names[i];
        std::unique_ptr<cHardcodeForm> form(factory.CreateByName(names[i], nullptr));
        ASSERT_NE(form, nullptr) << names[i];
        EXPECT_EQ(form->GetName(), names[i]);
    }
    // The loop above compares only names, so a form of the wrong class would pass it; these rows
    // pin the class as well.
    const struct {
        const char* name;
        bool (*isItsClass)(cHardcodeForm*);
    } kBuilt[] = {
        {"l2_2_minigame_balerine", &IsMinigameOfClass<cBallerinaMinigame>},
        {"l2_2_minigame_bell", &IsMinigameOfClass<cBellsMinigame>},
        {"l9_3_minigame_safe", &IsMinigameOfClass<cSafeMinigame>},
        {"l4_1_phone_minigame", &IsMinigameOfClass<cPhoneDialMinigame>},
        {"l3_1_gate", &IsMinigameOfClass<cGateMinigame>},
        {"l4_4_evolution", &IsMinigameOfClass<cEvolutionMinigame>},
        {"l7_2_minigame_pirates", &IsMinigameOfClass<cPiratesMinigame>},
        {"vx_l2_2_minigame", &IsMinigameOfClass<cCardsMinigame>},
        {"vx_l1_2_minigame", &IsMinigameOfClass<cZipperMinigame>},
        {"l10_4_minigame_blazon", &IsMinigameOfClass<cBlazonMinigame>},
        {"vx_l1_3_minigame_maze", &IsMinigameOfClass<cMazeMinigame>},
        {"l4_5_horse_race", &IsMinigameOfClass<cHorseRaceMinigame>},
        {"l5_3_ball", &IsMinigameOfClass<cBallsMinigame>},
        {"l7_5_minigame_house", &IsMinigameOfClass<cHouseMinigame>},
        {"vx_l1_5_minigame", &IsMinigameOfClass<cDominoMinigame>},
        {"vx_l2_1_bridge_minigame", &IsMinigameOfClass<cBridgeMinigame>},
        {"l1_1_minigame", &IsMinigameOfClass<cTornPaperMinigame>},
        {"minigame_2_3_box", &IsMinigameOfClass<cBoxMinigame>},
        {"vx_l3_1_minigame", &IsMinigameOfClass<cColoringMinigame>},
    };
    for (const auto& built : kBuilt) {
        std::unique_ptr<cHardcodeForm> form(factory.CreateByName(built.name, nullptr));
        EXPECT_TRUE(built.isItsClass(form.get())) << built.name;
    }
}

TEST_F(MinigameFactoryTest, UnknownNamesAndIndexesMakeNothing) {
    const cMinigameFactory& factory = *GetMinigameFactory();
    // Lookup is exact: a capital first letter or a trailing space is enough to miss.
    for (const char* name : {"L1_1_minigame", "l1_1_minigame ", "", "no_such_minigame"}) {
        EXPECT_EQ(factory.FindIndex(name), -1) << '"' << name << '"';
        EXPECT_EQ(factory.CreateByName(name, nullptr), nullptr) << '"' << name << '"';
    }
    // The count itself is one past the last index. The name is a registered one, so the null
    // result must come from the index.
    for (int index : {-1, cMinigameFactory::kMinigameCount, 100})
        EXPECT_EQ(factory.Create(index, "l1_1_minigame", nullptr), nullptr) << index;
}

}  // namespace
