/*
 * Checks what a render pass puts on the texture stages and the blend state when it begins, and how
 * it shares, copies and tracks its settings. The tests build passes from small texture sources,
 * call Begin, then read the result back from the graphics service or from the device beneath it.
 * State set by one Begin stays until another changes it, and several tests rely on that: an
 * earlier pass leaves textures or operations behind, and the later pass must replace, clear or
 * keep them.
 */
#include "engine/graphics/RenderPass.h"

#include "engine/resources/Resource.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/RecordingBackend.h"
#include "platform/gpu/TextureFormats.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

class RenderPassTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // BeginFrame would run with no device made.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetGraphics()->BeginFrame());
    }

    // The caller owns the texture. Sources below keep only its raw pointer, so it has to outlive
    // each Begin that uses them.
    std::unique_ptr<cGpuTexture> MakeTexture() {
        return GetGraphics()->GetDevice()->CreateTexture(4, 4, PIXEL_FORMAT_A8R8G8B8);
    }
};

// A texture resource whose texture is made anew by each load, as a
// texture-quality change reloads every texture.
class cTestTexture : public cResource, public cTextureSource {
public:
    explicit cTestTexture(const char* name) : cResource(name, cResourceSource()) {}
    // Can be called with a texture still held: the assignment makes the new one before it frees
    // the old.
    bool Load() override {
        m_texture = GetGraphics()->GetDevice()->CreateTexture(4, 4, PIXEL_FORMAT_A8R8G8B8);
        return m_texture != nullptr;
    }
    bool Unload() override {
        m_texture.reset();
        return true;
    }
    const char* GetTypeName() const override { return "texture"; }
    // Null after Unload, so a pass can meet a source that exists but has nothing to bind.
    cGpuTexture* GetStageTexture() override { return m_texture.get(); }
    // Halving one element leaves a mark the test can find on the device: 1 in the stage's matrix
    // arrives as 0.5, which shows that Begin lets the source adjust the matrix.
    void AdjustTextureMatrix(cMatrix& m) override { m(0, 0) *= 0.5f; }

    std::unique_ptr<cGpuTexture> m_texture;
};

cTextureStageOps Modulate() {
    cTextureStageOps ops;
    ops.colorOp = GPU_TOP_MODULATE;
    ops.alphaOp = GPU_TOP_MODULATE;
    return ops;
}

}  // namespace

TEST_F(RenderPassTest, BeginBindsTheTextureItsResourceHoldsNow) {
    cTestTexture texture("stone");
    cRenderPass pass(&texture);
    EXPECT_EQ(texture.GetRefCount(), 1);
    // No line here calls Load, so constructing the pass must have loaded the resource as well as
    // taken a reference.
    ASSERT_NE(texture.m_texture, nullptr);

    pass.Begin();
    EXPECT_EQ(GetGraphics()->GetTexture(0), texture.m_texture.get());
    EXPECT_FLOAT_EQ(GetGraphics()->GetDevice()->GetTransform(GPU_TRANSFORM_TEXTURE0)(0, 0), 0.5f);

    // Reloaded: the old texture is gone and a new one stands in its place.
    texture.Unload();
    // Unload frees before Load creates, so the new texture may get the old one's address. The
    // check below therefore compares with what the resource holds now, not with the earlier
    // pointer.
    texture.Load();
    pass.Begin();
    EXPECT_EQ(GetGraphics()->GetTexture(0), texture.m_texture.get());

    // Without a texture the stage binds none rather than what was there.
    texture.Unload();
    pass.Begin();
    EXPECT_EQ(GetGraphics()->GetTexture(0), nullptr);
}

