// Pixel tests of the device on a real GL context.

#include "tests/platform/gpu/GpuTestContext.h"

#include "platform/gpu/GlBackend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Alpha is left out, so tests that care about it check p.a themselves. The default tolerance of 2
// steps in 255 absorbs rounding in blending, interpolation and the 8-bit target; tests whose
// colours must come out exactly use EXPECT_EQ instead.
void ExpectNear(const sPixel& p, int r, int g, int b, const char* what, int tolerance = 2) {
    EXPECT_NEAR(p.r, r, tolerance) << what;
    EXPECT_NEAR(p.g, g, tolerance) << what;
    EXPECT_NEAR(p.b, b, tolerance) << what;
}

// Packs texels in the byte order of A8R8G8B8 memory by taking the lowest byte of the value first:
// 0xFFFF0000 (opaque red) becomes 00 00 FF FF, that is blue, green, red, alpha. The shifts make
// the result independent of the host's byte order.
std::vector<uint8_t> Bgra(std::initializer_list<uint32_t> argb) {
    std::vector<uint8_t> out;
    for (uint32_t c : argb)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(c >> (8 * i)));
    return out;
}

// A 64 x 64 back buffer on a real context for every test.
class GpuDrawingTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use d without
    // checking the context again.
    void SetUp() override { ASSERT_TRUE(ctx.IsReady()) << "no offscreen GL context"; }

    // TextureState with an A8R8G8B8 texture of the texels bound to stage 0.
    std::unique_ptr<cGpuTexture> BindTexture(int width, int height, std::initializer_list<uint32_t> argb) {
        // The state is set before the texture is made and bound, so a test that wants other states
        // has to set them after calling BindTexture, and again after a second call.
        ctx.TextureState();
        auto texture = ctx.MakeTexture(PIXEL_FORMAT_A8R8G8B8, width, height, Bgra(argb));
        // The device is handed a raw pointer while ownership goes to the caller, who has to keep
        // the returned pointer alive for as long as it draws with the texture. Creation is not
        // checked here; callers assert on the result.
        d.SetTexture(0, texture.get());
        return texture;
    }

    // Must stay declared before d: members are initialised in declaration order, and d is bound to
    // the device that ctx hands out.
    cGpuTestContext ctx;
    cGpuDevice& d = ctx.Device();
};

}  // namespace

TEST_F(GpuDrawingTest, StartsFromTheFixedFunctionDefaults) {
    struct Case {
        eGpuRenderState state;
        uint32_t value;
    };
    // Read from the fresh device before any state helper has run, so these are the device's own
    // initial values and not those of PlainState or TextureState.
    const Case kCases[] = {
        {GPU_RS_CULL_MODE, GPU_CULL_CCW},
        {GPU_RS_TEXTURE_FACTOR, 0xFFFFFFFF},
        {GPU_RS_DEPTH_ENABLE, 1},
        {GPU_RS_DEPTH_FUNC, GPU_CMP_LESS_EQUAL},
        {GPU_RS_DEPTH_WRITE, 1},
        {GPU_RS_BLEND_ENABLE, 0},
        {GPU_RS_SRC_BLEND, GPU_BLEND_ONE},
        {GPU_RS_DEST_BLEND, GPU_BLEND_ZERO},
        {GPU_RS_ALPHA_FUNC, GPU_CMP_ALWAYS},
        {GPU_RS_LIGHTING, 1},
        {GPU_RS_DIFFUSE_MATERIAL_SOURCE, GPU_MCS_COLOR1},
        {GPU_RS_COLOR_WRITE, 0xF},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(d.GetRenderState(c.state), c.value) << c.state;
    // Stage 0 modulates and stage 1 is disabled, so a fresh device runs a single stage. The
    // texture coordinate set of a stage defaults to the stage's own number, hence 3 for stage 3.
    EXPECT_EQ(d.GetStageState(0, GPU_TSS_COLOR_OP), GPU_TOP_MODULATE);
    EXPECT_EQ(d.GetStageState(1, GPU_TSS_COLOR_OP), GPU_TOP_DISABLE);
    EXPECT_EQ(d.GetStageState(3, GPU_TSS_TEXCOORD_INDEX), 3u);
    EXPECT_EQ(d.GetSamplerState(5, GPU_SAMP_ADDRESS_U), GPU_ADDRESS_WRAP);
}

TEST_F(GpuDrawingTest, UnboundTextureSamplesOpaqueBlack) {
    ctx.TextureState();
    // Red tells the outcomes apart: a draw that was dropped leaves red, while the unbound texture
    // must turn the white quad black. The alpha check below separates opaque black from a sample
    // of all zeros.
    d.Clear(GPU_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, 0xFFFFFFFF));
    sPixel p = ctx.Pixel(10, 10);
    ExpectNear(p, 0, 0, 0, "unbound texture");
    EXPECT_EQ(p.a, 255);
}

TEST_F(GpuDrawingTest, BlendModes) {
    ctx.PlainState();
    struct Case {
        const char* name;
        // A src of 0 serves as the marker for "blending off"; the loop then leaves the blend
        // factors as they were, since they have no effect on an unblended draw.
        uint32_t src, dest;
        bool separate;
        uint32_t background, color;
        int r, g, b, a;
    };
    // With source alpha 0x80, a = 128/255 = 0.502. For "alpha", red is 255 x 0.502 = 128, blue 255
    // x 0.498 = 127, and alpha 128 x 0.502 + 255 x 0.498 = 191. In "additive" the alpha sum 64 +
    // 255 saturates at 255. For "separate alpha" the background alpha is 0, so factor one gives
    // 128, where the colour factors would have given 64.
    const Case kCases[] = {
        {"opaque", 0, 0, false, 0xFF0000FF, 0x80C86432, 200, 100, 50, 128},
        {"alpha", GPU_BLEND_SRC_ALPHA, GPU_BLEND_INV_SRC_ALPHA, false, 0xFF0000FF, 0x80FF0000, 128, 0, 127,
         191},
        {"additive", GPU_BLEND_SRC_ALPHA, GPU_BLEND_ONE, false, 0xFF000064, 0x80C80000, 100, 0, 100, 255},
        {"premultiplied", GPU_BLEND_ONE, GPU_BLEND_INV_SRC_ALPHA, false, 0xFF0000C8, 0x80640000, 100, 0, 100,
         255},
        // Colour as "alpha", alpha channel one / inverse source alpha.
        {"separate alpha", GPU_BLEND_SRC_ALPHA, GPU_BLEND_INV_SRC_ALPHA, true, 0x000000FF, 0x80FF0000, 128, 0,
         127, 128},
    };
    for (const Case& c : kCases) {
        d.SetRenderState(GPU_RS_BLEND_ENABLE, c.src != 0);
        if (c.src) {
            d.SetRenderState(GPU_RS_SRC_BLEND, c.src);
            d.SetRenderState(GPU_RS_DEST_BLEND, c.dest);
        }
        d.SetRenderState(GPU_RS_SEPARATE_ALPHA_BLEND, c.separate);
        // The alpha factors are set in all cases, also where separate alpha is off. There they
        // must be ignored: "alpha" expects 191, whereas these factors would give 128 + 127 = 255.
        d.SetRenderState(GPU_RS_SRC_BLEND_ALPHA, GPU_BLEND_ONE);
        d.SetRenderState(GPU_RS_DEST_BLEND_ALPHA, GPU_BLEND_INV_SRC_ALPHA);
        // The result depends on what is already in the target, so the background has to be
        // restored before each draw; otherwise a case would blend over the previous one.
        d.Clear(GPU_CLEAR_TARGET, c.background, 1.0f, 0);
        ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, c.color));
        sPixel p = ctx.Pixel(5, 5);
        ExpectNear(p, c.r, c.g, c.b, c.name);
        EXPECT_NEAR(p.a, c.a, 2) << c.name;
    }
}

