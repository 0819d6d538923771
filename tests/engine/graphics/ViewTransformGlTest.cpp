// Picking against what is drawn, on a real GL context (SDL's offscreen
// driver on Mesa): a small square picked around a pixel's centre lights
// exactly that pixel.

#include "core/Singleton.h"
#include "engine/app/Win32Application.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ViewTransform.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/VertexFormats.h"

#include "tests/engine/graphics/GlGraphicsTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct sColouredVertex {
    float x, y, z;
    uint32_t color;  // A8R8G8B8
};

class ViewTransformGlTest : public ::testing::Test {
protected:
    // Every service starts on the test's own context: what an earlier test
    // of the program left (a graphics service without one) goes first.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        ASSERT_TRUE(StartGlGraphics("view_transform_gl_test", kWidth, kHeight));
        m_vertices = Device()->CreateVertexBuffer(FVF_XYZ | FVF_DIFFUSE, nullptr, 6, true);
        ASSERT_NE(m_vertices, nullptr);
    }
    void TearDown() override {
        m_vertices.reset();
        SingletoneBase::DestroyAll();
    }
    cGpuDevice* Device() { return GetGraphics()->GetDevice(); }

    // Draws the world-space square through the four corners, opaque white,
    // on a black picture.
    bool DrawSquare(const cVector3 (&corners)[4]) {
        cGraphics* graphics = GetGraphics();
        graphics->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFF000000u, 1.0f, 0);
        graphics->SetDepthTest(false);
        graphics->SetLighting(false);
        graphics->SetWorldMatrix(cMatrix());
        cTextureStageOps ops;
        ops.colorOp = GPU_TOP_SELECT_ARG1;
        ops.colorArg1 = GPU_TA_DIFFUSE;
        ops.alphaOp = GPU_TOP_SELECT_ARG1;
        ops.alphaArg1 = GPU_TA_DIFFUSE;
        graphics->SetTextureStage(0, ops);
        Device()->SetRenderState(GPU_RS_CULL_MODE, GPU_CULL_NONE);
        auto* v = static_cast<sColouredVertex*>(m_vertices->Lock(0, 6, LOCK_DISCARD));
        if (!v)
            return false;
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i) {
            const cVector3& c = corners[order[i]];
            v[i] = {c.x, c.y, c.z, 0xFFFFFFFFu};
        }
        m_vertices->Unlock();
        Device()->SetVertexBuffer(m_vertices.get());
        return Device()->Draw(GPU_PRIM_TRIANGLE_LIST, 0, 2);
    }

    // Which pixels of the 3 x 3 block around (x, y) are lit, row by row:
    // "...\n.#.\n..." for exactly the middle one. Outside the picture: ' '.
    std::string Around(int x, int y) {
        std::string out;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) {
                    out += ' ';
                    continue;
                }
                std::vector<uint8_t> bgra;
                if (!Device()->ReadBackBuffer(sGpuRect{px, py, px + 1, py + 1}, bgra) || bgra.size() < 4)
                    return "unreadable";
                out += bgra[1] > 128 ? '#' : '.';
            }
            if (dy < 1)
                out += '\n';
        }
        return out;
    }

    std::unique_ptr<cGpuVertexBuffer> m_vertices;
};

// The expected block: only the middle lit, with the picture's edge blank.
std::string OnlyMiddle(int x, int y) {
    std::string out;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int px = x + dx, py = y + dy;
            out +=
                (px < 0 || py < 0 || px >= kWidth || py >= kHeight) ? ' ' : (dx == 0 && dy == 0 ? '#' : '.');
        }
        if (dy < 1)
            out += '\n';
    }
    return out;
}

}  // namespace

TEST_F(ViewTransformGlTest, SquarePickedAroundAPixelCentreLightsThatPixel) {
    cViewTransform flat;
    flat.SetOrtho(-kWidth / 2.0f, -kHeight / 2.0f, kWidth, kHeight, 1.0f, 2000.0f);
    cMatrix camera;
    camera.SetTranslation(0.0f, 0.0f, -1800.0f);
    flat.SetCameraMatrix(camera);

    cViewTransform deep;
    deep.SetPerspective(60.0f, static_cast<float>(kHeight) / kWidth, 1.0f, 100.0f);
    cMatrix turned;
    turned.SetRotationY(0.4f);
    turned.PutTranslation(cVector3(2.0f, 1.0f, -5.0f));
    deep.SetCameraMatrix(turned);

    struct Case {
        const char* name;
        cViewTransform* view;
        bool halfPixel;
        float centre;  // screen position of a pixel's centre past its index
    };
    // The centre of pixel (i, j) is the screen point (i + 0.5, j + 0.5),
    // with the half-pixel offset asked for or not (our device draws by the
    // rule the picking uses, so the offset changes nothing). The square is
    // half a pixel wide: picked at the wrong centre it covers no pixel
    // centre at all.
    const Case kCases[] = {
        {"2-D", &flat, false, 0.5f},
        {"2-D, half-pixel offset asked for", &flat, true, 0.5f},
        {"perspective", &deep, false, 0.5f},
    };
    const int kPixels[][2] = {{0, 0}, {10, 5}, {31, 23}, {63, 47}, {40, 30}};
    for (const Case& c : kCases) {
        GetGraphics()->SetHalfPixelOffset(c.halfPixel);
        c.view->Apply();
        for (const auto& p : kPixels) {
            const float x0 = p[0] + c.centre - 0.25f, y0 = p[1] + c.centre - 0.25f;
            const float x1 = x0 + 0.5f, y1 = y0 + 0.5f;
            const float corners2d[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            cVector3 corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = c.view->ScreenToRay(corners2d[i][0], corners2d[i][1]).PointAt(0.4f);
            ASSERT_TRUE(DrawSquare(corners)) << c.name;
            EXPECT_EQ(Around(p[0], p[1]), OnlyMiddle(p[0], p[1]))
                << c.name << " pixel " << p[0] << ", " << p[1];
        }
    }
    GetGraphics()->SetHalfPixelOffset(false);
}
