// What the graphics service sends to the device, seen on the recording
// backend: cached states are sent once, the frame sequence, reset and loss.

#include "engine/graphics/Graphics.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/ViewTransform.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts notifications so that the tests can demand exactly one loss and one reset for each
// recovery.
class cCountingStateListener : public cDeviceListener {
public:
    void OnLost() override { ++lost; }
    void OnReset() override { ++reset; }
    int lost = 0;
    int reset = 0;
};

// Each test starts inside a begun frame, on an 800 x 600 windowed device, with an empty call
// record. Tests about the start or end of a frame therefore call EndFrame first.
class GraphicsState : public ::testing::Test {
protected:
    void SetUp() override {
        g = GetGraphics();
        g->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1080});
        cVideoSettings s;
        s.width = 800;
        s.height = 600;
        s.window = true;
        ASSERT_TRUE(g->CreateDeviceWithBackend(s, std::make_unique<cRecordingBackend>()));
        // The backend was handed over with its unique_ptr, so the device owns it and this is a
        // borrowed pointer, good until TearDown deletes the service. The cast holds because the
        // line above made that very type.
        rec = static_cast<cRecordingBackend*>(g->GetDevice()->GetBackend());
        ASSERT_TRUE(g->BeginFrame());
        // Drops the calls made by creating the device and beginning the frame, so that counts in a
        // test start from zero.
        rec->ClearCalls();
    }
    void TearDown() override { delete cGraphics::Instance(); }

    size_t RenderStates(eGpuRenderState s) const { return rec->Count(GPU_CALL_RENDER_STATE, s); }

    cGraphics* g = nullptr;
    cRecordingBackend* rec = nullptr;
};

}  // namespace

TEST_F(GraphicsState, CachedSettersSendNothingTheSecondTime) {
    // One setter and the call it is watched by: the state's index, and its stage or -1 for render
    // states, which have none. The setter is a plain function pointer, so its lambda may capture
    // nothing.
    struct Case {
        const char* name;
        void (*first)(cGraphics*);
        eGpuCallKind kind;
        int index;
        int stage;
    };
    // Static, because the lambda below uses it without a capture.
    static const cBlendState kAdditive{GPU_BLENDOP_ADD, GPU_BLEND_ONE, GPU_BLEND_ONE, GPU_BLENDOP_ADD,
                                       GPU_BLEND_ONE,   GPU_BLEND_ONE, true};
    const Case kCases[] = {
        {"depth test", [](cGraphics* x) { x->SetDepthTest(false); }, GPU_CALL_RENDER_STATE,
         GPU_RS_DEPTH_ENABLE, -1},
        {"depth write", [](cGraphics* x) { x->SetDepthWrite(true); }, GPU_CALL_RENDER_STATE,
         GPU_RS_DEPTH_WRITE, -1},
        {"blend state", [](cGraphics* x) { x->SetBlendState(x->GetBlendState(kAdditive)); },
         GPU_CALL_RENDER_STATE, GPU_RS_SRC_BLEND, -1},
        {"sampler state",
         [](cGraphics* x) {
             x->SetSamplerState(1, x->GetSamplerState(cSamplerState(3, 3, eFilterKind::Linear)));
         },
         GPU_CALL_SAMPLER_STATE, GPU_SAMP_MIN_FILTER, 1},
        {"texture stage",
         [](cGraphics* x) {
             cTextureStageOps ops;
             ops.colorOp = GPU_TOP_SELECT_ARG1;
             ops.colorArg1 = GPU_TA_DIFFUSE;
             x->SetTextureStage(2, ops);
         },
         GPU_CALL_STAGE_STATE, GPU_TSS_COLOR_OP, 2},
    };
    for (const Case& c : kCases) {
        rec->ClearCalls();
        c.first(g);
        // Depth write starts off after frame begin (written by object is off
        // here, so it starts on): either way the first call may or may not
        // send; the second never does.
        size_t afterFirst = rec->Count(c.kind, c.index, c.stage);
        // The same request again must leave the count where the first call left it, whether that
        // was zero or one.
        c.first(g);
        EXPECT_EQ(rec->Count(c.kind, c.index, c.stage), afterFirst) << c.name;
    }
    // And the first calls that change something do send.
    rec->ClearCalls();
    // The table's first row left the depth test off, so turning it on is a real change: one call
    // is sent, and repeating it sends no second one.
    g->SetDepthTest(true);
    EXPECT_EQ(RenderStates(GPU_RS_DEPTH_ENABLE), 1u);
    g->SetDepthTest(true);
    EXPECT_EQ(RenderStates(GPU_RS_DEPTH_ENABLE), 1u);
}

