// The device on the recording backend: what reaches a backend, the checks
// the device makes itself, and the program keys, all without a context.

#include "platform/gpu/GlShaderGen.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Owns a device that is already created at 320 x 200 on a recording backend. Objects made from the
// device are declared after it in the tests, so they are destroyed first, while the device they
// unbind from still exists.
class cRecordedDevice {
public:
    cGpuDevice device;
    cRecordingBackend* backend = nullptr;

    explicit cRecordedDevice(const sGpuCaps& caps = sGpuCaps()) {
        // The caps are set before the device is created, so that it starts with the limits the
        // test asked for.
        device.SetCaps(caps);
        auto b = std::make_unique<cRecordingBackend>();
        // The raw pointer is taken before ownership moves to the device, because b is null
        // afterwards. It stays usable for as long as the device keeps this backend.
        backend = b.get();
        sGpuPresentSettings settings;
        settings.width = 320;
        settings.height = 200;
        device.CreateWithBackend(std::move(b), nullptr, settings);
    }
};

}  // namespace

TEST(GpuDeviceRecordingTest, StartingStateIsSentOnceAndCallsPassUnfiltered) {
    cRecordedDevice r;
    ASSERT_TRUE(r.device.IsCreated());
    for (int i = 0; i < GPU_RS_COUNT; ++i)
        EXPECT_EQ(r.backend->Count(GPU_CALL_RENDER_STATE, i), 1u) << i;
    // The count shows that each state was sent; this shows the value that arrived.
    EXPECT_EQ(r.backend->Last(GPU_CALL_RENDER_STATE, GPU_RS_CULL_MODE)->value, GPU_CULL_CCW);
    EXPECT_EQ(r.backend->Count(GPU_CALL_TEXTURE), static_cast<size_t>(kGpuStageCount));
    EXPECT_EQ(r.device.GetViewport(), (sGpuViewport{0, 0, 320, 200, 0, 1}));

    // The device caches nothing: caching is the caller's job, and the
    // recording shows whether it does it.
    r.backend->ClearCalls();
    r.device.SetRenderState(GPU_RS_DEPTH_ENABLE, 1);
    r.device.SetRenderState(GPU_RS_DEPTH_ENABLE, 1);
    r.device.SetStageState(2, GPU_TSS_COLOR_OP, GPU_TOP_MODULATE);
    // Two identical calls give two records; a device that filtered repeats would show one.
    EXPECT_EQ(r.backend->Count(GPU_CALL_RENDER_STATE, GPU_RS_DEPTH_ENABLE), 2u);
    EXPECT_EQ(r.backend->Count(GPU_CALL_STAGE_STATE, GPU_TSS_COLOR_OP, 2), 1u);
}

TEST(GpuDeviceRecordingTest, OutOfRangeStagesAreIgnored) {
    cRecordedDevice r;
    cLogCapture log;
    r.backend->ClearCalls();
    r.device.SetStageState(8, GPU_TSS_COLOR_OP, GPU_TOP_MODULATE);
    r.device.SetSamplerState(-1, GPU_SAMP_ADDRESS_U, GPU_ADDRESS_CLAMP);
    r.device.SetTexture(9, nullptr);
    // Each bad stage is stopped in the device with one error, so the backend never has to check
    // the index itself.
    EXPECT_TRUE(r.backend->GetCalls().empty());
    EXPECT_EQ(log.ErrorCount(), 3);
}

TEST(GpuDeviceRecordingTest, LostDeviceDropsWork) {
    cRecordedDevice r;
    auto vb = r.device.CreateVertexBuffer(FVF_XYZ, nullptr, 4, false);
    auto ib = r.device.CreateIndexBuffer(6, false);
    ASSERT_TRUE(vb && ib);
    r.device.SetVertexBuffer(vb.get());
    r.device.SetIndexBuffer(ib.get());
    r.device.SimulateLoss();
    r.backend->ClearCalls();
    // A draw on a lost device reports success although nothing is sent, so callers need not treat
    // a loss as a failed draw.
    EXPECT_TRUE(r.device.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, 0, 4, 0, 2));
    r.device.Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
    r.device.Present();
    EXPECT_EQ(r.backend->Count(GPU_CALL_DRAW_INDEXED), 0u);
    EXPECT_EQ(r.backend->Count(GPU_CALL_CLEAR), 0u);
    EXPECT_EQ(r.backend->Count(GPU_CALL_PRESENT), 0u);
    // Reset keeps failing until the loss is over, and the refused attempt does not reach the
    // backend: the count below is 1, not 2.
    EXPECT_FALSE(r.device.Reset(r.device.GetPresentSettings()));
    r.device.EndSimulatedLoss();
    ASSERT_TRUE(r.device.Reset(r.device.GetPresentSettings()));
    EXPECT_EQ(r.backend->Count(GPU_CALL_RESET), 1u);
    // After a reset nothing stays bound.
    EXPECT_EQ(r.device.GetState().vertexBuffer, nullptr);
}

