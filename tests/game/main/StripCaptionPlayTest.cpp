// The item strip's captions as a player sees them: the pointer over a held
// item names it, and the name keeps to that item's own slot however long it
// is ("Magnifying lens" between the lamp wick and the spout), so it never
// lies over the slot beside it. Each line of a wrapped name is centred over
// the slot, every name whose words fit the slot keeps the pointer captions'
// letter size (a longer word shrinks its whole name just enough), the name
// stands above the gold rim of the board the strip lies on, and a name shown
// as the diary opens goes once the pointer has left its slot.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer, and a
// frame is drawn to place the caption.

#include "engine/text/FontResource.h"
#include "engine/text/TextLayout.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/ToolTip.h"
#include "game/state/GameProfile.h"
#include "platform/gpu/BufferStorage.h"
#include "platform/gpu/GpuBuffer.h"
#include "tests/game/main/InventoryPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// The demo's held items: two names wrap to two lines and one to three, one
// has a word wider than a slot, one is a single short word.
constexpr const char* kCaptionedItems[] = {"lamp_wick", "lens", "oilcan_spout", "quill"};

// Where one line of a caption's letters went (world units).
struct sCaptionLine {
    float left = 0.0f;
    float right = 0.0f;
};

class StripCaptionPlayTest : public cInventoryPlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartPlayAsTestPlayer("strip_caption_play_test"));
        GetCurrentGameProfile()->m_inventory = {
            {"lamp_wick", 1}, {"lens", 1}, {"oilcan_spout", 1}, {"quill", 1}};
        ASSERT_NO_FATAL_FAILURE(StartGameAt("hall"));
        ASSERT_EQ(Held(), (tInventory{{"lamp_wick", 1}, {"lens", 1}, {"oilcan_spout", 1}, {"quill", 1}}));
        ASSERT_NO_FATAL_FAILURE(RaisePanel());
    }

    static const cToolTip& Caption() { return GetGamePanel()->GetCursorManager()->GetToolTip(); }
    static float CentreX(const cInventoryItem* item) {
        return item->GetTransform().GetWorldMatrix().GetTranslation().x;
    }
    static float Pitch() { return std::fabs(CentreX(HeldItem("lens")) - CentreX(HeldItem("lamp_wick"))); }

    // The pointer rests over the item and a frame is drawn.
    void HoverAndDraw(cInventoryItem* item) {
        Frame(ShapeMiddle(item), false);
        Frame(ShapeMiddle(item), false);
        DrawFrame();
    }

    // How much smaller than laid out the caption was drawn: 1 at the
    // pointer captions' letter size.
    static float DrawnScale() {
        const cBox& laid = Caption().GetMesh().GetBounds();
        const cBox& drawn = Caption().GetDrawnBounds();
        return (drawn.m_max.y - drawn.m_min.y) / (laid.m_max.y - laid.m_min.y);
    }

    // The lines of the drawn caption from its letters' quads, top line first.
    static std::vector<sCaptionLine> DrawnLines() {
        const cTextMesh& mesh = Caption().GetMesh();
        const uint32_t count = mesh.GetVertices().GetCount();
        cGpuVertexBuffer* buffer = mesh.GetVertices().GetDeviceBuffer();
        if (count == 0 || !buffer)
            return {};
        const auto* quads = static_cast<const sTextVertex*>(buffer->Lock(0, count, LOCK_READONLY));
        if (!quads)
            return {};
        // Each quad: bottom left, top left, top right, bottom right; the
        // letters of a line share their bottom edge.
        std::map<float, sCaptionLine, std::greater<float>> byBottom;
        for (uint32_t q = 0; q + 3 < count; q += 4) {
            auto [entry, added] = byBottom.try_emplace(quads[q].y, sCaptionLine{quads[q].x, quads[q + 2].x});
            entry->second.left = std::min(entry->second.left, quads[q].x);
            entry->second.right = std::max(entry->second.right, quads[q + 2].x);
        }
        buffer->Unlock();
        const cBox& laid = mesh.GetBounds();
        const cBox& drawn = Caption().GetDrawnBounds();
        const float scale = DrawnScale();
        std::vector<sCaptionLine> lines;
        for (const auto& [bottom, line] : byBottom)
            lines.push_back(sCaptionLine{drawn.m_min.x + scale * (line.left - laid.m_min.x),
                                         drawn.m_min.x + scale * (line.right - laid.m_min.x)});
        return lines;
    }

    // The width of the caption's widest word in the caption font at the
    // pointer captions' size.
    static float WidestWord() {
        const cFontResource* font = Caption().GetMesh().GetFont();
        const std::u16string& text = Caption().GetText();
        float widest = 0.0f;
        size_t start = 0;
        while (font && start <= text.size()) {
            const size_t end = std::min(text.find(u' ', start), text.size());
            widest =
                std::max(widest, MeasureWord(*font, std::u16string_view(text).substr(start, end - start)));
            start = end + 1;
        }
        return widest;
    }
};