TEST_F(GraphicsState, DepthTestStaysOffWhileNotAllowed) {
    // Turned off first, so that turning it on below would have to send a call if it were let
    // through.
    g->SetDepthTest(false);
    g->SetDepthAllowed(false);
    rec->ClearCalls();
    g->SetDepthTest(true);
    EXPECT_EQ(RenderStates(GPU_RS_DEPTH_ENABLE), 0u);
    // The getter gives the state in force, not the one last asked for.
    EXPECT_FALSE(g->GetDepthTest());
}

TEST_F(GraphicsState, BlendFromDisabledSendsEveryState) {
    // Two descriptions that differ in their factors but both leave blending off. Factors have no
    // effect then, so both must give the same shared state object.
    cBlendState off;
    off.source = GPU_BLEND_ONE;
    cBlendState off2;
    off2.destination = GPU_BLEND_ZERO;
    EXPECT_EQ(g->GetBlendState(off), g->GetBlendState(off2)) << "disabled states are one";
    // Blending is off before the real state is set, so none of the factors can be assumed to be on
    // the device already.
    g->SetBlendState(g->GetBlendState(off));
    rec->ClearCalls();
    // Colour is scaled by the source alpha while alpha takes a factor of one. As the two differ,
    // the separate alpha states must be sent as well.
    cBlendState separate{GPU_BLENDOP_ADD,
                         GPU_BLEND_SRC_ALPHA,
                         GPU_BLEND_INV_SRC_ALPHA,
                         GPU_BLENDOP_ADD,
                         GPU_BLEND_ONE,
                         GPU_BLEND_INV_SRC_ALPHA,
                         true};
    g->SetBlendState(g->GetBlendState(separate));
    for (eGpuRenderState s : {GPU_RS_BLEND_ENABLE, GPU_RS_BLEND_OP, GPU_RS_SRC_BLEND, GPU_RS_DEST_BLEND,
                              GPU_RS_SEPARATE_ALPHA_BLEND, GPU_RS_BLEND_OP_ALPHA, GPU_RS_SRC_BLEND_ALPHA,
                              GPU_RS_DEST_BLEND_ALPHA})
        EXPECT_EQ(RenderStates(s), 1u) << s;
    EXPECT_EQ(g->GetDevice()->GetRenderState(GPU_RS_SRC_BLEND_ALPHA), GPU_BLEND_ONE);
}