TEST_F(GpuDrawingTest, TextureFactorTintsTheTexture) {
    auto white = BindTexture(2, 2, {~0u, ~0u, ~0u, ~0u});
    ASSERT_TRUE(white);
    d.SetStageState(0, GPU_TSS_COLOR_OP, GPU_TOP_MODULATE);
    // White texels are neutral under modulate, so the pixel equals the colour part of the factor.
    // Colours are 0xAARRGGBB: 0xFF408020 gives red 0x40, green 0x80, blue 0x20.
    d.SetStageState(0, GPU_TSS_COLOR_ARG2, GPU_TA_TFACTOR);
    d.SetRenderState(GPU_RS_TEXTURE_FACTOR, 0xFF408020);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, 0xFFFFFFFF));
    ExpectNear(ctx.Pixel(30, 30), 0x40, 0x80, 0x20, "tint");
    // A changed factor reaches the same program.
    d.SetRenderState(GPU_RS_TEXTURE_FACTOR, 0xFF10F0A0);
    // Nothing but the factor has changed since the last draw. A device that sent the value just
    // when the program was built or switched would still show the first tint here.
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, 0xFFFFFFFF));
    ExpectNear(ctx.Pixel(30, 30), 0x10, 0xF0, 0xA0, "second tint");
}

TEST_F(GpuDrawingTest, StageOperations) {
    ctx.PlainState();
    // Diffuse (0x80 red, 0x40 green, 0x20 blue, alpha 0x40); factor (0x20,
    // 0x20, 0x20, alpha 0xC0).
    const uint32_t diffuse = 0x40804020, factor = 0xC0202020;
    d.SetRenderState(GPU_RS_TEXTURE_FACTOR, factor);
    struct Case {
        const char* name;
        uint32_t op, arg1, arg2;
        int r, g, b;
    };
    // In bytes, modulate 2x gives 2 x 128 x 32 / 255 = 32 for red. Add signed subtracts a half:
    // 128 + 32 - 127.5 = 32.5, shown as 33, while green, 64 + 32 - 127.5, is negative and clamps
    // to 0. Subtract clamps blue, 32 - 32, at 0. Complement is 255 minus the value, so 0x80
    // becomes 0x7F. Cases that select arg1 do not use arg2, so it is given as 0.
    const Case kCases[] = {
        {"select arg2", GPU_TOP_SELECT_ARG2, GPU_TA_DIFFUSE, GPU_TA_TFACTOR, 0x20, 0x20, 0x20},
        {"modulate 2x", GPU_TOP_MODULATE_2X, GPU_TA_DIFFUSE, GPU_TA_TFACTOR, 32, 16, 8},
        {"add", GPU_TOP_ADD, GPU_TA_DIFFUSE, GPU_TA_TFACTOR, 0xA0, 0x60, 0x40},
        {"add signed", GPU_TOP_ADD_SIGNED, GPU_TA_DIFFUSE, GPU_TA_TFACTOR, 33, 0, 0},
        {"subtract", GPU_TOP_SUBTRACT, GPU_TA_DIFFUSE, GPU_TA_TFACTOR, 0x60, 0x20, 0},
        {"complement", GPU_TOP_SELECT_ARG1, GPU_TA_DIFFUSE | GPU_TA_COMPLEMENT, 0, 0x7F, 0xBF, 0xDF},
        {"alpha replicate", GPU_TOP_SELECT_ARG1, GPU_TA_TFACTOR | GPU_TA_ALPHA_REPLICATE, 0, 0xC0, 0xC0,
         0xC0},
        // mix by the factor's alpha 0xC0: 0.75 diffuse + 0.25 factor
        {"blend factor alpha", GPU_TOP_BLEND_FACTOR_ALPHA, GPU_TA_DIFFUSE, GPU_TA_TFACTOR, 104, 56, 32},
        // mix by the diffuse alpha 0x40: 0.25 diffuse + 0.75 factor
        {"blend diffuse alpha", GPU_TOP_BLEND_DIFFUSE_ALPHA, GPU_TA_DIFFUSE, GPU_TA_TFACTOR, 56, 40, 32},
    };
    for (const Case& c : kCases) {
        d.SetStageState(0, GPU_TSS_COLOR_OP, c.op);
        d.SetStageState(0, GPU_TSS_COLOR_ARG1, c.arg1);
        d.SetStageState(0, GPU_TSS_COLOR_ARG2, c.arg2);
        // No clear is needed between cases: the quad covers the whole buffer and the expected
        // values are those of an unblended draw, with nothing of the previous case in them.
        ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, diffuse));
        ExpectNear(ctx.Pixel(3, 3), c.r, c.g, c.b, c.name);
    }
    // A second stage works on the first one's result.
    d.SetStageState(0, GPU_TSS_COLOR_OP, GPU_TOP_SELECT_ARG1);
    // The loop ended on a blend operation with the factor as its second argument, so stage 0 is
    // put back to plain diffuse before stage 1 is added.
    d.SetStageState(0, GPU_TSS_COLOR_ARG1, GPU_TA_DIFFUSE);
    d.SetStageState(1, GPU_TSS_COLOR_OP, GPU_TOP_ADD);
    d.SetStageState(1, GPU_TSS_COLOR_ARG1, GPU_TA_CURRENT);
    d.SetStageState(1, GPU_TSS_COLOR_ARG2, GPU_TA_TFACTOR);
    // Stage 1 needs an alpha operation of its own; this one hands the alpha of stage 0 through
    // unchanged. The colour sum is 0x80 + 0x20 = 0xA0 for red, the same as in the single-stage
    // "add" case.
    d.SetStageState(1, GPU_TSS_ALPHA_OP, GPU_TOP_SELECT_ARG1);
    d.SetStageState(1, GPU_TSS_ALPHA_ARG1, GPU_TA_CURRENT);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, diffuse));
    ExpectNear(ctx.Pixel(3, 3), 0xA0, 0x60, 0x40, "two stages");
}

