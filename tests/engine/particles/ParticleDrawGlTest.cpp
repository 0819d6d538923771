// Particle quads drawn on a real GL context (SDL's offscreen driver on Mesa):
// a draw of more quads than the 16-bit quad indices reach from one base
// vertex (16384) shows every quad in place, also the last of a draw larger
// than any earlier limit.

#include "core/Singleton.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/particles/ParticleQuads.h"

#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/support/GlLeakCheckOff.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kParticleWindowSize = 64;

class ParticleDrawGlTest : public ::testing::Test {
protected:
    // Every service starts on the test's own context: what an earlier test
    // of the program left (a graphics service without one) goes first.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        ASSERT_TRUE(StartGlGraphics("particle_gl_test", kParticleWindowSize, kParticleWindowSize));
        // y up from the bottom of the window, one unit a pixel.
        m_view.SetOrtho(0.0f, 0.0f, float(kParticleWindowSize), float(kParticleWindowSize), 1.0f, 2000.0f);
        cMatrix camera;
        camera.SetTranslation(0.0f, 0.0f, -1000.0f);
        camera.FaceTowards(cVector3(0.0f, 0.0f, 0.0f));
        m_view.SetCameraMatrix(camera);
        m_view.Apply();
        GetGraphics()->SetWorldMatrix(cMatrix());
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    cViewTransform m_view;
};

// An 8 x 8 square of one colour with its lower left corner at x, y.
void PutSquare(sParticleVertex* quad, float x, float y, uint32_t argb) {
    const float corners[4][2] = {{x, y}, {x, y + 8}, {x + 8, y + 8}, {x + 8, y}};
    for (int i = 0; i < 4; ++i)
        quad[i] = sParticleVertex{corners[i][0], corners[i][1], 0.0f, argb, 0.0f, 0.0f};
}

TEST_F(ParticleDrawGlTest, EveryQuadOfALargeDrawShowsInPlace) {
    // All quads but the marked ones lie on one red square; each marked quad
    // has a square of its own. 16384 is the first quad past one base vertex's
    // reach, 30000 and 34999 lie beyond the most quads a draw once took.
    struct sMark {
        uint32_t quad;
        int x;
        uint32_t argb;
        sRgb rgb;
    };
    const sMark kMarks[] = {
        {16383, 12, 0xFF00FF00u, {0, 255, 0}},
        {16384, 24, 0xFF0000FFu, {0, 0, 255}},
        {30000, 36, 0xFFFFFFFFu, {255, 255, 255}},
        {34999, 48, 0xFFFFFF00u, {255, 255, 0}},
    };
    constexpr uint32_t kQuads = 35000;

    cParticleQuads quads;
    quads.SetTexture("");
    cLogCapture log;
    GetGraphics()->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFF000000u, 1.0f, 0);
    quads.Draw(kQuads, [&](sParticleVertex* out) {
        for (uint32_t k = 0; k < kQuads; ++k)
            PutSquare(out + k * 4, 0.0f, 0.0f, 0xFFFF0000u);
        for (const sMark& mark : kMarks)
            PutSquare(out + mark.quad * 4, float(mark.x), 0.0f, mark.argb);
    });

    // Window rows count down from the top: the squares sit in the bottom rows.
    ExpectRgb(ReadBackPixel(4, kParticleWindowSize - 4), sRgb{255, 0, 0}, "the shared square");
    for (const sMark& mark : kMarks) {
        const std::string where = "quad " + std::to_string(mark.quad);
        ExpectRgb(ReadBackPixel(mark.x + 4, kParticleWindowSize - 4), mark.rgb, where.c_str());
    }
    ExpectRgb(ReadBackPixel(4, 4), sRgb{0, 0, 0}, "above the squares");
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