TEST_F(GraphicsState, SamplerFiltersByKind) {
    struct Case {
        eFilterKind kind;
        uint32_t min, mag, mip;
    };
    // Linear filters within a mip level but picks the nearest one; LinearMip also filters between
    // levels. The filters for Best are asked of the service, as they may depend on the device.
    const Case kCases[] = {
        {eFilterKind::Point, GPU_FILTER_POINT, GPU_FILTER_POINT, GPU_FILTER_POINT},
        {eFilterKind::Linear, GPU_FILTER_LINEAR, GPU_FILTER_LINEAR, GPU_FILTER_POINT},
        {eFilterKind::LinearMip, GPU_FILTER_LINEAR, GPU_FILTER_LINEAR, GPU_FILTER_LINEAR},
        {eFilterKind::Best, static_cast<uint32_t>(g->GetBestMinFilter()),
         static_cast<uint32_t>(g->GetBestMagFilter()), GPU_FILTER_POINT},
    };
    for (const Case& c : kCases) {
        // The two address modes differ on purpose, so that the check of U below would notice them
        // swapped.
        g->SetSamplerState(0, g->GetSamplerState(cSamplerState(GPU_ADDRESS_CLAMP, GPU_ADDRESS_WRAP, c.kind)));
        const cGpuDevice& d = *g->GetDevice();
        EXPECT_EQ(d.GetSamplerState(0, GPU_SAMP_MIN_FILTER), c.min) << static_cast<int>(c.kind);
        EXPECT_EQ(d.GetSamplerState(0, GPU_SAMP_MAG_FILTER), c.mag) << static_cast<int>(c.kind);
        EXPECT_EQ(d.GetSamplerState(0, GPU_SAMP_MIP_FILTER), c.mip) << static_cast<int>(c.kind);
        EXPECT_EQ(d.GetSamplerState(0, GPU_SAMP_ADDRESS_U), GPU_ADDRESS_CLAMP);
    }
}

TEST_F(GraphicsState, StageDescriptors) {
    // Flags -1 on stage 3 send coordinate set 3 for index 0.
    cTextureStageOps ops;
    ops.colorOp = GPU_TOP_MODULATE;
    ops.texCoordIndex = 0;
    ops.texCoordFlags = -1;
    g->SetTextureStage(3, ops);
    EXPECT_EQ(g->GetDevice()->GetStageState(3, GPU_TSS_TEXCOORD_INDEX), 3u);

    // Lit stage 0 asking for the texture factor modulates with the lit colour;
    // the material carries the stage colour.
    g->SetLighting(true);
    // Set before the stage is, so that the colour is there when SetTextureStage runs; the material
    // checked below must carry it.
    g->m_stageColor = sGpuColor{0.5f, 0.25f, 1.0f, 1.0f};
    cTextureStageOps tf;
    tf.colorOp = GPU_TOP_MODULATE;
    tf.colorArg1 = GPU_TA_TEXTURE;
    tf.colorArg2 = GPU_TA_TFACTOR;
    tf.alphaOp = GPU_TOP_MODULATE;
    tf.alphaArg2 = GPU_TA_TFACTOR;
    g->SetTextureStage(0, tf);
    const cGpuDevice& d = *g->GetDevice();
    // Both second arguments were asked for as the texture factor, yet the device must hold
    // diffuse: with lighting on, that is where the lit colour arrives.
    EXPECT_EQ(d.GetStageState(0, GPU_TSS_COLOR_ARG2), static_cast<uint32_t>(GPU_TA_DIFFUSE));
    EXPECT_EQ(d.GetStageState(0, GPU_TSS_ALPHA_ARG2), static_cast<uint32_t>(GPU_TA_DIFFUSE));
    EXPECT_EQ(d.GetState().material.diffuse.g, 0.25f);
    EXPECT_EQ(d.GetRenderState(GPU_RS_DIFFUSE_MATERIAL_SOURCE), static_cast<uint32_t>(GPU_MCS_MATERIAL));

    // Unlit: the texture factor is the packed stage colour.
    g->SetLighting(false);
    g->SetTextureStage(1, tf);
    // Packed as 0xAARRGGBB with fractions cut off: 0.5 * 255 = 127.5 gives 7F, 0.25 * 255 = 63.75
    // gives 3F, and 1.0 gives FF for blue and alpha. Rounding to nearest would give 80 and 40
    // instead.
    EXPECT_EQ(d.GetRenderState(GPU_RS_TEXTURE_FACTOR), 0xFF7F3FFFu);
}