TEST_F(GpuDrawingTest, WrapAndClampAddressing) {
    auto texture = BindTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    ASSERT_TRUE(texture);
    struct Case {
        uint32_t mode;
        // Expected colour for pixels 0 to 3: true is the red left texel, false the green right
        // one.
        bool red[4];
    };
    // The four pixel centres sample u = 0.25, 0.75, 1.25 and 1.75. Wrapping takes 1.25 back to
    // 0.25, which is red again; clamping holds both coordinates above 1 at the last texel, which
    // is green.
    const Case kCases[] = {
        {GPU_ADDRESS_WRAP, {true, false, true, false}},
        {GPU_ADDRESS_CLAMP, {true, false, false, false}},
    };
    for (const Case& c : kCases) {
        d.SetSamplerState(0, GPU_SAMP_ADDRESS_U, c.mode);
        // u runs 0..2 over four pixels: texel centres land on pixel centres.
        ASSERT_TRUE(ctx.DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, 0, 0, 2, 1));
        for (int x = 0; x < 4; ++x) {
            sPixel p = ctx.Pixel(x, 1);
            // Exact comparison works because the samples fall on texel centres, where even a
            // linear filter gives the neighbouring texel no weight.
            EXPECT_EQ(p.r, c.red[x] ? 255 : 0) << "mode " << c.mode << " x " << x;
            EXPECT_EQ(p.g, c.red[x] ? 0 : 255) << "mode " << c.mode << " x " << x;
        }
    }
}

TEST_F(GpuDrawingTest, SingleLevelTexturesSampleWithAnyFilter) {
    const uint32_t c = 0xFF00FFFF;
    auto texture = BindTexture(4, 4, {c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c});
    ASSERT_TRUE(texture);
    // Each row holds the minification, magnification and mip filter, in that order. In GL a
    // texture that lacks its smaller levels is incomplete under a mip-mapping filter and samples
    // as black, unless its highest level is limited to those it has. Cyan texels over a black
    // clear make that visible.
    const uint32_t kFilters[][3] = {
        {GPU_FILTER_POINT, GPU_FILTER_POINT, GPU_FILTER_NONE},
        {GPU_FILTER_LINEAR, GPU_FILTER_LINEAR, GPU_FILTER_POINT},
        {GPU_FILTER_LINEAR, GPU_FILTER_LINEAR, GPU_FILTER_LINEAR},
        {GPU_FILTER_ANISOTROPIC, GPU_FILTER_ANISOTROPIC, GPU_FILTER_LINEAR},
    };
    // Matters to the anisotropic row; the other filters do not use it.
    d.SetSamplerState(0, GPU_SAMP_MAX_ANISOTROPY, 4);
    for (const auto& f : kFilters) {
        d.SetSamplerState(0, GPU_SAMP_MIN_FILTER, f[0]);
        d.SetSamplerState(0, GPU_SAMP_MAG_FILTER, f[1]);
        d.SetSamplerState(0, GPU_SAMP_MIP_FILTER, f[2]);
        d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Minified: 4 x 4 texels onto 2 x 2 pixels.
        ASSERT_TRUE(ctx.DrawQuad(0, 0, 2, 2, 0xFFFFFFFF));
        ExpectNear(ctx.Pixel(1, 1), 0, 255, 255, "minified");
    }
}

// A software rasteriser filters anisotropically at several times the cost
// of the linear filter: the device offers none there, and the best filter
// falls back to the linear one.
TEST(GlRendererTest, SoftwareRasterisersAreToldApartByName) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // The AMD string also contains "LLVM 15.0.6", so looking for "LLVM" alone would wrongly class
    // that hardware as software. The null case counts because glGetString returns null on error;
    // neither null nor an empty name may count as software.
    const Case kCases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IsSoftwareRasteriser(c.renderer), c.software) << (c.renderer ? c.renderer : "null");
}

TEST_F(GpuDrawingTest, ASoftwareRasteriserOffersNoAnisotropicFilter) {
    // glGetString needs a context current on the calling thread, which the fixture's ctx provides.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!IsSoftwareRasteriser(renderer))
        GTEST_SKIP() << "a hardware renderer: " << renderer;
    EXPECT_FALSE(d.GetCaps().anisotropic);
    // A maximum of 1 means no anisotropy at all, so code that clamps a requested level to this cap
    // ends up with plain filtering.
    EXPECT_EQ(d.GetCaps().maxAnisotropy, 1);
}

TEST_F(GpuDrawingTest, TextureTransformMovesCoordinates) {
    auto texture = BindTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    ASSERT_TRUE(texture);
    // Two-component coordinates take the translation from the third row.
    cMatrix m;
    // Two-component coordinates are multiplied as (u, v, 1), so row 2, column 0 is added to u.
    // Pixel 0 samples 0.25 + 0.5 = 0.75, the green texel.
    m(2, 0) = 0.5f;
    d.SetTransform(GPU_TRANSFORM_TEXTURE0, m);
    d.SetStageState(0, GPU_TSS_TEXTURE_TRANSFORM, GPU_TTF_COUNT2);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 2, 2, 0xFFFFFFFF));
    EXPECT_EQ(ctx.Pixel(0, 0).g, 255);  // shifted by half: the green texel first
    // 0.75 + 0.5 = 1.25 lies outside the texture and wraps to 0.25, the red texel.
    EXPECT_EQ(ctx.Pixel(1, 0).r, 255);
    // The matrix stays set; switching the stage's transform flag off must be enough to get the
    // untransformed coordinates back.
    d.SetStageState(0, GPU_TSS_TEXTURE_TRANSFORM, GPU_TTF_DISABLE);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 2, 2, 0xFFFFFFFF));
    EXPECT_EQ(ctx.Pixel(0, 0).r, 255);
}

