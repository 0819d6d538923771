// The clip rectangle ("clip_rect") on a real GL context (SDL's offscreen
// driver on Mesa), read back pixel by pixel: its subtree is cut at the
// rectangle its bounds cover on screen, what is drawn after it is not.

#include "engine/widgets/ClipRect.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/PictureVisual.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/scene/VisualObject.h"
#include "tests/support/GlLeakCheckOff.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr sRgb kClearedPixel{0, 0, 0};

// "page": the whole 64 x 64 screen, 8 units a texel of the pattern.
constexpr const char* kPages = "quad page texture=door at=0,0,0 size=64,64\n";

using PictureObject = cVisualObject<cPictureVisual>;

class ClipRectGlTest : public cSceneGlTest {
protected:
    ClipRectGlTest() : cSceneGlTest("clip_rect_gl_test") {}
    void SetUp() override {
        cSceneGlTest::SetUp();
        if (HasFatalFailure())
            return;
        GetObjectManager()->GetRegistry().AddObjectType<cClipRect>("clip_rect");
    }
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("pages", kPages);
        scenes.AddTexture("door", 8, 8);
    }

    static PictureObject* MakePage(const char* name, cGameObject* parent) {
        auto* page = new PictureObject(name, parent);
        page->SetModel("pages.page");
        return page;
    }

    // The window's pixels at the probe points.
    static std::vector<sRgb> Probe(const std::vector<sIntPoint>& points) {
        std::vector<sRgb> pixels;
        for (const sIntPoint& p : points)
            pixels.push_back(Pixel(p.x, p.y));
        return pixels;
    }
};

}  // namespace

TEST_F(ClipRectGlTest, TheSubtreeIsCutAtTheRectangleAndWhatFollowsIsNot) {
    // Points all over the screen, in window pixels (y down).
    std::vector<sIntPoint> points;
    for (int y = 2; y < kSize; y += 6)
        for (int x = 2; x < kSize; x += 6)
            points.push_back({x, y});

    // The page unclipped: what every point shows without the rectangle.
    cGameObject* camera = GetObjectManager()->GetCamera();
    PictureObject* plain = MakePage("plain", camera);
    GetObjectManager()->Update(0.0f);
    DrawFrame();
    const std::vector<sRgb> unclipped = Probe(points);
    delete plain;

    struct sCase {
        const char* what;
        float x, y;  // the rectangle's translation
    };
    const sCase cases[] = {{"in place", 0.0f, 0.0f}, {"moved", 8.0f, -10.0f}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cGameObject* made = GetObjectManager()->GetRegistry().CreateByKeyword("clip_rect", "clip", camera);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetTypeName(), "clip_rect");
        auto* clip = static_cast<cClipRect*>(made);
        // The rectangle (16, 16)..(48, 40), y up: columns 16..48, rows 24..48.
        clip->GetTransform().SetLocalBounds(cBox(cVector3(16.0f, 16.0f, 0.0f), cVector3(48.0f, 40.0f, 0.0f)));
        clip->GetTransform().SetLocalMatrix(Translation(c.x, c.y, 0.0f));
        // Its page, placed back at the origin, reaches far past the rectangle.
        PictureObject* inside = MakePage("inside", clip);
        inside->GetTransform().SetLocalMatrix(Translation(-c.x, -c.y, 0.0f));
        GetObjectManager()->Update(0.0f);
        DrawFrame();

        const int left = 16 + int(c.x), right = 48 + int(c.x);
        const int top = kSize - 40 - int(c.y), bottom = kSize - 16 - int(c.y);
        const std::vector<sRgb> clipped = Probe(points);
        int shown = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const sIntPoint& p = points[i];
            const bool in = p.x >= left && p.x < right && p.y >= top && p.y < bottom;
            shown += in ? 1 : 0;
            EXPECT_EQ(clipped[i], in ? unclipped[i] : kClearedPixel) << p.x << ", " << p.y;
        }
        EXPECT_GT(shown, 10);
        // And outside it the page showed before: the cut is the rectangle's.
        int cut = 0;
        for (size_t i = 0; i < points.size(); ++i)
            cut += (clipped[i] == kClearedPixel && unclipped[i] != kClearedPixel) ? 1 : 0;
        EXPECT_GT(cut, 40);

        // A page drawn after the rectangle is not clipped: the camera that
        // was current before it is current again.
        PictureObject* after = MakePage("after", camera);
        GetObjectManager()->Update(0.0f);
        DrawFrame();
        EXPECT_EQ(Probe(points), unclipped);
        delete after;
        delete clip;
    }
}

TEST_F(ClipRectGlTest, ItsCameraIsItsFirstChildWithTheManagerCamerasView) {
    cViewTransform& shared = GetObjectManager()->GetCameraObject()->GetView();
    shared.SetOrtho(0.0f, 0.0f, 640.0f, 480.0f, -1.0f, 1.0f);
    // Without a parent, as a page clip made before its window is.
    cClipRect clip("pages_clip", nullptr);
    cCameraObject* camera = clip.GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetParent(), &clip);
    EXPECT_EQ(camera->GetName(), "pages_clip");
    EXPECT_EQ(clip.GetNode().GetChild(0), camera);
    EXPECT_TRUE(MatrixNear(camera->GetView().GetProjection(), shared.GetProjection()));
    EXPECT_FALSE(camera->MakesPickRay());
}
