#include "game/minigames/EvolutionMinigame.h"

#include "engine/scene/GameObject.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kEvolutionName = "l4_4_evolution";
// The positions 1 to 7 on the board: 1 to 5 in a row, 6 above between 2
// and 4, 7 below 3.
constexpr float kEvolutionPoints[7][2] = {{-300, -60}, {-150, -60}, {0, -60}, {150, -60},
                                          {300, -60},  {0, 110},    {0, -220}};
// A shortest solution: the figure (from 1), from and to positions (from 1).
constexpr int kEvolutionMoves[][3] = {{2, 2, 6}, {4, 3, 2}, {3, 4, 3}, {3, 3, 7}, {5, 5, 4}, {5, 4, 3},
                                      {2, 6, 4}, {4, 2, 6}, {1, 1, 2}, {2, 4, 5}, {4, 6, 4}, {1, 2, 6},
                                      {5, 3, 2}, {5, 2, 1}, {4, 4, 3}, {4, 3, 2}, {2, 5, 4}, {2, 4, 3},
                                      {1, 6, 4}, {1, 4, 5}, {2, 3, 4}, {3, 7, 3}};

// The board on bare objects: the positions, the wheel (moved a little, so
// its space differs from the board's) with the five figures, and the path
// object without paths (the figures then keep to the straight tracks).
std::string EvolutionModel(int figures) {
    std::string model = "<scene><object name=\"animation\"/>";
    for (int p = 0; p < 7; ++p)
        model += "<object name=\"position_" + std::to_string(p + 1) + "\" local=\"1 0 0  0 1 0  0 0 1  " +
                 std::to_string(kEvolutionPoints[p][0]) + " " + std::to_string(kEvolutionPoints[p][1]) +
                 " -100\"/>";
    model += "<object name=\"wheel\" local=\"1 0 0  0 1 0  0 0 1  5 10 -100\">";
    for (int f = 1; f <= figures; ++f)
        model += "<object name=\"figure_" + std::to_string(f) + "\"/>";
    return model + "</object></scene>";
}

class EvolutionMinigameTest : public cMinigameFormTest<cEvolutionMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kEvolutionName, EvolutionModel(5));
    }
    static cVector3 Point(int position) {
        return {kEvolutionPoints[position - 1][0], kEvolutionPoints[position - 1][1], 0.0f};
    }
    // The pointer takes the figure on its position and goes towards the
    // position `to` in ten steps, up to the share `reach` of the way; then
    // lets go.
    void Drag(int figure, int from, int to, float reach = 1.0f) {
        ASSERT_TRUE(form->GrabFigure(figure - 1, Point(from)));
        for (int step = 1; step <= 10; ++step) {
            const float share = reach * static_cast<float>(step) / 10.0f;
            form->MovePointer(Point(from) + (Point(to) - Point(from)) * share);
            form->Update(0.02f);
        }
        ASSERT_TRUE(form->ReleaseFigure());
    }
    void Settle() {
        for (int i = 0; i < 40 && form->IsAnySliding(); ++i)
            form->Update(0.05f);
        ASSERT_FALSE(form->IsAnySliding());
    }
    // The figures (from 1) on positions 1 to 7, "." for none.
    std::string Board() const {
        std::string board;
        for (int p = 0; p < form->GetPositionCount(); ++p)
            board += form->GetFigureAt(p) < 0 ? '.' : static_cast<char>('1' + form->GetFigureAt(p));
        return board;
    }
    void ExpectFigureOn(int figure, int position) const {
        const cVector3 at = form->GetFigurePoint(figure - 1);
        EXPECT_NEAR(at.x, Point(position).x, 0.01f) << "figure " << figure;
        EXPECT_NEAR(at.y, Point(position).y, 0.01f) << "figure " << figure;
    }
};

TEST_F(EvolutionMinigameTest, TheFiguresDraggedAlongTheTracksEndInReverseOrderAndWin) {
    cLogCapture log;
    EXPECT_EQ(Board(), "12435..");
    ExpectFigureOn(4, 3);
    EXPECT_FLOAT_EQ(form->GetFigureObject(0)->GetTransform().GetLocalMatrix().m[14], 0.0f)
        << "placed in the wheel's space";
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);

    const int last = static_cast<int>(std::size(kEvolutionMoves)) - 1;
    for (int i = 0; i < last; ++i) {
        const auto& m = kEvolutionMoves[i];
        ASSERT_EQ(form->GetFigureAt(m[1] - 1), m[0] - 1) << "move " << i;
        ASSERT_NO_FATAL_FAILURE(Drag(m[0], m[1], m[2]));
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(form->GetPositionOf(m[0] - 1), m[2] - 1) << "move " << i;
        ExpectFigureOn(m[0], m[2]);
        EXPECT_FALSE(form->IsWon());
    }
    // The last figure let go three quarters of the way: it glides on, and
    // the game is won only once it has come to rest.
    const auto& m = kEvolutionMoves[last];
    ASSERT_NO_FATAL_FAILURE(Drag(m[0], m[1], m[2], 0.75f));
    EXPECT_TRUE(form->IsSliding(m[0] - 1));
    EXPECT_EQ(Board(), "54321..");
    form->Update(0.05f);
    EXPECT_FALSE(form->IsWon()) << "won while a figure still glides";
    ASSERT_NO_FATAL_FAILURE(Settle());
    form->Update(0.0f);
    ExpectFigureOn(m[0], m[2]);
    EXPECT_TRUE(form->IsWon());
    EXPECT_EQ(form->GetPlayState(), eEvolutionPhase::Won);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
    EXPECT_FALSE(form->GrabFigure(0, Point(5))) << "a won board takes no drags";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(EvolutionMinigameTest, DragsThatLeaveTheFigureWhereItWas) {
    // Each row: the figure, its position, where the pointer goes (position
    // and share of the way, or straight up by 400 from its position).
    const struct {
        const char* what;
        int figure, from, to;
        float reach;
        bool offTrack;
    } kDrags[] = {
        {"onto an occupied position", 2, 2, 1, 1.0f, false},
        {"let go halfway", 2, 2, 6, 0.5f, false},
        {"let go short of halfway", 5, 5, 4, 0.3f, false},
        {"far from every track", 1, 1, 2, 1.0f, true},
    };
    for (const auto& d : kDrags) {
        ASSERT_TRUE(form->GrabFigure(d.figure - 1, Point(d.from))) << d.what;
        for (int step = 1; step <= 10; ++step) {
            const float share = d.reach * static_cast<float>(step) / 10.0f;
            const cVector3 to = d.offTrack ? Point(d.from) + cVector3(0.0f, 400.0f * share, 0.0f)
                                           : Point(d.from) + (Point(d.to) - Point(d.from)) * share;
            form->MovePointer(to);
            form->Update(0.02f);
        }
        EXPECT_EQ(form->GetPositionOf(d.figure - 1), d.from - 1) << d.what << ": the end changed hands";
        ASSERT_TRUE(form->ReleaseFigure());
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(Board(), "12435..") << d.what;
        ExpectFigureOn(d.figure, d.from);
    }
    EXPECT_FALSE(form->ReleaseFigure()) << "nothing to let go";
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
}

}  // namespace
