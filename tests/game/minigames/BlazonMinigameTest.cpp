/*
 * Plays the blazon puzzle through its form: eight pieces start on tray places, and one at a time
 * is taken, carried and then dropped on a free tray place, locked on its emblem place or sent
 * back. Taking a piece frees its tray place, and a locked piece cannot be taken again. Dropping
 * and locking place the piece at once, while the glide back needs updates; the win is read after
 * an update too, once the bound pieces are locked. Some cases build the model with an object left
 * out or with turned pieces.
 */
#include "game/minigames/BlazonMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kBlazonName = "l10_4_minigame_blazon";
constexpr const char* kBlazonPieces[] = {"mask", "candle", "apple", "tree", "sun", "book", "bird", "circle"};

// The eight pieces on bare objects: piece i and its tray place at
// (100 i, -200), its emblem place at (100 i, 200), all at depth 10; the
// pieces with the given axes, the places unturned.
std::string BlazonModel(const std::string& without = "",
                        const std::string& pieceAxes = "1 0 0  0 1 0  0 0 1") {
    std::string model = "<scene>";
    for (int i = 0; i < 8; ++i) {
        const std::string name = kBlazonPieces[i];
        const std::string x = std::to_string(100 * i);
        for (const std::string suffix : {"_start", "", "_place"}) {
            // Leaves out exactly one object, named in full: "sun" drops the piece but keeps
            // "sun_start" and "sun_place".
            if (name + suffix == without)
                continue;
            const char* y = suffix == "_place" ? "200" : "-200";
            // Only the pieces get the given axes. With the places unturned, a piece that took over
            // a place's whole matrix would show it by losing its own axes.
            const std::string axes = suffix.empty() ? pieceAxes : "1 0 0  0 1 0  0 0 1";
            model +=
                "<object name=\"" + name + suffix + "\" local=\"" + axes + "  " + x + " " + y + " 10\"/>";
        }
    }
    return model + "</scene>";
}

class BlazonMinigameTest : public cMinigameFormTest<cBlazonMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        Make(BlazonModel());
    }
    void Make(const std::string& model) { MakeForm(kBlazonName, model); }
    cVector3 Position(int piece) const {
        return form->GetPiece(piece)->GetTransform().GetLocalMatrix().GetTranslation();
    }
    cVector3 TrayPosition(int tray) const {
        return form->GetTrayPlace(tray)->GetTransform().GetLocalMatrix().GetTranslation();
    }
};

TEST_F(BlazonMinigameTest, BindsThePiecesInOrderUpToTheFirstNameMissingAnObject) {
    ASSERT_EQ(form->GetPieceCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(form->GetPiece(i)->GetName(), kBlazonPieces[i]);
        EXPECT_EQ(form->GetTrayOf(i), i);
        EXPECT_TRUE(form->IsTrayOccupied(i));
    }
    // The sun is the fifth name, so lacking any one of its three objects ends the binding at four,
    // although the book, bird and circle are complete.
    for (const char* missing : {"sun_place", "sun_start", "sun"}) {
        Make(BlazonModel(missing));
        EXPECT_EQ(form->GetPieceCount(), 4) << missing;
    }
    // With fewer pieces bound, the bound ones locked win.
    for (int i = 0; i < 4; ++i) {
        // The form from the last round, built without the piece "sun", is still in use here.
        ASSERT_TRUE(form->TakePiece(i, {}));
        ASSERT_TRUE(form->LockCarried());
    }
    form->Update(0.05f);
    EXPECT_TRUE(form->IsWon());
}