TEST_F(GpuDrawingTest, ScissorLimitsDrawsAndClears) {
    ctx.PlainState();
    d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The rectangle is left, top, right, bottom, with right and bottom exclusive: columns 8 to 23
    // and rows 4 to 39 are drawn. The checks below take the pixels on both sides of these edges.
    d.SetScissorRect(sGpuRect{8, 4, 24, 40});
    d.SetRenderState(GPU_RS_SCISSOR_ENABLE, 1);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, 0xFFFFFFFF));
    d.SetScissorRect(sGpuRect{40, 40, 48, 48});
    // The scissor is still on, so this clear may touch just the 8 x 8 block at (40, 40). A clear
    // that ignored it would paint over the white quad and the black surroundings.
    d.Clear(GPU_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    d.SetRenderState(GPU_RS_SCISSOR_ENABLE, 0);
    struct Case {
        int x, y, r, g, b;
    };
    // (23, 39) is the last pixel inside the first rectangle; (24, 10) and (10, 40) are the first
    // ones outside it. (48, 44) is just right of the cleared block.
    const Case kCases[] = {
        {8, 4, 255, 255, 255}, {23, 39, 255, 255, 255}, {7, 10, 0, 0, 0},    {24, 10, 0, 0, 0},
        {10, 3, 0, 0, 0},      {10, 40, 0, 0, 0},       {40, 40, 0, 0, 255}, {48, 44, 0, 0, 0},
    };
    for (const Case& c : kCases)
        ExpectNear(ctx.Pixel(c.x, c.y), c.r, c.g, c.b,
                   (std::to_string(c.x) + "," + std::to_string(c.y)).c_str());
}

TEST_F(GpuDrawingTest, LetterboxedViewport) {
    ctx.PlainState();
    d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d.SetViewport(sGpuViewport{0, 16, 64, 32, 0.0f, 1.0f});
    // Clears are limited to the viewport as well: rows 15 and 48 must keep the black of the first
    // clear. Blue showing up inside rows 16 to 47 would mean the quads did not fill the viewport.
    d.Clear(GPU_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // A quad over the whole clip space, drawn through the matrices, fills
    // exactly the viewport; its top half (clip y > 0) is green.
    struct V {
        // The layout has to match FVF_XYZ | FVF_DIFFUSE: three floats, then the packed colour, 16
        // bytes with no padding.
        float x, y, z;
        uint32_t c;
    };
    // Two quads of four corners each, in the order top left, top right, bottom right, bottom left.
    // They meet at y = 0, which the viewport maps to row 16 + 32 / 2 = 32.
    const V verts[8] = {
        {-1, 1, 0.5f, 0xFF00FF00}, {1, 1, 0.5f, 0xFF00FF00},   {1, 0, 0.5f, 0xFF00FF00},
        {-1, 0, 0.5f, 0xFF00FF00}, {-1, 0, 0.5f, 0xFFFF0000},  {1, 0, 0.5f, 0xFFFF0000},
        {1, -1, 0.5f, 0xFFFF0000}, {-1, -1, 0.5f, 0xFFFF0000},
    };
    auto vb = d.CreateVertexBuffer(FVF_XYZ | FVF_DIFFUSE, nullptr, 8, false);
    // Six indices per quad, two triangles sharing a diagonal: 12 for the two quads.
    auto ib = d.CreateIndexBuffer(12, false);
    ASSERT_TRUE(vb && ib);
    std::memcpy(vb->Lock(0, 0, LOCK_PLAIN), verts, sizeof verts);
    vb->Unlock();
    ASSERT_TRUE(FillQuadIndexBuffer(ib->GetStorage()));  // two quads
    d.SetVertexBuffer(vb.get());
    d.SetIndexBuffer(ib.get());
    ASSERT_TRUE(d.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, 0, 8, 0, 4));
    struct Case {
        int y, r, g, b;
    };
    // The rows on both sides of each edge: 15/16 at the top, 31/32 where the quads meet, 47/48 at
    // the bottom. Green above red also shows that the picture is not upside down, although GL
    // counts rows from the bottom.
    const Case kCases[] = {{15, 0, 0, 0},   {16, 0, 255, 0}, {31, 0, 255, 0},
                           {32, 255, 0, 0}, {47, 255, 0, 0}, {48, 0, 0, 0}};
    for (const Case& c : kCases)
        ExpectNear(ctx.Pixel(32, c.y), c.r, c.g, c.b, ("row " + std::to_string(c.y)).c_str());
}