TEST(GpuDeviceRecordingTest, DrawsOutsideTheirBuffersAreRefused) {
    cRecordedDevice r;
    auto vb = r.device.CreateVertexBuffer(FVF_XYZ | FVF_DIFFUSE, nullptr, 8, false);
    auto ib = r.device.CreateIndexBuffer(12, false);
    ASSERT_TRUE(vb && ib);
    r.device.SetVertexBuffer(vb.get());
    r.device.SetIndexBuffer(ib.get());
    cLogCapture log;
    struct Case {
        int base;
        uint32_t vertices, start, triangles;
        bool ok;
    };
    // The buffers hold 8 vertices and 12 indices. The first two rows end exactly at a limit: 4 * 3
    // = 12 and 6 + 2 * 3 = 12. The others go past one: 15 indices, 7 + 6 = 13 indices, vertices up
    // to 5 + 4 = 9, a negative base, and 9 vertices.
    const Case kCases[] = {
        {0, 8, 0, 4, true},  {4, 4, 6, 2, true},   {0, 8, 0, 5, false}, {0, 8, 7, 2, false},
        {5, 4, 0, 1, false}, {-1, 4, 0, 1, false}, {0, 9, 0, 1, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(r.device.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, c.base, c.vertices, c.start, c.triangles),
                  c.ok)
            << c.base << " " << c.vertices << " " << c.start << " " << c.triangles;
    // A line takes 2 indices, so 6 lines use all 12 and a seventh would need 14.
    EXPECT_TRUE(r.device.DrawIndexed(GPU_PRIM_LINE_LIST, 0, 8, 0, 6));
    EXPECT_FALSE(r.device.DrawIndexed(GPU_PRIM_LINE_LIST, 0, 8, 0, 7));
    r.device.SetIndexBuffer(nullptr);
    EXPECT_FALSE(r.device.DrawIndexed(GPU_PRIM_TRIANGLE_LIST, 0, 8, 0, 1));
}

TEST(GpuDeviceRecordingTest, TexturesFollowTheCaps) {
    sGpuCaps caps;
    caps.maxTextureSize = 256;
    caps.nonPowerOfTwo = false;
    // The budget leaves room for one 256 x 256 texture at 4 bytes per pixel, but not for a 128 x
    // 128 one beside it.
    caps.textureMemory = 300 * 1024;
    cRecordedDevice r(caps);
    cLogCapture log;
    struct Case {
        int w, h, format;
        bool target;
        bool ok;
    };
    // Sizes must be powers of two, up to 256 and not zero. DXT1 is accepted as a plain texture,
    // R5G6B5 is refused as a render target, and PVRTC4 is refused here.
    const Case kCases[] = {
        {256, 256, PIXEL_FORMAT_A8R8G8B8, false, true}, {300, 200, PIXEL_FORMAT_A8R8G8B8, false, false},
        {512, 4, PIXEL_FORMAT_A8R8G8B8, false, false},  {64, 64, PIXEL_FORMAT_DXT1, false, true},
        {64, 64, PIXEL_FORMAT_R5G6B5, true, false},     {0, 4, PIXEL_FORMAT_A8R8G8B8, false, false},
        {4, 4, PIXEL_FORMAT_PVRTC4, false, false},      {64, 64, PIXEL_FORMAT_X8R8G8B8, true, true},
    };
    // The texture dies at the end of each round, so the rows do not use up each other's budget.
    for (const Case& c : kCases) {
        auto t = r.device.CreateTexture(c.w, c.h, c.format, c.target);
        EXPECT_EQ(t != nullptr, c.ok) << c.w << "x" << c.h << " format " << c.format;
    }
    // The budget counts living textures.
    auto big = r.device.CreateTexture(256, 256, PIXEL_FORMAT_A8R8G8B8);
    ASSERT_TRUE(big);
    EXPECT_EQ(r.device.GetAvailableTextureMemory(), 300u * 1024 - 256 * 256 * 4);
    // 307200 - 262144 leaves 45056 bytes, while 128 * 128 * 4 needs 65536.
    EXPECT_FALSE(r.device.CreateTexture(128, 128, PIXEL_FORMAT_A8R8G8B8));
    big.reset();
    EXPECT_TRUE(r.device.CreateTexture(128, 128, PIXEL_FORMAT_A8R8G8B8));
    // The texture made in the line before was a temporary, so its memory has already been
    // returned.
    EXPECT_EQ(r.device.GetAvailableTextureMemory(), 300u * 1024);
}

TEST(GpuDeviceRecordingTest, DestroyedObjectsDoNotStayBound) {
    cRecordedDevice r;
    auto texture = r.device.CreateTexture(4, 4, PIXEL_FORMAT_A8R8G8B8);
    auto target = r.device.CreateTexture(4, 4, PIXEL_FORMAT_A8R8G8B8, true);
    auto vb = r.device.CreateVertexBuffer(FVF_XYZ, nullptr, 4, true);
    ASSERT_TRUE(texture && target && vb);
    r.device.SetTexture(3, texture.get());
    r.device.SetRenderTarget(target.get());
    r.device.SetVertexBuffer(vb.get());
    EXPECT_FALSE(r.device.SetRenderTarget(texture.get()));  // not a render target
    // Destroying an object must clear every place where the device holds it, or a later draw would
    // follow a dangling pointer.
    texture.reset();
    target.reset();
    vb.reset();
    EXPECT_EQ(r.device.GetTexture(3), nullptr);
    EXPECT_EQ(r.device.GetRenderTarget(), nullptr);
    EXPECT_EQ(r.device.GetState().vertexBuffer, nullptr);
}

TEST(GpuDeviceRecordingTest, VertexLayoutsForTheBackend) {
    cRecordedDevice r;
    auto screen = r.device.CreateVertexBuffer(FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1, nullptr, 4, false);
    ASSERT_TRUE(screen);
    // 16 bytes of position with RHW, 4 of diffuse and 8 for one coordinate pair make 28, which
    // puts the coordinates at offset 20.
    EXPECT_EQ(screen->GetStride(), 28u);
    EXPECT_TRUE(screen->IsTransformed());
    EXPECT_TRUE(screen->HasDiffuse());
    EXPECT_FALSE(screen->HasSpecular());
    ASSERT_EQ(screen->GetAttribs().size(), 3u);
    EXPECT_EQ(screen->GetAttribs()[1].location, kGlAttribDiffuse);
    EXPECT_TRUE(screen->GetAttribs()[1].format.bgra);
    EXPECT_EQ(screen->GetAttribs()[2].offset, 20u);

    // A model declaration: position, normal, colour, two coordinate sets.
    const sVertexElement elements[] = {
        {0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
        {0, 12, DECLTYPE_FLOAT3, 0, DECLUSAGE_NORMAL, 0},
        {0, 24, DECLTYPE_D3DCOLOR, 0, DECLUSAGE_COLOR, 0},
        {0, 28, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
        {0, 36, DECLTYPE_FLOAT4, 0, DECLUSAGE_TEXCOORD, 1},
        kVertexElementEnd,
    };
    cVertexDeclaration declaration;
    ASSERT_TRUE(declaration.Set(elements));
    auto model = r.device.CreateVertexBuffer(FVF_DECLARATION, &declaration, 10, false);
    ASSERT_TRUE(model);
    // The last element starts at 36 and has four floats, so the stride is 36 + 16 = 52. The end
    // marker closes the list and adds no attribute.
    EXPECT_EQ(model->GetStride(), 52u);
    EXPECT_FALSE(model->IsTransformed());
    ASSERT_EQ(model->GetAttribs().size(), 5u);
    EXPECT_EQ(model->GetAttribs()[4].location, kGlAttribTexCoord0 + 1);
    EXPECT_EQ(model->GetAttribs()[4].format.size, 4);

    cLogCapture log;
    // Refused in turn: a declaration format without a declaration, a buffer of no vertices, and a
    // format bit the device does not know.
    EXPECT_FALSE(r.device.CreateVertexBuffer(FVF_DECLARATION, nullptr, 4, false));
    EXPECT_FALSE(r.device.CreateVertexBuffer(FVF_XYZ, nullptr, 0, false));
    EXPECT_FALSE(r.device.CreateVertexBuffer(FVF_XYZ | 0x2000, nullptr, 4, false));  // unknown bit
    EXPECT_EQ(log.ErrorCount(), 3);
}

TEST(GpuDeviceRecordingTest, SecondCreateIsRefused) {
    cRecordedDevice r;
    ASSERT_TRUE(r.device.IsCreated());
    cLogCapture log;
    EXPECT_FALSE(
        r.device.CreateWithBackend(std::make_unique<cRecordingBackend>(), nullptr, sGpuPresentSettings()));
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(r.device.GetBackend(), r.backend);  // the first backend stays
}

TEST(GlProgramKeyTest, KeysFollowTheStatesThatChangeTheCode) {
    cRecordedDevice r;
    // A copy of the starting state, so the edits below change the key's input without touching the
    // device.
    sGpuState state = r.device.GetState();
    // Stage 0 modulates, stage 1 is disabled, so stage 2's settings do not count.
    state.stage[2][GPU_TSS_COLOR_OP] = GPU_TOP_ADD;
    sGlProgramKey key = MakeProgramKey(state, false, true, false);
    EXPECT_EQ(key.activeStages, 1);
    sGpuState other = state;
    other.stage[2][GPU_TSS_COLOR_OP] = GPU_TOP_SUBTRACT;
    // The texture factor is a value rather than a choice of code, so changing it must not lead to
    // another program.
    other.render[GPU_RS_TEXTURE_FACTOR] = 0x12345678;
    EXPECT_EQ(MakeProgramKey(other, false, true, false), key);
    // Equal keys must hash alike, or a hash map would miss a program it already holds.
    EXPECT_EQ(sGlProgramKeyHash()(MakeProgramKey(other, false, true, false)), sGlProgramKeyHash()(key));

    // Screen-space vertices are never lit.
    EXPECT_EQ(key.lighting, 1);
    EXPECT_EQ(MakeProgramKey(state, true, true, false).lighting, 0);
    // Without vertex colours the material gives the diffuse colour.
    EXPECT_EQ(key.diffuseSource, GPU_MCS_COLOR1);
    EXPECT_EQ(MakeProgramKey(state, false, false, false).diffuseSource, GPU_MCS_MATERIAL);
    // The alpha function only counts while the test is on.
    other = state;
    other.render[GPU_RS_ALPHA_FUNC] = GPU_CMP_GREATER;
    // With the test off, the key falls back to ALWAYS, so states that differ only in an unused
    // function share one program.
    EXPECT_EQ(MakeProgramKey(other, false, true, false).alphaFunc, GPU_CMP_ALWAYS);
    other.render[GPU_RS_ALPHA_TEST_ENABLE] = 1;
    EXPECT_EQ(MakeProgramKey(other, false, true, false).alphaFunc, GPU_CMP_GREATER);
    // A coordinate index with generation flags keeps only its set.
    other = state;
    // The flags sit in the upper 16 bits; the lower part names set 1, which is what the key keeps.
    other.stage[0][GPU_TSS_TEXCOORD_INDEX] = 0x00010001;
    EXPECT_EQ(MakeProgramKey(other, false, true, false).stages[0].texCoordSet, 1);
}

TEST(GpuDeviceRecordingTest, AFenceTheGpuNeverFinishesIsWaitedForAtMostASecondAndLoggedOnce) {
    cRecordedDevice r;
    cLogCapture log;
    r.device.IssueFrameFence();
    EXPECT_TRUE(r.device.IsFrameFenceDone());
    // A timeout of 0 makes the query return at once, so it can be called every frame without
    // stalling.
    EXPECT_EQ(r.backend->GetLastFenceTimeout(), 0u) << "asking does not wait";

    r.backend->SetFenceDone(false);
    EXPECT_FALSE(r.device.IsFrameFenceDone());
    r.device.WaitFrameFence();
    // The timeout is in nanoseconds, so this is one second; the wait gives up then instead of
    // hanging on a stuck GPU.
    EXPECT_EQ(r.backend->GetLastFenceTimeout(), 1'000'000'000u);
    r.device.WaitFrameFence();
    // Both waits ran into the limit, but only the first one is logged, which keeps a stuck fence
    // from flooding the log.
    EXPECT_EQ(log.CountLines("frame fence took longer than a second"), 1);
}
