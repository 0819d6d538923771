#include "game/minigames/CardsMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Six cards of three pairs on bare objects (no pictures, no clips): a card
// turns at once, so the rules show without waiting for animations. Ids by
// card index: 1 2 1 3 2 3.
constexpr const char* kCardsModel = R"(<scene>
    <object name="card_1" id="1"><object name="button"/></object>
    <object name="card_2" id="2"><object name="button"/></object>
    <object name="card_3" id="1"><object name="button"/></object>
    <object name="card_4" id="3"><object name="button"/></object>
    <object name="card_5" id="2"><object name="button"/></object>
    <object name="card_6" id="3"><object name="button"/></object>
    <object name="progress"/></scene>)";
constexpr const char* kCardsName = "vx_l2_2_minigame";

class CardsMinigameTest : public cMinigameFormTest<cCardsMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kCardsName, kCardsModel);
    }
    void Step() { form->Update(0.05f); }
    std::string FaceUp() const {
        std::string up;
        for (int i = 0; i < form->GetCardCount(); ++i)
            up += form->IsFound(i) ? 'F' : form->IsFaceUp(i) ? 'U' : '-';
        return up;
    }
};

TEST_F(CardsMinigameTest, ReadsTheCardsInChildOrderWithTheirIds) {
    ASSERT_EQ(form->GetCardCount(), 6);
    const int kIds[] = {1, 2, 1, 3, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(form->GetCardId(i), kIds[i]) << i;
}

TEST_F(CardsMinigameTest, PairsSettleByTheTableOfClicks) {
    // Each row: the cards clicked, whether each click turned a card, the
    // updates that follow, then the cards (F found, U face up, - down) and
    // the pairs found.
    const struct {
        std::vector<int> clicks;
        std::vector<bool> turned;
        int updates;
        const char* cards;
        int pairs;
    } kMoves[] = {
        {{0}, {true}, 1, "U-----", 0},
        {{0}, {false}, 0, "U-----", 0},            // face up already
        {{1}, {true}, 1, "UU----", 0},             // a wrong pair pauses first
        {{}, {}, 1, "------", 0},                  // then turns back
        {{0, 2}, {true, true}, 1, "F-F---", 1},    // a pair
        {{2, 0}, {false, false}, 1, "F-F---", 1},  // found cards take no click
        {{1, 3}, {true, true}, 2, "F-F---", 1},    // 2 and 3 differ
        {{1, 4, 3, 5}, {true, true, true, true}, 1, "FFFFFF", 3},
    };
    for (size_t row = 0; row < std::size(kMoves); ++row) {
        const auto& m = kMoves[row];
        for (size_t c = 0; c < m.clicks.size(); ++c)
            EXPECT_EQ(form->TurnCard(m.clicks[c]), m.turned[c]) << "row " << row << " click " << c;
        for (int u = 0; u < m.updates; ++u)
            Step();
        EXPECT_EQ(FaceUp(), m.cards) << "row " << row;
        EXPECT_EQ(form->GetPairsFound(), m.pairs) << "row " << row;
    }
    EXPECT_TRUE(form->GetTurned().empty());
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    Step();
    EXPECT_TRUE(form->IsWon());
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
}

TEST_F(CardsMinigameTest, ALaterPairSettlesFirstAndALoneCardWaitsForItsPartner) {
    for (int card : {0, 1, 3, 5, 2})
        ASSERT_TRUE(form->TurnCard(card)) << card;
    Step();
    // 3 and 5 match at once; 0 and 1 pause; 2 waits alone.
    EXPECT_EQ(form->GetTurned(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(form->GetPairsFound(), 1);
    Step();
    EXPECT_EQ(form->GetTurned(), (std::vector<int>{2}));
    EXPECT_EQ(FaceUp(), "--UF-F");
    ASSERT_TRUE(form->TurnCard(0));
    Step();
    EXPECT_EQ(form->GetPairsFound(), 2);
    EXPECT_TRUE(form->GetTurned().empty());
}

TEST_F(CardsMinigameTest, ShowingAgainKeepsThePairsFoundAndASkipWinsAsTheyLie) {
    form->TurnCard(0);
    form->TurnCard(2);
    Step();
    ASSERT_EQ(form->GetPairsFound(), 1);
    form->Show();
    EXPECT_EQ(form->GetPairsFound(), 1);
    EXPECT_EQ(FaceUp(), "F-F---");
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    form->TurnCard(1);
    form->TurnCard(4);
    Step();
    EXPECT_EQ(form->GetPairsFound(), 1) << "no pair settles after a result";
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before);
}

}  // namespace