// A stage whose source has no texture must not draw with the living texture
// an earlier pass left on that stage: on the device, not only in the cache.
TEST_F(RenderPassTest, AStageWithoutATextureDrawsWithNoneNotTheEarlierPasss) {
    cGraphics* graphics = GetGraphics();
    const cGpuDevice* device = graphics->GetDevice();
    auto t0 = MakeTexture(), t1 = MakeTexture();
    // Hands out a fixed pointer it does not own. With null it stands for a stage that has a source
    // but no texture, which is not the same as a stage the pass lacks.
    class cFixed : public cTextureSource {
    public:
        cGpuTexture* t;
        explicit cFixed(cGpuTexture* texture) : t(texture) {}
        cGpuTexture* GetStageTexture() override { return t; }
    } s0(t0.get()), s1(t1.get()), empty(nullptr);

    cRenderPass earlier, later;
    for (cTextureSource* s : {(cTextureSource*)&s0, (cTextureSource*)&s1}) {
        cRenderStage stage;
        stage.SetTexture(s);
        earlier.AddStage(stage);
        // Operations match stages by index, so each stage added gets one entry pushed in the same
        // turn.
        earlier.GetOperations().push_back(Modulate());
    }
    for (int i = 0; i < 2; ++i) {
        cRenderStage stage;
        stage.SetTexture(&empty);
        later.AddStage(stage);
        later.GetOperations().push_back(Modulate());
    }
    earlier.Begin();
    // Proves that both stages really held textures; otherwise the null checks after the later pass
    // would pass without testing anything.
    ASSERT_EQ(device->GetTexture(0), t0.get());
    ASSERT_EQ(device->GetTexture(1), t1.get());
    later.Begin();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(device->GetTexture(i), nullptr) << i;
        EXPECT_EQ(graphics->GetTexture(i), nullptr) << i;
        // The stage loses only its texture: it is not switched off, and the later pass's own
        // operations still apply.
        EXPECT_EQ(graphics->GetTextureStage(i).colorOp, GPU_TOP_MODULATE) << "its own operations " << i;
    }
}

TEST_F(RenderPassTest, StagesAndClonesHoldTheirOwnResourceReferences) {
    cTestTexture texture("stone");
    {
        cRenderPass pass(&texture);
        cRenderPassHandle copy = pass.Clone();
        // One reference from the pass's stage and one from the clone's, so either can be destroyed
        // without releasing the other's texture.
        EXPECT_EQ(texture.GetRefCount(), 2);
        EXPECT_EQ(copy->GetStages().size(), 1u);
        EXPECT_EQ(copy->GetOperations().size(), 1u);
        // Compares pointers: the clone refers to the same blend state object and does not copy it.
        EXPECT_EQ(copy->GetBlendState(), pass.GetBlendState());
    }
    EXPECT_EQ(texture.GetRefCount(), 0);
}

TEST_F(RenderPassTest, SolidColourDrawsWithoutBlendingOnlyAtFullAlpha) {
    cGraphics* graphics = GetGraphics();
    cRenderPass pass;
    pass.SetFlags(kPassOpaqueWhenSolid);
    // Kept to show that Begin picks another state for the draw and leaves the pass's own setting
    // alone.
    const cBlendState* own = pass.GetBlendState();
    ASSERT_TRUE(own->enabled);
    struct Case {
        float alpha;
        bool blending;
    };
    // 0.999 must still blend, so nearly solid does not count as solid. The 0.5 after 1.0 shows
    // that blending comes back once the colour is translucent again.
    for (const Case& c : {Case{0.999f, true}, Case{1.0f, false}, Case{0.5f, true}}) {
        graphics->m_stageColor.a = c.alpha;
        pass.Begin();
        EXPECT_EQ(graphics->GetCurrentBlendState()->enabled, c.blending) << c.alpha;
        EXPECT_EQ(pass.GetBlendState(), own);
    }
}

TEST_F(RenderPassTest, BlendModesAreSharedStates) {
    cRenderPass a, b;
    a.SetBlendMode(eBlendMode::Opaque);
    EXPECT_FALSE(a.GetBlendState()->enabled);
    a.SetBlendMode(eBlendMode::Alpha);
    b.SetBlendMode(eBlendMode::Alpha);
    EXPECT_EQ(a.GetBlendState(), b.GetBlendState());
    b.SetBlendMode(eBlendMode::Additive);
    EXPECT_EQ(b.GetBlendState()->destination, GPU_BLEND_ONE);
    // The value 7 gives the same shared state as Alpha. Since b held Additive just before, the
    // match cannot be left over.
    b.SetBlendMode(static_cast<eBlendMode>(7));
    EXPECT_EQ(a.GetBlendState(), b.GetBlendState());
}