TEST_F(GraphicsState, UnbindingDisablesOnlyLaterStages) {
    cGpuTexture* fake = reinterpret_cast<cGpuTexture*>(0x10);  // recorded, never touched
    cTextureStageOps ops;
    ops.colorOp = ops.alphaOp = GPU_TOP_MODULATE;
    g->SetTextureStage(0, ops);
    g->SetTextureStage(2, ops);
    g->SetTexture(0, fake);
    g->SetTexture(2, fake);
    // Both stages have an operation and a texture before either is unbound. Stage 0 must keep its
    // operation without a texture, while stage 2 has its colour and alpha operations disabled.
    g->SetTexture(0, nullptr);
    g->SetTexture(2, nullptr);
    EXPECT_EQ(g->GetTextureStage(0).colorOp, GPU_TOP_MODULATE);
    EXPECT_EQ(g->GetTextureStage(2).colorOp, GPU_TOP_DISABLE);
    EXPECT_EQ(g->GetTextureStage(2).alphaOp, GPU_TOP_DISABLE);
    EXPECT_EQ(g->GetDevice()->GetTexture(2), nullptr);
}

// The offset is recorded and never reaches the projection (pixels: the
// render-pass tests draw a texel-exact picture with it on).
TEST_F(GraphicsState, HalfPixelOffsetLeavesTheProjectionAlone) {
    cMatrix p;
    // Fractional, lopsided bounds, so that even a shift of half a pixel would change the matrix.
    OrthoOffCenter(p, -400.3f, 400.3f, -300.7f, 300.7f, 1.0f, 2000.0f);
    g->SetProjectionMatrix(p);
    const cMatrix before = g->GetDevice()->GetTransform(GPU_TRANSFORM_PROJECTION);
    g->SetHalfPixelOffset(true);
    EXPECT_TRUE(g->GetHalfPixelOffset());
    EXPECT_EQ(g->GetDevice()->GetTransform(GPU_TRANSFORM_PROJECTION), before);
    // Sent once more with the offset on, since a shift could come in when the matrix is set as
    // well as when the switch is flipped.
    g->SetProjectionMatrix(p);
    EXPECT_EQ(g->GetDevice()->GetTransform(GPU_TRANSFORM_PROJECTION), before);
    g->SetHalfPixelOffset(false);
    EXPECT_EQ(g->GetDevice()->GetTransform(GPU_TRANSFORM_PROJECTION), before);
}

TEST_F(GraphicsState, ScissorIsClampedAndShiftedByTheLetterbox) {
    cVideoSettings full;
    full.width = 1024;
    full.height = 768;
    full.widescreen = true;  // full screen with black bars at 240, 0
    ASSERT_TRUE(g->ResetDevice(full));
    g->SetScissorTest(true);
    // The rectangle reaches past both sides. Left and right are first clamped to 0 and 1920, the
    // width of the back buffer and not of the 1440 wide picture, then moved by the bar of 240,
    // giving 240 to 2160. There is no bar at the top, so 10 and 100 stay.
    g->SetScissorRect(sIntRect{-50, 10, 5000, 100});
    const sGpuRect r = g->GetDevice()->GetState().scissor;
    EXPECT_EQ(r, (sGpuRect{240, 10, 240 + 1920, 100}));
}

TEST_F(GraphicsState, LostDeviceBeginsNoFrameAndRecovers) {
    // Closes the fixture's frame, so that the loss falls between two frames.
    ASSERT_TRUE(g->EndFrame());
    cCountingStateListener listener;
    AddDeviceListener(&listener);
    g->GetDevice()->SimulateLoss();
    rec->ClearCalls();
    // True here does not mean the device is back: BeginFrame still refuses a frame right after.
    EXPECT_TRUE(g->RestoreDevice()) << "merely lost: nothing to do yet";
    EXPECT_FALSE(g->BeginFrame());
    EXPECT_EQ(rec->Count(GPU_CALL_CLEAR), 0u) << "no clear of a frame that never ends";
    EXPECT_FALSE(g->EndFrame());
    EXPECT_EQ(rec->Count(GPU_CALL_PRESENT), 0u);

    g->GetDevice()->EndSimulatedLoss();
    // One call does the whole recovery: it resets the device, tells the listeners, and goes on to
    // clear and begin the frame.
    EXPECT_TRUE(g->BeginFrame());
    EXPECT_EQ(listener.lost, 1);
    EXPECT_EQ(listener.reset, 1);
    EXPECT_EQ(rec->Count(GPU_CALL_CLEAR), 1u);
    EXPECT_TRUE(g->EndFrame());
    RemoveDeviceListener(&listener);
}

