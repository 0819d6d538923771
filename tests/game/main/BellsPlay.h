#pragma once
// What the plays of the bells on chains share: the bells come up from a
// click on an object of the location, a player's clicks on the arrows set
// every bell to its height, and the ring button rings them.

#include "game/logic/DiaryRole.h"
#include "game/minigames/BellsMinigame.h"
#include "tests/game/main/LocationPlay.h"

#include <gtest/gtest.h>

#include <string>

// Long enough for a location's fade-in, the panel's cross-fade and the end
// effect.
constexpr float kBellsSettleTime = 2.5f;

// On any play fixture (cLocationPlay or one built on it).
template <class tBase = cLocationPlay>
class cBellsPlayOn : public tBase {
protected:
    static cBellsMinigame* Bells() { return dynamic_cast<cBellsMinigame*>(GetActiveMinigame()); }
    static bool BellsClosed() { return GetActiveMinigame() == nullptr; }

    // A click on the object brings the bells up.
    void OpenBells(cGameObject* from) {
        this->Press(this->ShapeMiddle(from));
        ASSERT_TRUE(
            this->WaitUntil([] { return Bells() && Bells()->GetState() == gfsWorking; }, kBellsSettleTime))
            << "the bells did not come up";
    }
    // A click on a part of the bells' board.
    void ClickBells(const std::string& name) {
        cGameObject* object = Bells() ? Bells()->GetNode().FindDescendant(name) : nullptr;
        ASSERT_NE(object, nullptr) << name;
        this->Press(this->ShapeMiddle(object));
        // A chain's step takes 0.4 s.
        this->Wait(0.5f);
    }
    // Each bell's arrow as many times as the bell hangs off its height.
    void SetAllBellsRight() {
        const struct {
            const char* arrow;
            int times;
        } kMoves[] = {{"arrow_down_1", 2},
                      {"arrow_up_2", 1},
                      {"arrow_down_3", 2},
                      {"arrow_down_4", 1},
                      {"arrow_up_5", 3}};
        for (const auto& move : kMoves)
            for (int i = 0; i < move.times; ++i)
                ASSERT_NO_FATAL_FAILURE(ClickBells(move.arrow));
    }
    // Rings the bells set right and waits for the won game to close.
    void RingToWin() {
        ASSERT_NO_FATAL_FAILURE(ClickBells("button"));
        ASSERT_TRUE(this->WaitUntil([] { return BellsClosed(); }, 2.0f * kBellsSettleTime))
            << "the bells never closed";
        this->Wait(kBellsSettleTime);
    }
};

using cBellsPlay = cBellsPlayOn<>;