TEST_F(RenderPassTest, FewerStagesUnbindTheRestAndShortOperationListsLeaveStagesAlone) {
    cGraphics* graphics = GetGraphics();
    auto t0 = MakeTexture(), t1 = MakeTexture(), t2 = MakeTexture();
    class cFixed : public cTextureSource {
    public:
        cGpuTexture* t;
        explicit cFixed(cGpuTexture* texture) : t(texture) {}
        cGpuTexture* GetStageTexture() override { return t; }
    } s0(t0.get()), s1(t1.get()), s2(t2.get());

    cRenderPass three;
    for (cTextureSource* s : {(cTextureSource*)&s0, (cTextureSource*)&s1, (cTextureSource*)&s2}) {
        cRenderStage stage;
        stage.SetTexture(s);
        three.AddStage(stage);
        three.GetOperations().push_back(Modulate());
    }
    // Leaves stages 0 to 2 with textures and modulate operations, the leftovers that the two-stage
    // pass is measured against.
    three.Begin();
    EXPECT_EQ(graphics->GetTexture(2), t2.get());
    EXPECT_EQ(graphics->GetTextureStage(2).colorOp, GPU_TOP_MODULATE);

    // Two stages, one operation entry: stage 1 keeps the operations it had.
    cRenderPass two;
    for (cTextureSource* s : {(cTextureSource*)&s0, (cTextureSource*)&s1}) {
        cRenderStage stage;
        stage.SetTexture(s);
        two.AddStage(stage);
    }
    cTextureStageOps select;
    select.colorOp = GPU_TOP_SELECT_ARG1;
    select.alphaOp = GPU_TOP_SELECT_ARG1;
    two.GetOperations().push_back(select);
    two.Begin();
    EXPECT_EQ(graphics->GetTextureStage(0).colorOp, GPU_TOP_SELECT_ARG1);
    EXPECT_EQ(graphics->GetTextureStage(1).colorOp, GPU_TOP_MODULATE);
    EXPECT_EQ(graphics->GetTexture(1), t1.get());
    EXPECT_EQ(graphics->GetTexture(2), nullptr);
    // Stage 2 was left on modulate by the first pass, so the loop starts where a stale operation
    // would show.
    for (int i = 2; i < cGraphics::kStageCount; ++i)
        EXPECT_EQ(graphics->GetTextureStage(i).colorOp, GPU_TOP_DISABLE) << i;
}