// A frame the GPU takes more than a second over is not waited for further,
// but no frame is drawn behind it until it is done: frames queued behind a
// late one would each wait for it, and so would the end of the game.
TEST_F(GraphicsState, AFrameTheGpuIsLateWithHoldsBackTheNextDrawUntilItIsDone) {
    cLogCapture log;
    // From now on the backend reports the frame's fence as unfinished, as a GPU still at work
    // would.
    rec->SetFenceDone(false);
    // The late frame itself still counts as ended; being late is logged once and holds back the
    // frames after it.
    ASSERT_TRUE(g->EndFrame());
    EXPECT_EQ(log.CountLines("frame fence took longer than a second"), 1);
    rec->ClearCalls();
    // Tried several times, because one refused frame must not let the next one through. Each
    // refusal leaves no clear, present or new fence in the record.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(g->BeginFrame()) << frame;
        EXPECT_GT(rec->GetLastFenceTimeout(), 0u) << "the loop waits asleep, not spinning";
        EXPECT_LT(rec->GetLastFenceTimeout(), 1'000'000'000u) << "nor long: a quit request is still seen";
        EXPECT_FALSE(g->EndFrame());
    }
    EXPECT_EQ(rec->Count(GPU_CALL_CLEAR), 0u);
    EXPECT_EQ(rec->Count(GPU_CALL_PRESENT), 0u);
    EXPECT_EQ(rec->Count(GPU_CALL_FENCE), 0u);

    rec->SetFenceDone(true);
    ASSERT_TRUE(g->BeginFrame());
    EXPECT_EQ(rec->Count(GPU_CALL_CLEAR), 1u);
    ASSERT_TRUE(g->EndFrame());
    // The frame before this one ended with its fence done, so nothing of the earlier wait is left
    // over.
    EXPECT_TRUE(g->BeginFrame()) << "once done, frames follow each other again";
}

TEST_F(GraphicsState, ListenerLeavesTheListWhenDestroyed) {
    // Compared with the count at the start, since other listeners may already be registered.
    size_t before = GetDeviceListenerCount();
    {
        cCountingStateListener l;
        AddDeviceListener(&l);
        // Added twice but listed once, so the one removal when it goes out of scope leaves no
        // dangling entry behind.
        AddDeviceListener(&l);
        EXPECT_EQ(GetDeviceListenerCount(), before + 1);
    }
    EXPECT_EQ(GetDeviceListenerCount(), before);
}

TEST_F(GraphicsState, FrameStartsFromTheDefaults) {
    ASSERT_TRUE(g->EndFrame());
    // Both states are changed between frames, so that BeginFrame has something to put back or take
    // up.
    g->SetDepthWriteByObject(true);
    g->SetScissorTest(true);
    rec->ClearCalls();
    ASSERT_TRUE(g->BeginFrame());
    const cGpuDevice& d = *g->GetDevice();
    EXPECT_EQ(d.GetRenderState(GPU_RS_SCISSOR_ENABLE), 0u);
    // With writing by object on, the frame starts with depth writes off.
    EXPECT_EQ(d.GetRenderState(GPU_RS_DEPTH_WRITE), 0u) << "objects switch depth writes on";
    EXPECT_EQ(d.GetRenderState(GPU_RS_BLEND_ENABLE), 1u);
    EXPECT_EQ(d.GetStageState(0, GPU_TSS_COLOR_ARG2), static_cast<uint32_t>(GPU_TA_TFACTOR));
    EXPECT_EQ(d.GetStageState(1, GPU_TSS_COLOR_OP), static_cast<uint32_t>(GPU_TOP_DISABLE));
    EXPECT_EQ(rec->Count(GPU_CALL_FENCE), 0u) << "the fence is set behind a presented frame";
    const sGpuCall* clear = rec->Last(GPU_CALL_CLEAR);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->value, static_cast<uint32_t>(GPU_CLEAR_TARGET))
        << "depth waits for a draw that tests it";
    // The record was emptied before this frame began, so the single fence counted next belongs to
    // its end.
    ASSERT_TRUE(g->EndFrame());
    EXPECT_EQ(rec->Count(GPU_CALL_FENCE), 1u);
}