TEST_F(GpuDrawingTest, CounterClockwiseTrianglesAreCulled) {
    auto target = d.CreateTexture(64, 64, PIXEL_FORMAT_A8R8G8B8, true);
    ASSERT_TRUE(target);
    // Both kinds of target are tried because mirroring y reverses the winding of a triangle. If
    // the device flips the picture for one target and not for the other, its choice of front face
    // has to follow, or the wrong triangle vanishes on one of them.
    for (cGpuTexture* t : {static_cast<cGpuTexture*>(nullptr), target.get()}) {
        d.SetRenderTarget(t);
        d.SetViewport(sGpuViewport{0, 0, 64, 64, 0, 1});
        ctx.PlainState();
        // Set after PlainState, so that this cull mode is the one in force for the draw.
        d.SetRenderState(GPU_RS_CULL_MODE, GPU_CULL_CCW);
        d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Left: clockwise as seen (drawn). Right: counter-clockwise (culled).
        std::vector<sScreenVertex> v = {
            {0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},   {30, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
            {0, 30, 0.5f, 1, 0xFFFFFFFF, 0, 0},  {34, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
            {34, 30, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {64, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
        };
        ASSERT_TRUE(ctx.DrawScreen(v, GPU_PRIM_TRIANGLE_LIST));
        sPixel left, right;
        if (t) {
            // Brings the rendered pixels into the texture's storage; ReadBgra reads that storage,
            // so the order matters.
            ASSERT_TRUE(d.ReadBackRenderTarget(t));
            sBgraImage image;
            ASSERT_TRUE(t->GetStorage().ReadBgra(image));
            // Offset of a pixel is (y x width + x) x 4, and byte 2 of a BGRA texel is red: (5, 5)
            // is at (5 x 64 + 5) x 4 + 2 = 1302.
            left.r = image.pixels[(5 * 64 + 5) * 4 + 2];
            right.r = image.pixels[(5 * 64 + 40) * 4 + 2];
        } else {
            left = ctx.Pixel(5, 5);
            right = ctx.Pixel(40, 5);
        }
        EXPECT_EQ(left.r, 255) << (t ? "render target" : "back buffer");
        EXPECT_EQ(right.r, 0) << (t ? "render target" : "back buffer");
    }
}

TEST_F(GpuDrawingTest, RenderToTextureCompositedOntoTheBackBuffer) {
    auto target = d.CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true);
    ASSERT_TRUE(target);
    ASSERT_TRUE(d.SetRenderTarget(target.get()));
    // The viewport is set along with the target in both directions: 32 x 32 here, and 64 x 64
    // again once the back buffer is bound.
    d.SetViewport(sGpuViewport{0, 0, 32, 32, 0, 1});
    ctx.PlainState();
    d.Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFF0000FF, 1.0f, 0);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 16, 16, 0xFFFF0000));  // top-left quarter red

    // Readback: the first row of the copy is the top of the picture. The
    // copy comes from the GL texture, so nothing is marked for upload.
    const uint64_t version = target->GetStorage().GetVersion();
    ASSERT_TRUE(d.ReadBackRenderTarget(target.get()));
    EXPECT_EQ(target->GetStorage().GetVersion(), version);
    sBgraImage image;
    ASSERT_TRUE(target->GetStorage().ReadBgra(image));
    EXPECT_EQ(image.pixels[2], 255);                       // (0, 0) red
    EXPECT_EQ(image.pixels[(31 * 32 + 31) * 4 + 0], 255);  // (31, 31) blue

    // Null selects the back buffer. The target must be unbound before it is sampled, as GL leaves
    // reading a texture that is also being drawn to undefined.
    d.SetRenderTarget(nullptr);
    d.SetViewport(sGpuViewport{0, 0, 64, 64, 0, 1});
    d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ctx.TextureState();
    d.SetTexture(0, target.get());
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, 0xFFFFFFFF));
    // The 32 x 32 texture is stretched to twice its size, so its red quarter covers pixels 0 to 31
    // both ways. Pixel (10, 50) falls on texel row 25, which is blue; with the rows upside down it
    // would be red.
    ExpectNear(ctx.Pixel(10, 10), 255, 0, 0, "top left");
    ExpectNear(ctx.Pixel(50, 10), 0, 0, 255, "top right");
    ExpectNear(ctx.Pixel(10, 50), 0, 0, 255, "bottom left");
}

// One pixel per quad: a larger back buffer than the fixture's.
TEST(GpuLargeTargetDrawingTest, MoreThan16384QuadsThroughTheRepeatingQuadIndices) {
    // 16-bit indices reach 65536 vertices, that is 16384 quads. 20000 quads need 80000 vertices,
    // so one draw with such indices cannot address them all.
    const int kWidth = 256, kHeight = 96, kQuads = 20000;
    cGpuTestContext ctx(kWidth, kHeight);
    ASSERT_TRUE(ctx.IsReady()) << "no offscreen GL context";
    cGpuDevice& d = ctx.Device();
    ctx.PlainState();
    d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    auto vb = d.CreateVertexBuffer(kScreenVertexFvf, nullptr, kQuads * 4, false);
    auto ib = d.CreateIndexBuffer(kSharedQuadIndexCount, false);
    ASSERT_TRUE(vb && ib);
    // The index pattern repeats from quad to quad, so one buffer serves quads anywhere in the
    // vertex buffer: each batch moves its base vertex instead of using larger indices.
    ASSERT_TRUE(FillQuadIndexBuffer(ib->GetStorage()));
    auto* v = static_cast<sScreenVertex*>(vb->Lock(0, 0, LOCK_PLAIN));
    ASSERT_TRUE(v);
    for (int k = 0; k < kQuads; ++k) {
        // Quad k covers exactly pixel (k % 256, k / 256). 20000 quads fill rows 0 to 77 and 32
        // pixels of row 78; the rest of the 96 rows stays black.
        float x = static_cast<float>(k % kWidth), y = static_cast<float>(k / kWidth);
        // The colour encodes the quad's number: low byte in red, the rest in green, at most 78.
        // Blue 0x80 marks a pixel as drawn, so quad 0 differs from the background. Quad 16384, the
        // first beyond 16-bit reach, lands at (0, 64) with red 0 and green 64.
        uint32_t color = 0xFF000000u | (static_cast<uint32_t>(k & 0xFF) << 16) |
                         static_cast<uint32_t>((k >> 8) << 8) | 0x80;
        v[4 * k + 0] = {x, y, 0.5f, 1, color, 0, 0};
        v[4 * k + 1] = {x + 1, y, 0.5f, 1, color, 0, 0};
        v[4 * k + 2] = {x + 1, y + 1, 0.5f, 1, color, 0, 0};
        v[4 * k + 3] = {x, y + 1, 0.5f, 1, color, 0, 0};
    }
    vb->Unlock();
    d.SetVertexBuffer(vb.get());
    d.SetIndexBuffer(ib.get());
    std::vector<sQuadBatch> batches;
    ASSERT_TRUE(SplitQuadDraw(0, kQuads, kSharedQuadIndexCount, batches));
    // Guards the test itself: with a single batch the base vertex would never move and the case
    // would go untested.
    ASSERT_GE(batches.size(), 2u);
    for (const sQuadBatch& b : batches)
        ASSERT_TRUE(d.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, b.baseVertex, b.vertexCount, b.startIndex,
                                  b.triangleCount));
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(d.ReadBackBuffer(sGpuRect{0, 0, kWidth, kHeight}, bgra));
    // Mismatches are counted and checked once, as an expectation per pixel could print up to 24576
    // failures.
    int wrong = 0;
    for (int k = 0; k < kWidth * kHeight; ++k) {
        const uint8_t* p = &bgra[static_cast<size_t>(k) * 4];
        // Pixels are read in the same row order in which the quads were laid out, so k is both the
        // pixel index and the number of the quad expected there.
        bool drawn = k < kQuads;
        int r = drawn ? (k & 0xFF) : 0, g = drawn ? (k >> 8) : 0, b = drawn ? 0x80 : 0;
        if (p[2] != r || p[1] != g || p[0] != b)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GpuDrawingTest, LineLists) {
    ctx.PlainState();
    d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // y = 10.5 runs through the pixel centres of row 10, so rounding cannot move the line to a
    // neighbouring row.
    std::vector<sScreenVertex> v = {{0, 10.5f, 0.5f, 1, 0xFF00FF00, 0, 0},
                                    {64, 10.5f, 0.5f, 1, 0xFF00FF00, 0, 0}};
    ASSERT_TRUE(ctx.DrawScreen(v, GPU_PRIM_LINE_LIST));
    EXPECT_EQ(ctx.Pixel(30, 10).g, 255);
    EXPECT_EQ(ctx.Pixel(30, 12).g, 0);
}

