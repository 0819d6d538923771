// The business card on the bench: the eraser rubbing the front piece under
// the pointer first, the card clean once every piece that matters is at
// alpha 0.3, the skip that lets the rest vanish by itself, and the state
// text through a save, a rebuilt card and a load.

#include "game/puzzles/BusinessCard.h"

#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Frames of rubbing that take a piece from opaque to 0.3 or below: each
// takes (1/32) / 0.3 of its opacity.
constexpr int kFramesToClean = 7;

class BusinessCardTest : public PuzzleBenchTest {
protected:
    // Pieces at x = 100 n (n from 1), each at depth z; the card itself
    // covers nothing.
    HcL4BusinessCard* MakeCard(const std::vector<std::pair<int, float>>& pieces,
                               bool decorativeLast = false) {
        auto* card = new HcL4BusinessCard("card", room);
        for (size_t i = 0; i < pieces.size(); ++i) {
            cGameObject* piece =
                AddHitSquare(card, "dirt_", 100.0f * static_cast<float>(pieces[i].first), 0.0f);
            cMatrix local;
            local.m[14] = pieces[i].second;
            piece->GetTransform().SetLocalMatrix(local);
            piece->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            if (decorativeLast && i + 1 == pieces.size())
                piece->GetProperties().SetByName("decorative", "true");
        }
        m_skip = AddHitSquare(room, "skip", 700.0f, 300.0f);
        location->UpdateWorld(true, true);
        card->OnEnter();
        return card;
    }
    void Rub(HcL4BusinessCard* card, int n, int frames) {
        for (int i = 0; i < frames; ++i)
            Frame(card, ButtonX(n), 20, true);
        Frame(card, ButtonX(n), 20, false);
    }
    static float AlphaOf(cGameObject* piece) { return piece->GetTransform().GetLocalColor().a; }
    std::string Done() { return Record().PeekVariable("card_done"); }
    std::string SavedText() { return Record().PeekVariable("__hc_l4_business_card_state"); }

    cGameObject* m_skip = nullptr;
};

