#pragma once
// What the plays of the mini-game gallery's rooms share: the board in a
// room brings its mini-game up, the hint button skips it once its lamp is
// lit, and a won or skipped game closes and lets the room's script take its
// "win" branch, which lights the room's lamp ("won").

#include "game/minigames/BoardMoves.h"
#include "game/minigames/BoxMinigame.h"
#include "game/minigames/HardcodeForm.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"
#include "game/state/GameStatistics.h"
#include "tests/game/main/BellsPlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class cMinigamePlay : public cBellsPlay {
protected:
    // The active mini-game as the form class; null when another or none is out.
    template <class Form>
    static Form* Active() {
        return dynamic_cast<Form*>(GetActiveMinigame());
    }
    static cHardcodeForm* Game() { return Active<cHardcodeForm>(); }

    // The board in the room brings up its mini-game, of the form class.
    template <class Form = cHardcodeForm>
    void OpenRoomsGame() {
        Press(ShapeMiddle(Object("board")));
        ASSERT_TRUE(WaitUntil(
            [] {
                const Form* form = Active<Form>();
                return form && form->GetState() == gfsWorking;
            },
            kBellsSettleTime))
            << "the mini-game did not come up";
    }
    // The player skips with the hint button once its lamp is lit; the
    // skipped game closes.
    void SkipThroughHintButton() {
        cGamePanel* panel = GetGamePanel();
        ASSERT_TRUE(WaitUntil([&] { return panel->GetMascot() && panel->GetMascot()->IsReady(); }, 130.0f))
            << "the hint lamp never lit";
        Press(ShapeMiddle(panel->GetHintButton()->GetButton()));
        ASSERT_TRUE(WaitUntil([] { return BellsClosed(); }, 2.0f * kBellsSettleTime))
            << "the skip closed nothing";
        Wait(kBellsSettleTime);
    }
    // The game closed after its win; the room's script took the "win" branch.
    void ExpectWinBranch(const std::string& room) {
        ASSERT_TRUE(WaitUntil([] { return BellsClosed(); }, 2.0f * kBellsSettleTime))
            << "the game never closed";
        Wait(kBellsSettleTime);
        EXPECT_EQ(Variable(room + ".won"), "true") << "the script's win branch did not run";
        EXPECT_TRUE(IsShown(Object("won")));
    }
    static cBoxMinigame* Box() { return Active<cBoxMinigame>(); }
    static cGameObject* BoxThing(const std::string& name) { return Box()->GetNode().FindDescendant(name); }
    // The box search won as a player wins it: for each goal, a press on it
    // takes the thing lying over it, which is dragged aside (keeping its
    // offset to the pointer, in the form's space); a press on the uncovered
    // goal then collects it.
    void SearchTheBox() {
        static const struct {
            const char* goal;
            const char* cover;
            float x, y;
        } kUncover[] = {{"key", "letters", -250.0f, -110.0f},
                        {"ring", "rope", 255.0f, -130.0f},
                        {"medal", "net", 0.0f, -120.0f}};
        ASSERT_NE(Box(), nullptr);
        ASSERT_EQ(Box()->GetGoals().size(), 3u);
        size_t collected = 0;
        for (const auto& u : kUncover) {
            cGameObject* goal = BoxThing(u.goal);
            cGameObject* cover = BoxThing(u.cover);
            const cVector3 offset = LocalPosition(*cover) - LocalPosition(*goal);
            const sPixel from = ShapeMiddle(goal);
            Drag(from, ToScreen(Box(), cVector3(u.x - offset.x, u.y - offset.y, 0.0f)));
            EXPECT_NEAR(LocalPosition(*cover).x, u.x, 4.0f) << u.cover;
            EXPECT_NEAR(LocalPosition(*cover).y, u.y, 4.0f) << u.cover;
            EXPECT_EQ(Box()->GetDragged(), nullptr) << "let go at the end of the drag";
            ASSERT_EQ(Box()->GetGoals().size(), 3u - collected)
                << "the press took the goal under " << u.cover;
            Press(from);
            ++collected;
            EXPECT_TRUE(Box() == nullptr || Box()->IsBeingCollected(goal)) << u.goal << " was not collected";
        }
    }
    static int32_t MinigamesWon() { return GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon); }
};