TEST_F(GpuDrawingTest, AlphaTestDiscards) {
    ctx.PlainState();
    d.SetRenderState(GPU_RS_ALPHA_TEST_ENABLE, 1);
    d.SetRenderState(GPU_RS_ALPHA_FUNC, GPU_CMP_GREATER);
    // The two quads differ by a single alpha step, 0x80 against 0x81, so a reference or alpha
    // value that is off by one in its conversion to float changes the outcome.
    d.SetRenderState(GPU_RS_ALPHA_REF, 0x80);
    d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 32, 64, 0x80FFFFFF));  // equal to the reference: discarded
    ASSERT_TRUE(ctx.DrawQuad(32, 0, 64, 64, 0x81FFFFFF));
    EXPECT_EQ(ctx.Pixel(10, 10).r, 0);
    EXPECT_EQ(ctx.Pixel(40, 10).r, 255);
}

// An unblended draw of a solid texture may leave its alpha test out; a
// transparent texel, there from the start or written later, is still
// discarded.
TEST_F(GpuDrawingTest, UnblendedDrawsKeepDiscardingTransparentTexels) {
    auto texture = BindTexture(2, 1, {0xFFFF0000, 0xFFFF0000});
    ASSERT_TRUE(texture);
    d.SetRenderState(GPU_RS_BLEND_ENABLE, 0);
    d.SetRenderState(GPU_RS_ALPHA_TEST_ENABLE, 1);
    d.SetRenderState(GPU_RS_ALPHA_FUNC, GPU_CMP_GREATER_EQUAL);
    d.SetRenderState(GPU_RS_ALPHA_REF, 1);
    // An assertion inside the lambda returns from the lambda only, so after a failed draw the
    // checks that follow still run. The blue clear shows through where a texel is discarded; one
    // wrongly kept would show its own colour, green.
    auto drawOverBlue = [&] {
        d.Clear(GPU_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        // Point sampling keeps the two texels apart: over 16 pixels each covers 8, so x = 2 is the
        // left texel and x = 12 the right one. Set on each call because BindTexture applies
        // TextureState again.
        d.SetSamplerState(0, GPU_SAMP_MIN_FILTER, GPU_FILTER_POINT);
        d.SetSamplerState(0, GPU_SAMP_MAG_FILTER, GPU_FILTER_POINT);
        ASSERT_TRUE(ctx.DrawQuad(0, 0, 16, 8, 0xFFFFFFFF));
    };
    drawOverBlue();
    ExpectNear(ctx.Pixel(2, 2), 255, 0, 0, "solid, left");
    ExpectNear(ctx.Pixel(12, 2), 255, 0, 0, "solid, right");

    sTextureLock lock;
    ASSERT_TRUE(texture->Lock(lock));
    const uint32_t clearGreen = 0x0000FF00;
    // Four bytes in is the second texel. Its alpha of 0 fails the test "at least 1", although its
    // colour is not black. The texture has already been drawn as solid, so anything remembered
    // about that must be dropped after this write.
    std::memcpy(static_cast<uint8_t*>(lock.bits) + 4, &clearGreen, 4);
    texture->Unlock();
    drawOverBlue();
    ExpectNear(ctx.Pixel(2, 2), 255, 0, 0, "changed, left");
    ExpectNear(ctx.Pixel(12, 2), 0, 0, 255, "changed, the transparent texel");

    auto cutOut = BindTexture(2, 1, {0xFFFF0000, 0x0000FF00});
    ASSERT_TRUE(cutOut);
    d.SetRenderState(GPU_RS_BLEND_ENABLE, 0);
    drawOverBlue();
    ExpectNear(ctx.Pixel(12, 2), 0, 0, 255, "transparent from the start");

    // Sent a row at a time before its first draw: the transparent texel is
    // in the first row, the last row sent is solid.
    auto banded = BindTexture(2, 2, {0xFFFF0000, 0x0000FF00, 0xFFFF0000, 0xFFFF0000});
    ASSERT_TRUE(banded);
    d.SetRenderState(GPU_RS_BLEND_ENABLE, 0);
    // The second argument is the number of rows to send, so two calls transfer the whole texture.
    // What is known about transparency has to build up over the calls: judged by the last row
    // alone, the texture would pass for solid.
    ASSERT_TRUE(d.UploadTexture(banded.get(), 1));
    ASSERT_TRUE(d.UploadTexture(banded.get(), 1));
    drawOverBlue();
    // Each texel row covers 4 of the quad's 8 pixel rows, so y = 1 samples the first row, the one
    // with the transparent texel.
    ExpectNear(ctx.Pixel(12, 1), 0, 0, 255, "transparent, sent in the first of two rows");
}

TEST_F(GpuDrawingTest, DepthTestKeepsTheNearerQuad) {
    ctx.PlainState();
    d.SetRenderState(GPU_RS_DEPTH_ENABLE, 1);
    // The depth buffer starts at the far end, 1.0, so that the first quad at 0.2 passes.
    d.Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFF000000, 1.0f, 0);
    std::vector<sScreenVertex> nearQuad = {{0, 0, 0.2f, 1, 0xFFFF0000, 0, 0},
                                           {64, 0, 0.2f, 1, 0xFFFF0000, 0, 0},
                                           {0, 64, 0.2f, 1, 0xFFFF0000, 0, 0}};
    std::vector<sScreenVertex> farQuad = nearQuad;
    for (auto& v : farQuad) {
        v.z = 0.6f;
        v.color = 0xFF00FF00;
    }
    ASSERT_TRUE(ctx.DrawScreen(nearQuad, GPU_PRIM_TRIANGLE_LIST));
    // Drawn second but farther away: 0.6 is not less than or equal to the stored 0.2, so the pixel
    // stays red.
    ASSERT_TRUE(ctx.DrawScreen(farQuad, GPU_PRIM_TRIANGLE_LIST));
    EXPECT_EQ(ctx.Pixel(5, 5).r, 255);
    // With the comparison reversed the same quad passes, since 0.6 > 0.2. This also proves that
    // the near quad wrote its depth: against the cleared 1.0 it would fail and leave red.
    d.SetRenderState(GPU_RS_DEPTH_FUNC, GPU_CMP_GREATER);
    ASSERT_TRUE(ctx.DrawScreen(farQuad, GPU_PRIM_TRIANGLE_LIST));
    EXPECT_EQ(ctx.Pixel(5, 5).g, 255);
}

