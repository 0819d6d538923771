// The pointer full screen on a 1280 x 800 display, the 1024 x 768 picture
// stretched onto it, drawn over white on a real GL context (SDL's offscreen
// driver on Mesa) and read back: nothing dark lies beside its picture. A
// 32 x 32 pointer picture scaled to 40 x 33 pixels and sampled with
// wrapping took its dark left edge into its last column, a faint line 40
// pixels right of the arrow's tip.

#include "engine/app/Input.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/CursorSystem.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/model/ModelSceneFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 1024, kPictureHeight = 768;
constexpr int kDisplayWidth = 1280, kDisplayHeight = 800;
// The offscreen driver's window stays 1024 x 768: what the display shows of
// the stretched picture there is read back.
constexpr int kReadWidth = 1024, kReadHeight = 768;

// The pointer's texture: 32 x 32, a dark rim down its left column and a pale
// body beside it in the top left 12 x 24 texels, clear everywhere else.
constexpr uint32_t kTexels = 32;
constexpr uint32_t kBodyWidth = 12, kBodyHeight = 24;

std::vector<uint8_t> PointerTexels() {
    std::vector<uint8_t> rgba(size_t(kTexels) * kTexels * 4, 0);
    for (uint32_t y = 0; y < kBodyHeight; ++y)
        for (uint32_t x = 0; x < kBodyWidth; ++x) {
            uint8_t* t = &rgba[(size_t(y) * kTexels + x) * 4];
            const bool rim = x == 0;
            t[0] = rim ? 0x2A : 0xF4;
            t[1] = rim ? 0x1D : 0xEA;
            t[2] = rim ? 0x10 : 0xD2;
            t[3] = 0xFF;
        }
    return rgba;
}

// The shape as the game's content has it: a quad hanging down and right of
// its origin, no address mode given.
constexpr const char* kPointerScene = "texture pointer 32 32\nquad g_arrow texture=pointer at=0,-32,0\n";
constexpr const char* kPointerModel =
    "<?xml version=\"1.0\"?>\n<scene>\n"
    "  <geometry name=\"arrow\" model=\"cursors.g_arrow\"/>\n"
    "</scene>\n";

// The back buffer, top row first, as rows of BGRA.
struct sFrame {
    std::vector<uint8_t> bgra;
    const uint8_t* At(int x, int y) const { return &bgra[(size_t(y) * kReadWidth + x) * 4]; }
    int Darkest(int x, int y) const {
        const uint8_t* p = At(x, y);
        return std::min({p[0], p[1], p[2]});
    }
};

class CursorEdgeGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletoneBase::DestroyAll();
        ASSERT_TRUE(StartGlGraphics("cursor_edge_gl_test", kPictureWidth, kPictureHeight));
        // Full screen on the wider display, the picture stretched over all of it.
        cGraphics* graphics = GetGraphics();
        // Linear sampling, as the game starts its graphics.
        graphics->SetDefaultFilterKind(eFilterKind::Linear);
        graphics->OverrideDesktop(kDisplayWidth, kDisplayHeight,
                                  sIntRect{0, 0, kDisplayWidth, kDisplayHeight});
        cVideoSettings settings = graphics->GetAppliedSettings();
        settings.window = false;
        settings.widescreen = false;
        graphics->SetFullscreenStretch(true);
        ASSERT_TRUE(graphics->ResetDevice(settings));
        const sGpuViewport viewport = graphics->GetViewport();
        ASSERT_EQ(viewport.width, kDisplayWidth);
        ASSERT_EQ(viewport.height, kDisplayHeight);

        cCursorSystem::SetWindowCursorSink([](eWindowCursor, const sCursorPicture*) {});
        RegisterSceneResourceType();
        m_scenes = std::make_unique<cModelSceneFolder>();
        m_scenes->AddScene("cursors", kPointerScene);
        m_scenes->AddFile("pointer.png", MakePngOfRgba(kTexels, kTexels, PointerTexels()));
        m_scenes->AddFile("cursors.rscene", kPointerModel);
        m_scenes->Mount();

        // The screen camera: the picture's 1024 x 768 units, y up.
        cViewTransform& view = GetObjectManager()->GetCameraObject()->GetView();
        view.SetOrtho(0.0f, 0.0f, float(kPictureWidth), float(kPictureHeight), -2000.0f, 2000.0f);
        view.SetCameraMatrix(cMatrix::Identity());
    }
    void TearDown() override {
        cCursorSystem::SetWindowCursorSink(nullptr);
        delete cObjectManager::Instance();
        if (m_scenes)
            m_scenes->Unmount();
        m_scenes.reset();
        SingletoneBase::DestroyAll();
    }

    // The pointer at the mouse (x, y) over a white screen: in model mode as
    // an object of the tree, else drawn on top of it.
    static sFrame DrawPointer(bool modelMode, int x, int y) {
        cCursorSystem* cursors = GetCursorSystem();
        GetInput()->SetPointerPosition(x, y);
        GetInput()->Update(0.0f);
        cCameraObject* camera = GetObjectManager()->GetCameraObject();
        camera->WritePickRay(GetInput()->GetMousePosition().x, GetInput()->GetMousePosition().y);
        cursors->Update(0.0f);

        cGraphics* graphics = GetGraphics();
        graphics->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL, 0xFFFFFFFFu, 1.0f, 0);
        camera->GetView().Apply();
        graphics->SetDepthTest(false);
        if (modelMode)
            GetObjectManager()->Render();
        else
            cursors->Draw();
        sFrame frame;
        if (!graphics->GetDevice()->ReadBackBuffer(sGpuRect{0, 0, kReadWidth, kReadHeight}, frame.bgra))
            frame.bgra.clear();
        return frame;
    }

    std::unique_ptr<cModelSceneFolder> m_scenes;
};

}  // namespace

