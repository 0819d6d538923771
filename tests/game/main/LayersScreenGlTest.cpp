// The layers screen ("-form layers -play appear") built from the packed demo
// content on a real GL context (SDL's offscreen driver): its layer and small
// objects come out with their types, the subscenes hold the boat, the
// mosaic is merged into two runs, the scene light shines, the flash blinks,
// and the render-target pair fades as one layer where the plain pair lets
// the back pane show through. The game's time is stepped with a fixed frame
// time, so the fade's pose is exact.

#include "engine/graphics/Graphics.h"
#include "engine/scene/GameFlash.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GameSceneLight.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderTargetObject.h"
#include "engine/scene/TargetObject.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/FormScreenGlTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The screen's "appear" (0.4 s) has ended and the panes' "working" fade
// has been at its lowest (a third) for half a second.
constexpr float kFadedTime = 2.4f;

// The average of the 3 x 3 window pixels (y down) around a point.
sRgb ReadAround(int x, int y) {
    int r = 0, g = 0, b = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const sRgb c = ReadBackPixel(x + dx, y + dy);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    return {r / 9, g / 9, b / 9};
}

int LargestChannelDifference(const sRgb& a, const sRgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class LayersScreenGlTest : public cFormScreenGlTest {
protected:
    LayersScreenGlTest() : cFormScreenGlTest("layers", "appear") {}
};

}  // namespace

TEST_F(LayersScreenGlTest, EachPieceIsBuiltWithItsType) {
    struct sCase {
        const char* name;
        const char* type;
    };
    const sCase kCases[] = {
        {"layer", "render_target"},    {"separate", "object"},    {"mosaic", "target_object"},
        {"boat_far", "subscene"},      {"boat_near", "subscene"}, {"glint", "flash"},
        {"lamp_light", "scene_light"},
    };
    for (const sCase& c : kCases) {
        cGameObject* object = Find(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_STREQ(object->GetTypeName(), c.type) << c.name;
    }
    EXPECT_TRUE(static_cast<cRenderTargetObject*>(Find("layer"))->IsActive()) << "force is set";
    // Each subscene holds the children of the boat model's node "boat".
    for (const char* boat : {"boat_far", "boat_near"}) {
        const auto& children = Find(boat)->GetNode().GetChildren();
        ASSERT_EQ(children.size(), 3u) << boat;
        EXPECT_EQ(children[0]->GetName(), "sail") << boat;
        EXPECT_EQ(children[1]->GetName(), "hull") << boat;
        EXPECT_EQ(children[2]->GetName(), "lantern") << boat;
    }
    EXPECT_TRUE(Find("float")->GetProperties().HasFlag(PF_LIGHT_REC));
}

TEST_F(LayersScreenGlTest, TheMosaicMergesIntoTwoRunsAndTheLightShines) {
    Step(1.0f);
    ASSERT_TRUE(Draw());
    EndDraw();
    // 256 tiles and 8 stars, two triangles each, in one run per picture.
    const cTargetGeometry& mosaic = static_cast<cTargetObject*>(Find("mosaic"))->GetGeometry();
    EXPECT_EQ(mosaic.GetIndexCount(), 264u * 6u);
    EXPECT_EQ(mosaic.GetVertexCount(), 264u * 4u);
    ASSERT_EQ(mosaic.GetBatches().size(), 2u);
    EXPECT_EQ(mosaic.GetBatches()[0].indexCount, 256u * 6u);
    EXPECT_EQ(mosaic.GetBatches()[1].indexCount, 8u * 6u);
    EXPECT_TRUE(static_cast<cGameSceneLight*>(Find("lamp_light"))->GetLight().IsEnabled());
}

TEST_F(LayersScreenGlTest, TheGlintBlinks) {
    auto* glint = static_cast<cGameFlash*>(Find("glint"));
    bool shown = false, hidden = false;
    // Visible for 0.6 seconds, then dark for at most 1.8 seconds.
    for (float t = 0.0f; t < 6.0f && !(shown && hidden); t += kFrameTime) {
        m_game->Update(kFrameTime);
        if (glint->IsShown()) {
            shown = true;
            EXPECT_LE(glint->GetTimer(), 0.6f);
        } else {
            hidden = true;
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
}

// Both pairs fade to a third. A point of the front pane with nothing behind
// it looks the same in both; where the back pane lies behind it, the plain
// pair lets it show through and the layer does not.
TEST_F(LayersScreenGlTest, TheRenderTargetPairFadesAsOneLayer) {
    Step(kFadedTime);
    ASSERT_TRUE(Draw());
    // Window pixels (y down): the layer's pair is centred at (170, 242), the
    // plain pair 220 to the right of it.
    constexpr int kPlainOffset = 220;
    const sRgb frontOnlyLayer = ReadAround(220, 292);
    const sRgb frontOnlyPlain = ReadAround(220 + kPlainOffset, 292);
    const sRgb overlapLayer = ReadAround(178, 250);
    const sRgb overlapPlain = ReadAround(178 + kPlainOffset, 250);
    EndDraw();
    EXPECT_LE(LargestChannelDifference(frontOnlyLayer, frontOnlyPlain), 4)
        << frontOnlyLayer << " " << frontOnlyPlain;
    EXPECT_GE(LargestChannelDifference(overlapLayer, overlapPlain), 20)
        << overlapLayer << " " << overlapPlain;
    // The layer's overlap is the front pane over the board alone: redder
    // where the amber pane shows through in the plain pair.
    EXPECT_GT(overlapPlain.r, overlapLayer.r + 20) << overlapLayer << " " << overlapPlain;
}
