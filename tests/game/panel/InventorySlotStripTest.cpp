// The slot strip: slots leaving, closing up at the slide speed, a full
// strip giving up a leaving slot at once, and merges that settle only when
// the last merging slot has gone.

#include "game/panel/InventorySlotStrip.h"

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class InventorySlotStripTest : public ::testing::Test {
protected:
    // Slots 100 units apart along x.
    void MakeSlots(int count) {
        std::vector<cGameObject*> list;
        for (int i = 0; i < count; ++i) {
            auto slot = std::make_unique<cGameObject>("inventory_" + std::to_string(i), nullptr);
            cMatrix local;
            local.SetTranslation(100.0f * float(i), 0.0f, 0.0f);
            slot->GetTransform().SetLocalMatrix(local);
            list.push_back(slot.get());
            slots.push_back(std::move(slot));
        }
        strip.SetSlots(list);
        strip.m_slotEmptiedHandler = [this](cGameObject* object) { emptied.push_back(object); };
        strip.m_countChangedHandler = [this] { ++countChanges; };
        strip.m_settledHandler = [this] { ++settled; };
    }
    static float X(cGameObject* object) { return object->GetTransform().GetLocalMatrix().GetTranslation().x; }
    void TearDown() override {
        slots.clear();
        SingletoneBase::DestroyAll();
    }

    std::vector<std::unique_ptr<cGameObject>> slots;
    cInventorySlotStrip strip;
    std::vector<cGameObject*> emptied;
    int countChanges = 0;
    int settled = 0;
};

TEST_F(InventorySlotStripTest, ALeavingSlotHidesWithinTwoFramesThenTheNextSlidesIntoItsPlace) {
    MakeSlots(4);
    cGameObject* first = strip.AddItem("");
    cGameObject* middle = strip.AddItem("");
    cGameObject* last = strip.AddItem("");
    ASSERT_TRUE(first && middle && last);
    strip.Update(0.1f);
    EXPECT_EQ(X(last), 200.0f);

    strip.StartDisappear(middle, "");
    strip.Update(0.1f);
    EXPECT_FALSE(middle->IsVisible());
    EXPECT_TRUE(emptied.empty());
    const int changesBefore = countChanges;
    strip.Update(0.1f);
    EXPECT_EQ(emptied, std::vector<cGameObject*>{middle});
    EXPECT_EQ(countChanges, changesBefore + 1);
    // The pass that let the middle slot go still counted it.
    EXPECT_EQ(X(last), 200.0f);

    // 250 units a second: 25 a frame of 0.1 s, stopping on the position.
    const float expected[] = {175.0f, 150.0f, 125.0f, 100.0f, 100.0f};
    for (float x : expected) {
        strip.Update(0.1f);
        EXPECT_FLOAT_EQ(X(last), x);
    }
    EXPECT_EQ(X(first), 0.0f);
    ASSERT_EQ(strip.GetMovers().size(), 2u);
    EXPECT_EQ(strip.GetMovers()[1].slotIndex, 1);
}

TEST_F(InventorySlotStripTest, AFullStripReusesALeavingSlotAtOnce) {
    MakeSlots(2);
    cGameObject* first = strip.AddItem("");
    cGameObject* second = strip.AddItem("");
    strip.Update(0.1f);
    EXPECT_EQ(strip.AddItem(""), nullptr);

    strip.StartDisappear(first, "fade");
    cGameObject* reused = strip.AddItem("");
    EXPECT_EQ(reused, first);
    EXPECT_EQ(emptied, std::vector<cGameObject*>{first});
    EXPECT_TRUE(reused->IsVisible());

    // The strip closes up: the remaining slot moves to the front, the reused
    // one stands behind it.
    for (int i = 0; i < 10; ++i)
        strip.Update(0.1f);
    EXPECT_EQ(X(second), 0.0f);
    EXPECT_EQ(X(reused), 100.0f);
}

TEST_F(InventorySlotStripTest, AMergeSettlesOnceAfterTheLastMergingSlotHasGone) {
    MakeSlots(3);
    cGameObject* target = strip.AddItem("");
    cGameObject* near = strip.AddItem("");
    cGameObject* far = strip.AddItem("");
    strip.Update(0.1f);

    strip.Retarget(near, target);
    strip.Retarget(far, target);
    // 25 units a frame: the near slot (100 away) arrives after 4 frames and
    // goes in the 5th; the far one (200 away) arrives after 8, goes in the 9th.
    for (int frame = 1; frame <= 12; ++frame) {
        strip.Update(0.1f);
        const bool farGone = frame >= 9;
        EXPECT_EQ(strip.IsRetargeting(), !farGone) << frame;
        EXPECT_EQ(settled, farGone ? 1 : 0) << frame;
        EXPECT_EQ(near->IsVisible(), frame < 5) << frame;
    }
    EXPECT_EQ(emptied, (std::vector<cGameObject*>{near, far}));
    EXPECT_EQ(X(target), 0.0f);
}

}  // namespace