TEST_F(StripCaptionPlayTest, EachHeldItemsCaptionStaysInItsOwnSlot) {
    const float pitch = Pitch();
    ASSERT_GT(pitch, 0.0f);
    // Within a hundredth of a unit: the column's edges are sums of floats.
    const float half = 0.5f * pitch + 0.01f;
    for (const char* name : kCaptionedItems) {
        SCOPED_TRACE(name);
        cInventoryItem* item = HeldItem(name);
        ASSERT_NE(item, nullptr);
        HoverAndDraw(item);
        ASSERT_FALSE(Caption().IsEmpty()) << "no caption over the item";
        const cBox drawn = Caption().GetDrawnBounds();
        const float centre = CentreX(item);
        EXPECT_GE(drawn.m_min.x, centre - half) << "the caption runs into the slot on the left";
        EXPECT_LE(drawn.m_max.x, centre + half) << "the caption runs into the slot on the right";
        const float slotY = item->GetTransform().GetWorldMatrix().GetTranslation().y;
        for (const char* other : kCaptionedItems) {
            if (std::string(other) == name)
                continue;
            const float x = CentreX(HeldItem(other));
            const bool across = drawn.m_min.x < x + half && drawn.m_max.x > x - half;
            const bool down = drawn.m_min.y < slotY + half && drawn.m_max.y > slotY - half;
            EXPECT_FALSE(across && down) << "the caption lies over the slot of " << other;
        }
    }
}

// Each line centred over the slot, within a unit (the letters' side
// bearings); a line set off by a trailing blank or by a word that did not
// count its width is several units out.
TEST_F(StripCaptionPlayTest, EachLineOfACaptionIsCentredOverItsSlot) {
    const std::map<std::string, size_t> lineCounts = {
        {"lamp_wick", 2}, {"lens", 2}, {"oilcan_spout", 3}, {"quill", 1}};
    for (const char* name : kCaptionedItems) {
        SCOPED_TRACE(name);
        cInventoryItem* item = HeldItem(name);
        ASSERT_NE(item, nullptr);
        HoverAndDraw(item);
        const std::vector<sCaptionLine> lines = DrawnLines();
        ASSERT_EQ(lines.size(), lineCounts.at(name));
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NEAR(0.5f * (lines[i].left + lines[i].right), CentreX(item), 1.0f) << "line " << i + 1;
    }
}

// A name whose words all fit the slot's width is drawn at the pointer
// captions' size; a word wider than the slot shrinks its whole name, just
// enough for that word to fill the slot's width.
TEST_F(StripCaptionPlayTest, OnlyAWordWiderThanTheSlotShrinksItsCaption) {
    const float pitch = Pitch();
    for (const char* name : kCaptionedItems) {
        SCOPED_TRACE(name);
        HoverAndDraw(HeldItem(name));
        ASSERT_FALSE(Caption().IsEmpty());
        const float widest = WidestWord();
        ASSERT_GT(widest, 0.0f);
        if (widest <= pitch)
            EXPECT_FLOAT_EQ(DrawnScale(), 1.0f) << "a caption whose words fit its slot is drawn smaller";
        else
            EXPECT_NEAR(DrawnScale() * widest, pitch, 0.5f) << "the widest word does not just fill the slot";
    }
    HoverAndDraw(HeldItem("lens"));
    EXPECT_GT(WidestWord(), pitch) << "the demo no longer has a word wider than a slot";
}

// The caption stands wholly above the top edge of the raised board, whose
// gold rim would cut through a line below it.
TEST_F(StripCaptionPlayTest, TheCaptionStandsAboveTheBoardsRim) {
    cGameObject* board = GetGamePanel()->GetNode().FindDescendant("inv_panel");
    ASSERT_NE(board, nullptr);
    board->GetTransform().UpdateBounds();
    const float rimTop = board->GetTransform().GetWorldBounds().m_max.y;
    for (const char* name : kCaptionedItems) {
        SCOPED_TRACE(name);
        HoverAndDraw(HeldItem(name));
        ASSERT_FALSE(Caption().IsEmpty());
        EXPECT_GE(Caption().GetDrawnBounds().m_min.y, rimTop) << "the caption reaches down onto the rim";
    }
}

// The pointer jumps from an item's slot to the panel's book and presses it
// in one frame: the diary opens, and the item's caption goes with the
// pointer instead of staying over the slot (and over the open diary) until
// the book closes.
TEST_F(StripCaptionPlayTest, ACaptionShownAsTheDiaryOpensGoesWithThePointer) {
    HoverAndDraw(HeldItem("lens"));
    ASSERT_FALSE(Caption().IsEmpty());
    cGameObject* book = GetGamePanel()->GetNode().FindDescendant("book_back");
    ASSERT_NE(book, nullptr);
    Frame(ShapeMiddle(book), true);
    ASSERT_TRUE(IsOverlayOpen(eOverlay::Diary)) << "the book did not open the diary";
    for (int frame = 0; frame < 8; ++frame) {
        Frame(ShapeMiddle(book), false);
        DrawFrame();
        EXPECT_TRUE(Caption().IsEmpty()) << "frame " << frame << ": the lens is still named over the diary";
    }
    EXPECT_TRUE(IsOverlayOpen(eOverlay::Diary));
}

}  // namespace
