#include "game/minigames/SafeMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

constexpr const char* kSafeName = "l9_3_minigame_safe";

// A shortest way to exchange them: (from, to) plate moves, none of which
// ends next to an animal of the other kind.
constexpr std::pair<int, int> kSafeSolution[] = {
    {0, 1}, {4, 3}, {5, 8},  {1, 5}, {3, 2}, {6, 3},  {11, 10}, {10, 6}, {8, 9},   {5, 8},  {2, 1},
    {1, 0}, {3, 2}, {2, 1},  {6, 3}, {3, 2}, {9, 10}, {8, 9},   {7, 8},  {10, 11}, {9, 10}, {8, 9},
    {1, 5}, {2, 1}, {10, 6}, {6, 3}, {3, 4}, {9, 10}, {5, 8},   {1, 5},  {8, 7},   {10, 6}};

// Twelve plates in a row on bare objects, each with its click area and
// lamp, and the six animals; no clips, so an attack ends at once.
std::string SafeModel() {
    std::string model = "<scene>";
    for (int i = 0; i < 12; ++i) {
        const std::string nn = (i < 10 ? "0" : "") + std::to_string(i);
        model += "<object name=\"plate" + nn + "\" local=\"1 0 0  0 1 0  0 0 1  " + std::to_string(60 * i) +
                 " 0 0\"><object name=\"click" + nn + "\"/><object name=\"light" + nn + "\"/></object>";
    }
    for (const char* animal : {"cat00", "cat01", "cat02", "bird00", "bird01", "bird02"})
        model += std::string("<object name=\"") + animal + "\"/>";
    return model + "</scene>";
}

class SafeMinigameTest : public cMinigameFormTest<cSafeMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kSafeName, SafeModel());
    }
    void Settle() {
        for (int i = 0;
             i < 40 && form->GetPlayState() != eSafePhase::Idle && form->GetPlayState() != eSafePhase::Solved;
             ++i)
            form->Update(0.05f);
    }
    // C a cat, B a bird, . an empty plate.
    std::string Board() const {
        std::string board;
        for (int plate = 0; plate < cSafeBoard::kPlateCount; ++plate) {
            const int animal = form->GetBoard().GetAnimalAt(plate);
            board += animal == cSafeBoard::kNone                    ? '.'
                     : cSafeBoard::KindOf(animal) == eSafeKind::Cat ? 'C'
                                                                    : 'B';
        }
        return board;
    }
};

TEST_F(SafeMinigameTest, TheFixedLayoutIsExchangedByItsShortestWayAndWins) {
    cLogCapture log;
    EXPECT_EQ(Board(), "B...CBCB...C");
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    int move = 0;
    for (const auto& [from, to] : kSafeSolution) {
        ASSERT_TRUE(form->ClickPlate(from)) << "move " << move;
        ASSERT_EQ(form->GetSelected(), from);
        ASSERT_TRUE(form->ClickPlate(to)) << "move " << move;
        EXPECT_EQ(form->GetPlayState(), eSafePhase::Moving);
        EXPECT_FALSE(form->ClickPlate(to)) << "no press while an animal flies";
        Settle();
        ASSERT_EQ(form->GetBoard().GetAnimalAt(from), cSafeBoard::kNone)
            << "move " << move << " did not stand";
        EXPECT_EQ(form->IsWon(), move + 1 == static_cast<int>(std::size(kSafeSolution))) << "move " << move;
        ++move;
    }
    EXPECT_EQ(Board(), "C...BCBC...B");
    EXPECT_EQ(form->GetPlayState(), eSafePhase::Solved);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(SafeMinigameTest, AMoveNextToTheOtherKindIsUndoneAfterTheAttack) {
    // The bird on 0 goes to 1 and the cat on 4 to 3; then the bird on 1
    // moving to 2 lands beside the cat on 3: both attack, the bird goes back.
    ASSERT_TRUE(form->ClickPlate(0));
    ASSERT_TRUE(form->ClickPlate(1));
    Settle();
    ASSERT_TRUE(form->ClickPlate(4));
    ASSERT_TRUE(form->ClickPlate(3));
    Settle();
    ASSERT_EQ(Board(), ".B.C.BCB...C");
    ASSERT_TRUE(form->ClickPlate(1));
    ASSERT_TRUE(form->ClickPlate(2));
    for (int i = 0; i < 40 && form->GetPlayState() == eSafePhase::Moving; ++i)
        form->Update(0.05f);
    EXPECT_EQ(form->GetPlayState(), eSafePhase::Attack);
    EXPECT_EQ(Board(), "..BC.BCB...C");
    Settle();
    EXPECT_EQ(form->GetPlayState(), eSafePhase::Idle);
    EXPECT_EQ(Board(), ".B.C.BCB...C") << "the bird went back";
}

TEST_F(SafeMinigameTest, PressesThatSelectDropOrAreIgnored) {
    // Each row: the plate pressed, whether the press did something, the
    // selection after it (-1 none).
    const struct {
        int plate;
        bool taken;
        int selected;
    } kPresses[] = {
        {2, false, -1},                // empty, nothing selected
        {0, true, 0},                  // selects the bird
        {0, true, -1},                 // again: drops it
        {4, true, 4},   {0, true, 0},  // another animal takes the selection
        {9, false, 0},                 // empty but not a neighbour
        {12, false, 0},                // no such plate
    };
    for (const auto& p : kPresses) {
        EXPECT_EQ(form->ClickPlate(p.plate), p.taken) << p.plate;
        EXPECT_EQ(form->GetSelected(), p.selected) << p.plate;
    }
    EXPECT_EQ(Board(), "B...CBCB...C");
}

}  // namespace