TEST_F(BusinessCardTest, TheEraserRubsTheFrontPieceUnderThePointerFirst) {
    HcL4BusinessCard* card = MakeCard({{1, -1.0f}, {1, -2.0f}, {3, 0.0f}});
    ASSERT_EQ(card->GetPieces().size(), 3u);
    cGameObject* front = card->GetPieces()[0];
    cGameObject* back = card->GetPieces()[1];
    EXPECT_FLOAT_EQ(front->GetTransform().GetLocalMatrix().m[14], -2.0f);
    // Without the eraser the card is not even hovered.
    Rub(card, 1, 5);
    EXPECT_FLOAT_EQ(AlphaOf(front), 1.0f);
    inventory.selected = "(8)welding";
    Rub(card, 1, 5);
    EXPECT_FLOAT_EQ(AlphaOf(front), 1.0f);

    inventory.selected = HcL4BusinessCard::kEraserItem;
    Rub(card, 1, 5);
    EXPECT_NEAR(AlphaOf(front), 1.0f - 5.0f / 32.0f / 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(AlphaOf(back), 1.0f);
    Rub(card, 1, 6);
    EXPECT_FLOAT_EQ(AlphaOf(front), 0.0f);
    EXPECT_LT(AlphaOf(back), 1.0f) << "the front piece gone, the one behind it is next";
    EXPECT_EQ(Done(), "");
}

TEST_F(BusinessCardTest, TheCardIsCleanOnceEveryPieceThatMattersIsAtAlphaPointThree) {
    HcL4BusinessCard* card = MakeCard({{1, 0.0f}, {3, 0.0f}, {5, 0.0f}}, true);
    inventory.selected = HcL4BusinessCard::kEraserItem;
    Rub(card, 1, kFramesToClean);
    Rub(card, 3, kFramesToClean - 1);
    EXPECT_GT(AlphaOf(card->GetPieces()[1]), HcL4BusinessCard::kCleanAlpha);
    EXPECT_FALSE(card->IsDone());
    // The last frame takes the second piece to 0.3 or below; the third is
    // decorative and may stay.
    Rub(card, 3, 1);
    EXPECT_LE(AlphaOf(card->GetPieces()[1]), HcL4BusinessCard::kCleanAlpha);
    EXPECT_GT(AlphaOf(card->GetPieces()[1]), 0.0f);
    EXPECT_TRUE(card->IsDone());
    EXPECT_EQ(Done(), "true");
    EXPECT_EQ(SavedText().substr(0, 4), "i\tV:");
    // A clean card takes no more rubbing.
    const float left = AlphaOf(card->GetPieces()[0]);
    Rub(card, 1, 3);
    EXPECT_FLOAT_EQ(AlphaOf(card->GetPieces()[0]), left);
}

TEST_F(BusinessCardTest, TheSkipOnceItsProgressRanLetsTheDirtVanish) {
    HcL4BusinessCard* card = MakeCard({{1, 0.0f}, {3, 0.0f}});
    ASSERT_EQ(card->GetSkip(), m_skip);
    EXPECT_FALSE(m_skip->GetProperties().IsVisible()) << "the card hides its skip";
    // Shown by the script: its progress runs first, then it takes a click.
    m_skip->GetProperties().SetVisible(true);
    Frame(card, 10, 300, false);
    EXPECT_FALSE(m_skip->GetProperties().IsEnabled());
    EXPECT_FALSE(card->OnSkipClick(m_skip));
    Frame(card, 10, 300, false);
    EXPECT_TRUE(m_skip->GetProperties().IsEnabled());
    EXPECT_TRUE(card->OnSkipClick(m_skip));
    EXPECT_TRUE(card->IsSkipping());
    EXPECT_FALSE(m_skip->GetProperties().IsVisible());
    Wait(card, 0.4f);
    EXPECT_FLOAT_EQ(AlphaOf(card->GetPieces()[0]), 0.0f);
    EXPECT_FLOAT_EQ(AlphaOf(card->GetPieces()[1]), 0.0f);
    EXPECT_TRUE(card->IsDone());
    EXPECT_EQ(Done(), "true");
}

TEST_F(BusinessCardTest, SaveAndLoadKeepEveryPiecesOpacity) {
    HcL4BusinessCard* card = MakeCard({{1, 0.0f}, {3, 0.0f}});
    inventory.selected = HcL4BusinessCard::kEraserItem;
    Rub(card, 1, 3);
    card->SaveStateVariable();
    const std::string saved = SavedText();
    EXPECT_EQ(saved.substr(0, 4), "i\t-:");
    const float rubbed = AlphaOf(card->GetPieces()[0]);
    delete card;

    const struct {
        std::string text;
        bool done;
        bool skipping;
        float first;
    } kCases[] = {
        {saved, false, false, rubbed},
        {"i\tV:0.200000:0.100000:", true, false, 0.2f},
        {"i\tS:0.500000:0.500000:", false, true, 0.5f},
        {"i\t-:0.400000:1.000000:0.3:0.2:", false, false, 0.4f},  // more pieces than the card: ignored
        {"i\t-:", false, false, 1.0f},                            // too short: nothing read
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Record().m_variables["__hc_l4_business_card_state"] = c.text;
        HcL4BusinessCard* again = MakeCard({{1, 0.0f}, {3, 0.0f}});
        EXPECT_EQ(again->IsDone(), c.done);
        EXPECT_EQ(again->IsSkipping(), c.skipping);
        EXPECT_NEAR(AlphaOf(again->GetPieces()[0]), c.first, 1e-5f);
        if (c.skipping) {
            // The vanishing goes on after the load.
            Wait(again, 0.3f);
            EXPECT_TRUE(again->IsDone());
        }
        delete again;
        delete m_skip;
    }
}

}  // namespace
