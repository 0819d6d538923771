// The item strip's captions as a player sees them: the pointer over a held
// item names it, and the name keeps to that item's own slot however long it
// is ("Magnifying lens" between the lamp wick and the quill), so it never
// lies over the slot beside it.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer, and a
// frame is drawn to place the caption.

#include "game/panel/CursorManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/ToolTip.h"
#include "game/state/GameProfile.h"
#include "tests/game/main/InventoryPlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class StripCaptionPlayTest : public cInventoryPlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartPlayAsTestPlayer("strip_caption_play_test"));
        GetCurrentGameProfile()->m_inventory = {{"lamp_wick", 1}, {"lens", 1}, {"quill", 1}};
        ASSERT_NO_FATAL_FAILURE(StartGameAt("hall"));
    }

    static float CentreX(const cInventoryItem* item) {
        return item->GetTransform().GetWorldMatrix().GetTranslation().x;
    }
};

TEST_F(StripCaptionPlayTest, EachHeldItemsCaptionStaysInItsOwnSlot) {
    ASSERT_EQ(Held(), (tInventory{{"lamp_wick", 1}, {"lens", 1}, {"quill", 1}}));
    ASSERT_NO_FATAL_FAILURE(RaisePanel());
    const cToolTip& caption = GetGamePanel()->GetCursorManager()->GetToolTip();
    const float pitch = std::fabs(CentreX(HeldItem("lens")) - CentreX(HeldItem("lamp_wick")));
    ASSERT_GT(pitch, 0.0f);
    // Within a hundredth of a unit: the column's edges are sums of floats.
    const float half = 0.5f * pitch + 0.01f;
    for (const char* name : {"lamp_wick", "lens", "quill"}) {
        SCOPED_TRACE(name);
        cInventoryItem* item = HeldItem(name);
        ASSERT_NE(item, nullptr);
        Frame(ShapeMiddle(item), false);
        Frame(ShapeMiddle(item), false);
        DrawFrame();
        ASSERT_FALSE(caption.IsEmpty()) << "no caption over the item";
        const cBox drawn = caption.GetDrawnBounds();
        const float centre = CentreX(item);
        EXPECT_GE(drawn.m_min.x, centre - half) << "the caption runs into the slot on the left";
        EXPECT_LE(drawn.m_max.x, centre + half) << "the caption runs into the slot on the right";
        const float slotY = item->GetTransform().GetWorldMatrix().GetTranslation().y;
        for (const char* other : {"lamp_wick", "lens", "quill"}) {
            if (std::string(other) == name)
                continue;
            const float x = CentreX(HeldItem(other));
            const bool across = drawn.m_min.x < x + half && drawn.m_max.x > x - half;
            const bool down = drawn.m_min.y < slotY + half && drawn.m_max.y > slotY - half;
            EXPECT_FALSE(across && down) << "the caption lies over the slot of " << other;
        }
    }
}

}  // namespace