TEST_F(GpuDrawingTest, DirectionalAndPointLights) {
    ctx.PlainState();
    d.SetRenderState(GPU_RS_LIGHTING, 1);
    // Ambient 0x20 times the material's white ambient adds 0x20 to all three channels, with or
    // without lights. Blue stays at that value throughout because the material's diffuse blue is
    // 0.
    d.SetRenderState(GPU_RS_AMBIENT, 0xFF202020);
    sGpuMaterial material;
    material.diffuse = {1, 0.5f, 0, 1};
    material.ambient = {1, 1, 1, 1};
    d.SetMaterial(material);
    // A quad facing the viewer (-z) over the whole clip space.
    struct V {
        float x, y, z, nx, ny, nz;
    };
    const V verts[4] = {
        {-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}};
    // The vertices carry no colour, so the diffuse term has to come from the material: full red,
    // half green, no blue.
    auto vb = d.CreateVertexBuffer(FVF_XYZ | FVF_NORMAL, nullptr, 4, false);
    auto ib = d.CreateIndexBuffer(6, false);
    ASSERT_TRUE(vb && ib);
    std::memcpy(vb->Lock(0, 0, LOCK_PLAIN), verts, sizeof verts);
    vb->Unlock();
    ASSERT_TRUE(FillQuadIndexBuffer(ib->GetStorage()));
    d.SetVertexBuffer(vb.get());
    d.SetIndexBuffer(ib.get());

    ASSERT_TRUE(d.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, 0, 4, 0, 2));
    ExpectNear(ctx.Pixel(32, 32), 0x20, 0x20, 0x20, "ambient only");

    sGpuLight sun;
    sun.type = GPU_LIGHT_DIRECTIONAL;
    // The direction is the way the light travels. It runs along +z, straight against the normals
    // at -z, so the cosine is 1 and the sun adds its full 0.5.
    sun.direction = {0, 0, 1};
    sun.diffuse = {0.5f, 0.5f, 0.5f, 1};
    d.SetLight(0, sun);
    d.EnableLight(0, true);
    sGpuLight lamp;
    lamp.type = GPU_LIGHT_POINT;
    lamp.position = {0, 0, -1};
    lamp.diffuse = {0.5f, 0.5f, 0.5f, 1};
    // The corners are sqrt(4.25), about 2.06, away from the lamp, well within the range, so it
    // does not cut the light off.
    lamp.range = 100;
    d.SetLight(1, lamp);
    d.EnableLight(1, true);
    ASSERT_TRUE(d.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, 0, 4, 0, 2));
    // Lit per vertex: at the corners (+-1, +-1, 0.5) the lamp at (0, 0, -1)
    // shines in at cos = 1.5 / sqrt(4.25), so the centre gets ambient 0x20 +
    // (0.5 + 0.5 x 0.728) of the material.
    ExpectNear(ctx.Pixel(32, 32), 252, 142, 0x20, "two lights", 3);
    d.EnableLight(1, false);
    ASSERT_TRUE(d.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, 0, 4, 0, 2));
    ExpectNear(ctx.Pixel(32, 32), 128 + 0x20, 64 + 0x20, 0x20, "one light", 3);
}

TEST_F(GpuDrawingTest, LossAndResetWithDynamicBuffers) {
    auto dynamicVb = d.CreateVertexBuffer(kScreenVertexFvf, nullptr, 16, true);
    auto staticVb = d.CreateVertexBuffer(kScreenVertexFvf, nullptr, 16, false);
    auto target = d.CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, true);
    ASSERT_TRUE(dynamicVb && staticVb && target);
    // Fills the dynamic buffer once, so that its flag is known to be clear before the loss and the
    // later check sees it change.
    ASSERT_TRUE(dynamicVb->Lock(0, 0, LOCK_DISCARD));
    dynamicVb->Unlock();
    EXPECT_FALSE(dynamicVb->IsContentsLost());

    // Any value other than the default will do: after the reset, reading 0xFFFFFFFF shows that the
    // render states were put back.
    d.SetRenderState(GPU_RS_TEXTURE_FACTOR, 0xFF123456);
    d.SimulateLoss();
    EXPECT_EQ(d.TestReadiness(), GPU_LOST);
    // While the device is lost a reset must fail. It moves from GPU_LOST to GPU_NEEDS_RESET when
    // the loss ends, and to GPU_READY through a successful Reset.
    EXPECT_FALSE(d.Reset(d.GetPresentSettings()));
    ctx.PlainState();
    EXPECT_TRUE(ctx.DrawQuad(0, 0, 64, 64, 0xFFFFFFFF));  // dropped, not failed
    d.EndSimulatedLoss();
    EXPECT_EQ(d.TestReadiness(), GPU_NEEDS_RESET);

    sGpuPresentSettings settings = d.GetPresentSettings();
    settings.width = 48;
    settings.height = 40;
    ASSERT_TRUE(d.Reset(settings));
    EXPECT_EQ(d.TestReadiness(), GPU_READY);
    // Dynamic buffers and render targets lose their contents over a reset, and their owners have
    // to refill them. Static buffers keep theirs and need no such care.
    EXPECT_TRUE(dynamicVb->IsContentsLost());
    EXPECT_FALSE(staticVb->IsContentsLost());
    EXPECT_TRUE(target->IsContentsLost());
    EXPECT_EQ(d.GetRenderState(GPU_RS_TEXTURE_FACTOR), 0xFFFFFFFFu);
    // The viewport is not kept either: it covers the whole of the new back buffer.
    EXPECT_EQ(d.GetViewport(), (sGpuViewport{0, 0, 48, 40, 0, 1}));

    // Refilling clears the flag; drawing into the target clears its flag.
    ASSERT_TRUE(dynamicVb->Lock(0, 0, LOCK_DISCARD));
    dynamicVb->Unlock();
    EXPECT_FALSE(dynamicVb->IsContentsLost());
    d.SetRenderTarget(target.get());
    // A clear counts as drawing here, so a target that is cleared at the start of its use needs no
    // other repair.
    d.Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
    EXPECT_FALSE(target->IsContentsLost());
    d.SetRenderTarget(nullptr);

    // The device draws again at the new size.
    ctx.PlainState();
    // The states were reset to their defaults, which is why PlainState is applied again before
    // drawing.
    d.Clear(GPU_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Covers the upper 20 of the 40 rows: row 5 is white, row 30 keeps the clear colour.
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 48, 20, 0xFFFFFFFF));
    EXPECT_EQ(ctx.Pixel(10, 5).r, 255);
    EXPECT_EQ(ctx.Pixel(10, 30).r, 0);
}