TEST_F(RenderPassTest, StageSettingsAreSharedAndOffsetsMoveOnlyTheTranslation) {
    cRenderPass pass;
    pass.AddStage(cRenderStage());
    pass.AddStage(cRenderStage());
    // Set before the offset so that the checks can tell whether SetTextureOffset rebuilds the
    // matrix: the 3 must survive.
    pass.GetStages()[0].GetTextureMatrix()(0, 0) = 3.0f;
    pass.SetFilter(eFilterKind::Linear);
    // Comes after SetFilter on purpose: changing the address mode of stage 1 must keep its linear
    // filter.
    pass.GetStages()[1].SetAddressMode(GPU_ADDRESS_CLAMP, GPU_ADDRESS_CLAMP);
    // Reaches every stage, in row 3 of the matrix: 0.25 goes to (3, 0) and 0.5 to (3, 1).
    pass.SetTextureOffset(0.25f, 0.5f);

    const cRenderStage& s0 = pass.GetStages()[0];
    const cRenderStage& s1 = pass.GetStages()[1];
    // Asking the graphics service for equal settings gives the very same object, so samplers can
    // be compared by pointer.
    EXPECT_EQ(s0.GetSamplerState(), GetGraphics()->GetSamplerState(cSamplerState(
                                        GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP, eFilterKind::Linear)));
    EXPECT_EQ(s1.GetSamplerState()->filter, eFilterKind::Linear);
    EXPECT_EQ(s1.GetSamplerState()->addressU, GPU_ADDRESS_CLAMP);
    EXPECT_FLOAT_EQ(s0.GetTextureMatrix()(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(s0.GetTextureMatrix()(3, 0), 0.25f);
    EXPECT_FLOAT_EQ(s1.GetTextureMatrix()(3, 1), 0.5f);

    // Two stages exist already, so kMaxStages - 2 more fill the pass and the next one is refused.
    for (int i = 0; i < cRenderPass::kMaxStages - 2; ++i)
        EXPECT_TRUE(pass.AddStage(cRenderStage()));
    EXPECT_FALSE(pass.AddStage(cRenderStage()));
}

// Readers that keep what they worked out from a pass trust its revision: it
// must move with every change of blend, stage list or stage texture, and
// stay with whatever draws every frame without changing those (scrolling,
// reading, setting what is already there).
TEST_F(RenderPassTest, TheRevisionMovesExactlyWhenBlendStagesOrTexturesChange) {
    cTestTexture door("door");
    cTestTexture frame("frame");
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; all they may
        // touch is passed in.
        void (*change)(cRenderPass& pass, cTestTexture& door, cTestTexture& frame);
        bool moves;
    };
    // Each case starts from one stage showing door with alpha blending, which is what "the same"
    // and "another" refer to, and why stage 1 is out of range. Merely asking for writable stages
    // counts as a change, since the pass cannot see what is written through them.
    const Case kCases[] = {
        {"another blend mode",
         [](cRenderPass& p, cTestTexture&, cTestTexture&) { p.SetBlendMode(eBlendMode::Additive); }, true},
        {"the same blend mode",
         [](cRenderPass& p, cTestTexture&, cTestTexture&) { p.SetBlendMode(eBlendMode::Alpha); }, false},
        {"the same blend state",
         [](cRenderPass& p, cTestTexture&, cTestTexture&) { p.SetBlendState(p.GetBlendState()); }, false},
        {"another stage resource",
         [](cRenderPass& p, cTestTexture&, cTestTexture& f) { p.SetStageTexture(0, &f, nullptr); }, true},
        {"the same stage resource",
         [](cRenderPass& p, cTestTexture& d, cTestTexture&) { p.SetStageTexture(0, &d, nullptr); }, false},
        {"a source in place of the resource",
         [](cRenderPass& p, cTestTexture&, cTestTexture& f) { p.SetStageTexture(0, nullptr, &f); }, true},
        {"a stage out of range",
         [](cRenderPass& p, cTestTexture&, cTestTexture& f) { p.SetStageTexture(1, &f, nullptr); }, false},
        {"a stage added", [](cRenderPass& p, cTestTexture&, cTestTexture&) { p.AddStage(cRenderStage()); },
         true},
        {"writable stages", [](cRenderPass& p, cTestTexture&, cTestTexture&) { (void)p.GetStages(); }, true},
        {"stages read",
         [](cRenderPass& p, cTestTexture&, cTestTexture&) { (void)std::as_const(p).GetStages(); }, false},
        {"a texture offset",
         [](cRenderPass& p, cTestTexture&, cTestTexture&) { p.SetTextureOffset(0.5f, 0.25f); }, false},
        {"a filter", [](cRenderPass& p, cTestTexture&, cTestTexture&) { p.SetFilter(eFilterKind::Linear); },
         false},
    };
    for (const Case& c : kCases) {
        cRenderPass pass(&door);
        pass.SetBlendMode(eBlendMode::Alpha);
        // Read after the blend mode is set, so that only the case's own change can move it.
        const uint64_t before = pass.GetRevision();
        c.change(pass, door, frame);
        EXPECT_EQ(pass.GetRevision() != before, c.moves) << c.what;
    }
    // A new pass (a clone, or one made where a freed one stood) never
    // repeats a revision another pass had.
    auto original = std::make_shared<cRenderPass>(&door);
    // Copied out because the pass itself is destroyed before the last comparison.
    const uint64_t originalRevision = original->GetRevision();
    const cRenderPassHandle copy = original->Clone();
    EXPECT_NE(copy->GetRevision(), originalRevision);
    // Frees the pass first, so the next one may be built at the same address. A reader that
    // remembers address and revision would then take it for the old pass if revisions began again
    // for each object.
    original.reset();
    EXPECT_NE(std::make_shared<cRenderPass>(&door)->GetRevision(), originalRevision);
}
