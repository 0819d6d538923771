// The frame's order of render targets on the recording device: everything a
// render target or a screen camera shows is drawn into its target before the
// first draw into the back buffer, so no draw of the frame samples a target
// still being drawn, and the back buffer is drawn in one go; from frame to
// frame the targets are drawn in turn and the previous frame's is shown.

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ScreenQuad.h"
#include "engine/scene/CameraScreenObject.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderTargetObject.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Draws one full-viewport quad wherever drawing goes now.
class cQuadProbe : public cGameObject {
public:
    cQuadProbe(const std::string& name, cGameObject* parent, int sort) : cGameObject(name, parent) {
        GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
        SetSort(sort);
    }
    void Render() override { GetScreenQuad()->Draw(false); }
};

// One draw as the device received it: where it went and what stage 0 read.
struct sRecordedDraw {
    const void* target = nullptr;
    const void* sampled = nullptr;
};

std::vector<sRecordedDraw> RecordedDraws(const cRecordingBackend& backend) {
    std::vector<sRecordedDraw> draws;
    const void* target = nullptr;
    const void* sampled = nullptr;
    for (const sGpuCall& call : backend.GetCalls()) {
        if (call.kind == GPU_CALL_RENDER_TARGET)
            target = call.object;
        else if (call.kind == GPU_CALL_TEXTURE && call.stage == 0)
            sampled = call.object;
        else if (call.kind == GPU_CALL_DRAW_INDEXED || call.kind == GPU_CALL_DRAW)
            draws.push_back({target, sampled});
    }
    return draws;
}

class TargetPassOrderTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        GetGraphics()->SetScreenRect(sIntRect{0, 0, 64, 64});
        m_backend = static_cast<cRecordingBackend*>(GetGraphics()->GetDevice()->GetBackend());
    }

    // The manager's update and render, the calls of the render kept.
    std::vector<sRecordedDraw> DrawFrame() {
        GetObjectManager()->Update(0.0f);
        m_backend->ClearCalls();
        GetObjectManager()->Render();
        return RecordedDraws(*m_backend);
    }

    cRecordingBackend* m_backend = nullptr;
};

TEST_F(TargetPassOrderTest, TargetsAreDrawnBeforeTheBackBufferAndSampledOnlyAfter) {
    cObjectManager* manager = GetObjectManager();
    cGameObject* root = manager->GetRoot();
    new cQuadProbe("backdrop", root, 0);
    auto* layer = new cRenderTargetObject("layer", root);
    layer->SetForce(true);
    new cQuadProbe("in_layer", layer, 0);
    auto* inset = static_cast<cCameraScreenObject*>(
        manager->GetRegistry().CreateByKeyword("camera_screen", "inset", root));
    ASSERT_NE(inset, nullptr);
    inset->SetSort(2);
    new cQuadProbe("in_inset", inset, 0);
    inset->OnLoaded();
    new cQuadProbe("front", root, 10);

    // Twice: the second frame runs with the targets already made.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<sRecordedDraw> draws = DrawFrame();
        std::set<const void*> targets;
        size_t firstOnBackBuffer = draws.size();
        for (size_t i = 0; i < draws.size(); ++i) {
            if (draws[i].target)
                targets.insert(draws[i].target);
            else if (firstOnBackBuffer == draws.size())
                firstOnBackBuffer = i;
        }
        // Into the layer's target and the inset's: two targets, one draw each.
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(firstOnBackBuffer, 2u) << "both targets are drawn before the back buffer";
        std::set<const void*> shown;
        for (size_t i = firstOnBackBuffer; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].target, nullptr) << "draw " << i << " went back to a target";
            if (targets.count(draws[i].sampled))
                shown.insert(draws[i].sampled);
        }
        EXPECT_EQ(shown, targets) << "each target is put on screen";
        // Backdrop, inset, layer, front.
        EXPECT_EQ(draws.size() - firstOnBackBuffer, 4u);
        EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);
        EXPECT_TRUE(GetGraphics()->IsBackBufferTarget());
    }
}

TEST_F(TargetPassOrderTest, ATargetDrawnOutsideAListDrawsItselfFirst) {
    // A caller drawing the object by itself (no list's passes ran) still
    // gets the subtree's picture.
    cObjectManager* manager = GetObjectManager();
    auto* layer = new cRenderTargetObject("layer", manager->GetRoot());
    layer->SetForce(true);
    new cQuadProbe("in_layer", layer, 0);
    manager->Update(0.0f);
    m_backend->ClearCalls();
    layer->Render();
    const std::vector<sRecordedDraw> draws = RecordedDraws(*m_backend);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].target, nullptr);
    EXPECT_EQ(draws[1].target, nullptr);
    EXPECT_EQ(draws[1].sampled, draws[0].target);
}

TEST_F(TargetPassOrderTest, ATargetShowsThePictureOfThePreviousFrameWhenOnlyOneUpdateLiesBetween) {
    // Sampling this frame's picture would wait for the whole previous frame
    // on a rasteriser that works in order; last frame's is ready.
    cObjectManager* manager = GetObjectManager();
    auto* layer = new cRenderTargetObject("layer", manager->GetRoot());
    layer->SetForce(true);
    new cQuadProbe("in_layer", layer, 0);
    cGraphics* graphics = GetGraphics();
    struct sFrame {
        const void* drawn;
        const void* shown;
    };
    auto frame = [&](int updates) {
        for (int i = 0; i < updates; ++i)
            manager->Update(0.0f);
        m_backend->ClearCalls();
        EXPECT_TRUE(graphics->BeginFrame());
        manager->Render();
        graphics->EndFrame();
        const std::vector<sRecordedDraw> draws = RecordedDraws(*m_backend);
        EXPECT_EQ(draws.size(), 2u);
        return draws.size() == 2 ? sFrame{draws[0].target, draws[1].sampled} : sFrame{};
    };
    const sFrame first = frame(1);
    EXPECT_EQ(first.shown, first.drawn) << "no older picture yet";
    const sFrame second = frame(1);
    EXPECT_NE(second.drawn, first.drawn) << "the two targets take turns";
    EXPECT_EQ(second.shown, first.drawn);
    const sFrame third = frame(1);
    EXPECT_EQ(third.drawn, first.drawn);
    EXPECT_EQ(third.shown, second.drawn);
    // Several updates since the last picture: it is out of date.
    const sFrame late = frame(3);
    EXPECT_EQ(late.shown, late.drawn);
}

}  // namespace
