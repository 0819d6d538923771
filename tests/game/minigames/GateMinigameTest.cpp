#include "game/minigames/GateMinigame.h"

#include "engine/scene/GameObject.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr const char* kGateName = "l3_1_gate";

// The gate on bare objects: stone s of ring r on its home slot, on a circle
// of radius 300 - 70 r around the centre lamp at (10, 20), each with its
// light; the eight column lamps.
std::string GateModel() {
    std::string model = "<scene><object name=\"light9\" local=\"1 0 0  0 1 0  0 0 1  10 20 0\"/>";
    for (int r = 1; r <= cGateMinigame::kRings; ++r) {
        for (int s = 1; s <= cGateMinigame::kSlots; ++s) {
            const float angle = 1.5707964f - 0.7853982f * static_cast<float>(s - 1);
            const float radius = 300.0f - 70.0f * static_cast<float>(r);
            const std::string id = std::to_string(s) + "_" + std::to_string(r);
            model += "<object name=\"ring_" + id + "\" local=\"0 1 0  -1 0 0  0 0 1  " +
                     std::to_string(10.0f + radius * std::cos(angle)) + " " +
                     std::to_string(20.0f + radius * std::sin(angle)) + " -50\"><object name=\"light_ring_" +
                     id + "\"/></object>";
        }
    }
    for (int c = 1; c <= cGateMinigame::kSlots; ++c)
        model += "<object name=\"light_" + std::to_string(c) + "\"/>";
    return model + "</scene>";
}

class GateMinigameTest : public cMinigameFormTest<cGateMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kGateName, GateModel());
    }
    void FinishArcs() {
        for (int i = 0; i < 20 && form->IsMoving(); ++i)
            form->Update(0.05f);
        ASSERT_FALSE(form->IsMoving());
        form->Update(0.0f);
    }
    // The slots of ring r's stones 1 to 8 as digits.
    std::string Slots(int ring) const {
        std::string slots;
        for (int s = 1; s <= cGateMinigame::kSlots; ++s)
            slots += std::to_string(form->GetSlot(cGateMinigame::IndexOf(ring, s)));
        return slots;
    }
    std::string LitColumns() const {
        std::string lit;
        for (int c = 1; c <= cGateMinigame::kSlots; ++c)
            lit += form->IsColumnLit(c) ? '*' : '.';
        return lit;
    }
    // The stone of the ring standing in the slot.
    int StoneIn(int ring, int slot) const {
        for (int s = 1; s <= cGateMinigame::kSlots; ++s)
            if (form->GetSlot(cGateMinigame::IndexOf(ring, s)) == slot)
                return cGateMinigame::IndexOf(ring, s);
        return -1;
    }
    const cMatrix& Placed(int index) const {
        return form->GetSegmentObject(index)->GetTransform().GetLocalMatrix();
    }
};

TEST_F(GateMinigameTest, TheStonesStartScrambledAndSwappedHomeLockTheirColumnsWhenTheirArcsEnd) {
    cLogCapture log;
    EXPECT_EQ(Slots(1), "28571364");
    EXPECT_EQ(Slots(2), "34617825");
    EXPECT_EQ(Slots(3), "64183752");
    // Stone 1 of ring 1 stands on slot 2's place, turned upright.
    const cMatrix& first = Placed(cGateMinigame::IndexOf(1, 1));
    EXPECT_NEAR(first.m[12], 10.0f + 230.0f * std::cos(1.5707964f - 0.7853982f), 0.01f);
    EXPECT_NEAR(first.m[13], 20.0f + 230.0f * std::sin(1.5707964f - 0.7853982f), 0.01f);
    EXPECT_FLOAT_EQ(first.m[0], 1.0f) << "the scramble drops the stone's turn";
    EXPECT_FLOAT_EQ(first.m[14], -50.0f);
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);

    // Ring by ring, each number swapped with the stone in its home slot.
    int swaps = 0;
    for (int r = 1; r <= cGateMinigame::kRings; ++r) {
        for (int s = 1; s <= cGateMinigame::kSlots; ++s) {
            const int stone = cGateMinigame::IndexOf(r, s);
            if (form->GetSlot(stone) == s)
                continue;
            const int holder = StoneIn(r, s);
            ASSERT_TRUE(form->ClickSegment(stone));
            EXPECT_EQ(form->GetSelected(), stone);
            ASSERT_TRUE(form->ClickSegment(holder));
            EXPECT_EQ(form->GetSelected(), -1);
            EXPECT_EQ(form->GetSlot(stone), s) << "a moving stone already counts in its new slot";
            const std::string litBefore = LitColumns();
            form->Update(0.1f);
            EXPECT_EQ(LitColumns(), litBefore) << "no column lights while its stone moves";
            ASSERT_NO_FATAL_FAILURE(FinishArcs());
            ++swaps;
            const cMatrix& home = Placed(stone);
            EXPECT_NEAR(std::hypot(home.m[12] - 10.0f, home.m[13] - 20.0f), 300.0f - 70.0f * r, 0.01f)
                << "the stone stays on its ring";
            // Ring 3 is the last to be sorted; each of its stones sent home
            // completes that number's column.
            if (r == cGateMinigame::kRings) {
                EXPECT_TRUE(form->IsColumnLit(s)) << "column " << s;
            }
        }
    }
    EXPECT_EQ(Slots(1), "12345678");
    EXPECT_EQ(Slots(3), "12345678");
    EXPECT_EQ(LitColumns(), "********");
    EXPECT_GT(swaps, 10);
    EXPECT_TRUE(form->IsWon());
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
    EXPECT_FALSE(form->ClickSegment(0)) << "a won gate takes no clicks";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GateMinigameTest, SelectionMovesBetweenRingsAndALitColumnIsLocked) {
    // Column 7 lit first: stone 7 of ring 1 swapped with the holder of slot
    // 7 in each ring.
    for (int r = 1; r <= cGateMinigame::kRings; ++r) {
        const int stone = cGateMinigame::IndexOf(r, 7);
        if (form->GetSlot(stone) == 7)
            continue;
        ASSERT_TRUE(form->ClickSegment(stone));
        ASSERT_TRUE(form->ClickSegment(StoneIn(r, 7)));
        ASSERT_NO_FATAL_FAILURE(FinishArcs());
    }
    ASSERT_EQ(LitColumns(), "......*.");
    const std::string ring1 = Slots(1);

    // Each row: the stone clicked, whether it was taken, the selection after.
    const int a = cGateMinigame::IndexOf(1, 1), b = cGateMinigame::IndexOf(2, 1);
    const int locked = cGateMinigame::IndexOf(2, 7);
    const struct {
        int click;
        bool taken;
        int selected;
    } kClicks[] = {
        {locked, false, -1},  // a locked stone is silent
        {a, true, a},         // selects
        {b, true, b},         // another ring moves the selection
        {locked, false, b},   // locked, also with a stone selected
        {b, true, -1},        // the same stone again drops it
    };
    for (const auto& c : kClicks) {
        EXPECT_EQ(form->ClickSegment(c.click), c.taken) << c.click;
        EXPECT_EQ(form->GetSelected(), c.selected) << c.click;
        EXPECT_FALSE(form->IsMoving());
    }
    EXPECT_EQ(Slots(1), ring1) << "nothing swapped";
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
}

}  // namespace