TEST_F(GpuDrawingTest, FrameFence) {
    // A fence that was never issued counts as done, so a frame loop can ask before its first frame
    // without hanging.
    EXPECT_TRUE(d.IsFrameFenceDone());  // none issued
    ctx.PlainState();
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 64, 64, 0xFFFFFFFF));
    d.IssueFrameFence();
    // Blocks until the GPU has passed the fence; the query after it must then report done.
    d.WaitFrameFence();
    EXPECT_TRUE(d.IsFrameFenceDone());
    d.Present();
}

TEST_F(GpuDrawingTest, ProgramsAreCachedPerStageKey) {
    // An unchecked downcast, valid as long as the test context's device runs on the GL backend.
    auto* backend = static_cast<cGlBackend*>(d.GetBackend());
    ctx.PlainState();
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 8, 8, 0xFFFFFFFF));
    // Taken after a draw, so the program for the plain state is already counted. Below, too, a
    // draw comes before each count, as changing a state alone need not build anything.
    size_t programs = backend->GetProgramCount();
    d.SetRenderState(GPU_RS_TEXTURE_FACTOR, 0xFF000000);        // a uniform, not code
    d.SetStageState(0, GPU_TSS_COLOR_OP, GPU_TOP_SELECT_ARG1);  // same value again
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 8, 8, 0xFFFFFFFF));
    EXPECT_EQ(backend->GetProgramCount(), programs);
    d.SetStageState(0, GPU_TSS_COLOR_OP, GPU_TOP_MODULATE);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 8, 8, 0xFFFFFFFF));
    // Another operation in the stage means different shader code, hence exactly one more program.
    EXPECT_EQ(backend->GetProgramCount(), programs + 1);
    d.SetStageState(0, GPU_TSS_COLOR_OP, GPU_TOP_SELECT_ARG1);
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 8, 8, 0xFFFFFFFF));
    // Going back to the first operation must find its program in the cache; a cache that kept just
    // the latest one would build it again.
    EXPECT_EQ(backend->GetProgramCount(), programs + 1);
}

TEST_F(GpuDrawingTest, TextureChangesReachTheGpuAtNextUse) {
    auto texture = BindTexture(1, 1, {0xFFFF0000});
    ASSERT_TRUE(texture);
    // This draw puts the red texel on the GPU. Without it, the later write would simply be part of
    // the first upload and prove nothing.
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 8, 8, 0xFFFFFFFF));
    EXPECT_EQ(ctx.Pixel(2, 2).r, 255);
    sTextureLock lock;
    ASSERT_TRUE(texture->Lock(lock));
    const uint32_t blue = 0xFF0000FF;
    std::memcpy(lock.bits, &blue, 4);
    texture->Unlock();
    // No upload call and no new SetTexture in between: the draw itself has to notice that the
    // bound texture has changed.
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 8, 8, 0xFFFFFFFF));
    ExpectNear(ctx.Pixel(2, 2), 0, 0, 255, "changed texel");
}

TEST_F(GpuDrawingTest, LoaderThreadFillsWhatTheMainThreadDraws) {
    std::unique_ptr<cGpuTexture> texture;
    // A GL context is current on one thread at a time, so creating and locking a texture must work
    // without GL calls. The GL texture is made later, on the thread that draws.
    std::thread loader([&] {
        // No GL here: only the processor copies are made and filled.
        texture = d.CreateTexture(1, 1, PIXEL_FORMAT_R5G6B5);
        sTextureLock lock;
        if (texture && texture->Lock(lock)) {
            // R5G6B5 is stored low byte first, so 0x07E0 is written as E0 07. It sets all six
            // green bits, which expand to 255.
            lock.bits[0] = 0xE0;  // 0x07E0: green
            lock.bits[1] = 0x07;
            texture->Unlock();
        }
    });
    // Joining before the first read of texture makes the loader's writes visible here and keeps
    // the two threads from touching it at once.
    loader.join();
    ASSERT_TRUE(texture);
    ctx.TextureState();
    d.SetTexture(0, texture.get());
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 8, 8, 0xFFFFFFFF));
    ExpectNear(ctx.Pixel(3, 3), 0, 255, 0, "texture filled on a loader thread");
    // Destroyed on another thread: the GL name is freed by the next present.
    d.SetTexture(0, nullptr);
    std::thread([&] { texture.reset(); }).join();
    d.Present();
    ASSERT_TRUE(ctx.DrawQuad(0, 0, 8, 8, 0xFFFFFFFF));
    // With no texture bound the sample is black again, as in UnboundTextureSamplesOpaqueBlack.
    ExpectNear(ctx.Pixel(3, 3), 0, 0, 0, "unbound again");
}

TEST_F(GpuDrawingTest, FullScreenTakesTheDesktopSize) {
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    sGpuPresentSettings settings = d.GetPresentSettings();
    settings.windowed = false;
    // Width and height still hold the window's size here; in full screen they are overridden, and
    // the settings read back report the desktop's size.
    ASSERT_TRUE(d.Reset(settings));
    EXPECT_EQ(d.GetPresentSettings().width, desktop.w);
    EXPECT_EQ(d.GetPresentSettings().height, desktop.h);
    EXPECT_EQ(d.GetViewport().width, desktop.w);
    settings.windowed = true;
    // Back in a window the requested size counts again, so nothing of the desktop's size may
    // stick.
    settings.width = 40;
    settings.height = 30;
    ASSERT_TRUE(d.Reset(settings));
    EXPECT_EQ(d.GetPresentSettings().width, 40);
    EXPECT_EQ(d.GetPresentSettings().height, 30);
}

TEST_F(GpuDrawingTest, AVirtualDisplayNeverCountsAsPacedByVsync) {
    // The off-screen driver accepts a swap interval but has no retrace to
    // wait for: frames must still be paced by the game.
    sGpuPresentSettings settings = d.GetPresentSettings();
    // Goes on, off and on again, so that a switch in either direction is covered as well as the
    // first setting.
    for (int interval : {1, 0, 1}) {
        settings.swapInterval = interval;
        ASSERT_TRUE(d.Reset(settings));
        EXPECT_FALSE(d.IsVsyncActive()) << interval;
    }
}