TEST_F(BlazonMinigameTest, CarriedPiecesDropOnFreeTrayPlacesOnlyAndFollowThePointer) {
    // Each row: the move, its argument, whether the rules take it, then the
    // carried piece and the occupation of trays 0 to 2.
    enum eMove { kTake, kTray, kLock };
    const struct {
        eMove move;
        int arg;
        bool taken;
        int carried;
        const char* trays;
    } kMoves[] = {
        {kTake, 0, true, 0, "-XX"},   {kTake, 1, false, 0, "-XX"},  // one piece at a time
        {kTray, 1, false, 0, "-XX"},                                // an occupied tray place
        {kTake, 1, false, 0, "-XX"},  {kTray, 0, true, -1, "XXX"},  // back on its own, free again
        {kTake, 1, true, 1, "X-X"},   {kTray, 1, true, -1, "XXX"},
        {kLock, 0, false, -1, "XXX"},                               // nothing carried
        {kTake, 2, true, 2, "XX-"},   {kLock, 0, true, -1, "XX-"},  // the tray place stays free
        {kTake, 2, false, -1, "XX-"},                               // locked for good
    };
    // The rows make up one game on one form, so each depends on the state left by those before it.
    for (size_t row = 0; row < std::size(kMoves); ++row) {
        const auto& m = kMoves[row];
        // The argument is a piece for kTake and a tray for kTray; for kLock it is not used.
        const bool taken = m.move == kTake   ? form->TakePiece(m.arg, {})
                           : m.move == kTray ? form->DropCarriedOnTray(m.arg)
                                             : form->LockCarried();
        EXPECT_EQ(taken, m.taken) << "row " << row;
        EXPECT_EQ(form->GetCarried(), m.carried) << "row " << row;
        std::string trays;
        for (int t = 0; t < 3; ++t)
            trays += form->IsTrayOccupied(t) ? 'X' : '-';
        EXPECT_EQ(trays, m.trays) << "row " << row;
    }
    EXPECT_TRUE(form->IsLocked(2));
    EXPECT_EQ(Position(2).y, 200.0f) << "locked on its emblem place";

    // Taken with the pointer 5 left of its middle, a piece keeps that offset
    // and comes to the front.
    ASSERT_TRUE(form->TakePiece(3, cVector3(295.0f, -200.0f, 0.0f)));
    form->MoveCarried(cVector3(40.0f, 60.0f, 0.0f));
    // Piece 3 has its middle at x = 300 and is gripped at 295, an offset of 5, so the pointer at
    // 40 puts it at 45. In y it is gripped at its own -200, so it lands on the pointer's 60.
    EXPECT_EQ(Position(3).x, 45.0f);
    EXPECT_EQ(Position(3).y, 60.0f);
    EXPECT_EQ(Position(3).z, cBlazonMinigame::kCarryDepth);
}

TEST_F(BlazonMinigameTest, ARightClickGlidesThePieceBackToItsLastTrayPlaceIgnoringClicksMeanwhile) {
    ASSERT_TRUE(form->TakePiece(4, {}));
    form->MoveCarried(cVector3(-100.0f, 100.0f, 0.0f));
    ASSERT_TRUE(form->ReturnCarried());
    EXPECT_TRUE(form->IsReturning());
    // The tray place counts as taken from the start of the glide, before the piece arrives.
    EXPECT_TRUE(form->IsTrayOccupied(4));
    EXPECT_FALSE(form->TakePiece(6, {})) << "no pick-up while a piece glides back";
    // Half the glide time must leave the piece strictly between x = -100 and its tray at x = 400.
    form->Update(cBlazonMinigame::kReturnSeconds / 2.0f);
    EXPECT_GT(Position(4).x, -100.0f);
    EXPECT_LT(Position(4).x, TrayPosition(4).x);
    for (int i = 0; i < 12; ++i)
        form->Update(0.05f);
    EXPECT_FALSE(form->IsReturning());
    EXPECT_EQ(Position(4).x, TrayPosition(4).x);
    EXPECT_EQ(Position(4).y, TrayPosition(4).y);

    // A piece dropped on another free place returns there next time.
    ASSERT_TRUE(form->TakePiece(1, {}));
    ASSERT_TRUE(form->LockCarried());
    ASSERT_TRUE(form->TakePiece(7, {}));
    ASSERT_TRUE(form->DropCarriedOnTray(1));
    EXPECT_EQ(form->GetTrayOf(7), 1);
    ASSERT_TRUE(form->TakePiece(7, {}));
    form->MoveCarried(cVector3(-300.0f, 0.0f, 0.0f));
    ASSERT_TRUE(form->ReturnCarried());
    for (int i = 0; i < 12; ++i)
        form->Update(0.05f);
    // The way back leads to x = 100, the tray of the last drop, not to x = 700 where piece 7
    // began.
    EXPECT_EQ(Position(7).x, TrayPosition(1).x);
    EXPECT_EQ(Position(7).y, TrayPosition(1).y);
    EXPECT_TRUE(form->IsTrayOccupied(1));
    EXPECT_FALSE(form->IsTrayOccupied(7));
}