// Watches when a frame's depth clear is really sent: it is put off until a draw that tests depth,
// and falls away if there is none.
TEST_F(GraphicsState, OnlyLayersWithDepthTestAndClearDepth) {
    struct Case {
        const char* name;
        bool perspective;
        int depthOverride;  // -1: none, else the "zenable" value
        bool depth;
    };
    const Case kCases[] = {
        {"flat layer", false, -1, false},
        {"3D layer", true, -1, true},
        {"3D layer with the depth test off", true, 0, false},
        {"flat layer asking for the depth test", false, 1, true},
    };
    // The vertices are left unfilled, as the recorded order of calls is what matters here, not
    // pixels.
    std::unique_ptr<cGpuVertexBuffer> vertices =
        g->GetDevice()->CreateVertexBuffer(FVF_XYZRHW | FVF_DIFFUSE, nullptr, 4, true);
    ASSERT_TRUE(vertices && g->GetQuadIndexBuffer());
    for (const Case& c : kCases) {
        // Every case gets a new frame, so that a depth clear sent or still pending in one case
        // cannot carry over to the next.
        ASSERT_TRUE(g->EndFrame());
        ASSERT_TRUE(g->BeginFrame());
        cViewTransform view;
        if (c.perspective)
            view.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
        else
            view.SetOrtho(0.0f, 0.0f, 800.0f, 600.0f, 1.0f, 100.0f);
        // With -1 the kind of projection decides: perspective tests depth, a flat one does not. An
        // override wins over either.
        if (c.depthOverride >= 0)
            view.SetDepthOverride(true, c.depthOverride == 1);
        rec->ClearCalls();
        view.Apply();
        // A layer clearing depth between its parts, as a screen camera does.
        g->ClearDepthStencil();
        g->GetDevice()->SetVertexBuffer(vertices.get());
        g->GetDevice()->SetIndexBuffer(g->GetQuadIndexBuffer()->GetDeviceBuffer());
        g->DrawIndexed(0, 4, 0, 2);
        // The second draw shows that the clear is not repeated once it has been sent.
        g->DrawIndexed(0, 4, 0, 2);
        ASSERT_EQ(rec->Count(GPU_CALL_DRAW_INDEXED), 2u) << c.name;
        EXPECT_EQ(g->GetDevice()->GetRenderState(GPU_RS_DEPTH_ENABLE), c.depth ? 1u : 0u) << c.name;
        // One depth clear, before the first draw, where depth is tested.
        std::vector<eGpuCallKind> order;
        // Keeps just the draws and the clears that include depth, in the order sent, so a clear of
        // colour alone does not count.
        for (const sGpuCall& call : rec->GetCalls()) {
            if (call.kind == GPU_CALL_DRAW_INDEXED)
                order.push_back(call.kind);
            else if (call.kind == GPU_CALL_CLEAR && (call.value & GPU_CLEAR_DEPTH))
                order.push_back(call.kind);
        }
        std::vector<eGpuCallKind> expected{GPU_CALL_DRAW_INDEXED, GPU_CALL_DRAW_INDEXED};
        // A layer that tests depth must give clear, draw, draw; the others give draw, draw.
        if (c.depth)
            expected.insert(expected.begin(), GPU_CALL_CLEAR);
        EXPECT_EQ(order, expected) << c.name;
    }
}