TEST_F(CursorEdgeGlTest, ThePointerStretchedOverWhiteLeavesNothingDarkBesideItsPicture) {
    struct sCase {
        const char* what;
        bool modelMode;
        int x, y;  // the mouse
    };
    const sCase cases[] = {
        {"model mode", true, 301, 203},
        {"model mode, elsewhere", true, 640, 410},
        {"drawn mode", false, 301, 203},
        {"drawn mode, elsewhere", false, 640, 410},
    };
    // The picture's scale on the display, and a pixel of filtering around it.
    const float scaleX = float(kDisplayWidth) / float(kPictureWidth);
    const float scaleY = float(kDisplayHeight) / float(kPictureHeight);
    const int bodyRight = int(float(kBodyWidth) * scaleX) + 2;
    const int bodyBottom = int(float(kBodyHeight) * scaleY) + 2;
    const int quadRight = int(float(kTexels) * scaleX) + 4;
    const int quadBottom = int(float(kTexels) * scaleY) + 4;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cCursorSystem* cursors = GetCursorSystem();
        ASSERT_TRUE(cursors->AddCursor("cursor", "cursors.g_arrow"));
        cursors->SetHotspot("cursor", 0.0f, 0.0f, 0.0f);
        cursors->LoadCursorsModel(c.modelMode);
        ASSERT_NE(cursors->GetModelRoot(), nullptr);
        cursors->SetCursor("cursor");
        cursors->Show(true);
        const sFrame frame = DrawPointer(c.modelMode, c.x, c.y);
        ASSERT_EQ(frame.bgra.size(), size_t(kReadWidth) * kReadHeight * 4);

        // The tip: the top row with a dark pixel, its leftmost one.
        int tipX = -1, tipY = -1;
        for (int y = 0; y < kReadHeight && tipY < 0; ++y)
            for (int x = 0; x < kReadWidth; ++x)
                if (frame.Darkest(x, y) < 128) {
                    tipX = x;
                    tipY = y;
                    break;
                }
        ASSERT_GE(tipX, 0) << "no pointer drawn";
        // The mouse is in the window's pixels; the tip sits on it.
        EXPECT_NEAR(tipX, c.x, 2);
        EXPECT_NEAR(tipY, c.y, 2);

        // Everything over the quad and a little around it, but outside the
        // picture's body, stays white.
        int dark = 0;
        std::string first;
        for (int y = tipY - 3; y < tipY + quadBottom; ++y)
            for (int x = tipX - 3; x < tipX + quadRight; ++x) {
                const bool inBody = x < tipX + bodyRight && y < tipY + bodyBottom;
                if (inBody || frame.Darkest(x, y) >= 250)
                    continue;
                if (++dark == 1)
                    first = std::to_string(x - tipX) + "," + std::to_string(y - tipY) +
                            " from the tip: " + std::to_string(frame.Darkest(x, y));
            }
        EXPECT_EQ(dark, 0) << "dark pixels beside the pointer, the first at " << first;
        // The next case starts from no pointer at all.
        delete cursors->GetModelRoot();
        delete cursors;
    }
}