TEST_F(BlazonMinigameTest, APieceKeepsItsTurnAndScaleWhereverItIsCarriedDroppedLockedOrSentBack) {
    // A quarter turn scaled by two, so a loss of turn or of scale shows in the axis rows.
    Make(BlazonModel("", "0 2 0  -2 0 0  0 0 2"));
    const cMatrix start = form->GetPiece(0)->GetTransform().GetLocalMatrix();
    const auto expectAxesKept = [&](const char* where) {
        const cMatrix now = form->GetPiece(0)->GetTransform().GetLocalMatrix();
        // Rows 0 to 2 hold the axes; the position, in the last row, is meant to change.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(now.GetRow(row), start.GetRow(row)) << where << ", row " << row;
    };
    ASSERT_TRUE(form->TakePiece(0, {}));
    form->MoveCarried(cVector3(-100.0f, 100.0f, 0.0f));
    expectAxesKept("carried");
    ASSERT_TRUE(form->DropCarriedOnTray(0));
    expectAxesKept("dropped on a tray place");
    ASSERT_TRUE(form->TakePiece(0, {}));
    form->MoveCarried(cVector3(-100.0f, 100.0f, 0.0f));
    ASSERT_TRUE(form->ReturnCarried());
    form->Update(cBlazonMinigame::kReturnSeconds / 2.0f);
    expectAxesKept("half way back");
    for (int i = 0; i < 12; ++i)
        form->Update(0.05f);
    expectAxesKept("back home");
    ASSERT_TRUE(form->TakePiece(0, {}));
    ASSERT_TRUE(form->LockCarried());
    expectAxesKept("locked");
    EXPECT_EQ(Position(0), cVector3(0.0f, 200.0f, 10.0f));
}

TEST_F(BlazonMinigameTest, EveryPieceLockedOnItsPlaceWinsFromTheStartingLayout) {
    // The counter is compared with its value from before, since it need not start at zero.
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    for (int i = 0; i < form->GetPieceCount(); ++i) {
        ASSERT_TRUE(form->TakePiece(i, {}));
        // This update runs with a piece in hand and the earlier ones locked; even in the last
        // round, with seven locked, there must be no result yet.
        form->Update(0.05f);
        EXPECT_TRUE(form->GetResult().empty()) << i;
        ASSERT_TRUE(form->LockCarried());
    }
    EXPECT_EQ(form->GetLockedCount(), 8);
    form->Update(0.05f);
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    // A further update must not count the same win twice.
    form->Update(0.05f);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
}

TEST_F(BlazonMinigameTest, ASkipLeavesThePiecesWhereTheyLieAndShowingAgainKeepsTheLockedOnes) {
    ASSERT_TRUE(form->TakePiece(0, {}));
    ASSERT_TRUE(form->LockCarried());
    form->Show();
    EXPECT_TRUE(form->IsLocked(0));
    EXPECT_EQ(form->GetLockedCount(), 1);
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    EXPECT_EQ(Position(1).y, -200.0f);
    // A skipped game has the winning result but adds nothing to the counter, unlike the game
    // played to its end.
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before);
}

}  // namespace
