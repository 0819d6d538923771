// Render stages, passes and their state descriptors are values: tools and
// tests build them with no graphics service, and the service only hands in
// its defaults.

#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderStage.h"
#include "engine/graphics/StateDescriptors.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

namespace {

TEST(StateDescriptorsTest, StagesAndSamplerStatesAreBuiltWithoutAGraphicsService) {
    // The same check closes the case, so the two bracket it: if building, changing, copying or
    // interning a descriptor created the service, the last line would fail.
    ASSERT_FALSE(cGraphics::IsCreated());
    const cSamplerState sampler;
    EXPECT_EQ(sampler.addressU, GPU_ADDRESS_WRAP);
    EXPECT_EQ(sampler.addressV, GPU_ADDRESS_WRAP);
    EXPECT_EQ(sampler.filter, eFilterKind::Point);

    cRenderStage stage;
    // GetSamplerState hands back the interned pointer, so this compares addresses, not contents.
    EXPECT_EQ(stage.GetSamplerState(), InternSamplerState(sampler));
    stage.SetAddressMode(GPU_ADDRESS_CLAMP, GPU_ADDRESS_WRAP);
    stage.SetFilter(eFilterKind::Linear);
    // The copy is taken after both setters, so it must carry clamp on U, wrap on V and the linear
    // filter together; a setter that reset the other's part would intern to another pointer.
    const cRenderStage copy = stage;
    EXPECT_EQ(copy.GetSamplerState(),
              InternSamplerState(cSamplerState(GPU_ADDRESS_CLAMP, GPU_ADDRESS_WRAP, eFilterKind::Linear)));

    cRenderPass pass;
    EXPECT_TRUE(
        pass.AddStage(cRenderStage(cSamplerState(GPU_ADDRESS_CLAMP, GPU_ADDRESS_CLAMP, eFilterKind::Best))));
    pass.SetBlendMode(eBlendMode::Additive);
    EXPECT_EQ(pass.GetStages()[0].GetSamplerState()->filter, eFilterKind::Best);
    EXPECT_FALSE(cGraphics::IsCreated());
}

TEST(StateDescriptorsTest, EqualValuesShareOneCopyAndDisabledBlendsAreOne) {
    const cSamplerState a(GPU_ADDRESS_CLAMP, GPU_ADDRESS_WRAP, eFilterKind::Linear);
    const cSamplerState b(GPU_ADDRESS_CLAMP, GPU_ADDRESS_WRAP, eFilterKind::LinearMip);
    // The second argument is a temporary copy at another address, so a match shows that interning
    // goes by value.
    EXPECT_EQ(InternSamplerState(a), InternSamplerState(cSamplerState(a)));
    EXPECT_NE(InternSamplerState(a), InternSamplerState(b));

    cBlendState off;
    cBlendState offOtherFactors;
    // Only a factor differs here and blending stays off, so both must intern to one pointer.
    offOtherFactors.source = GPU_BLEND_ONE;
    EXPECT_EQ(InternBlendState(off), InternBlendState(offOtherFactors));
    cBlendState on;
    on.enabled = true;
    // Copied from the enabled state so that the destination factor is the sole difference; once
    // blending is on, factors count.
    cBlendState onAdditive = on;
    onAdditive.destination = GPU_BLEND_ONE;
    EXPECT_NE(InternBlendState(on), InternBlendState(onAdditive));
    EXPECT_NE(InternBlendState(on), InternBlendState(off));
}

class StateDefaultsTest : public cRecordingDeviceTest {};

// The service hands its default filter kind to the stages built for it.
TEST_F(StateDefaultsTest, TheServiceHandsOutItsDefaultSamplerState) {
    // Set before the stage is built, since the stage takes the default state in its constructor.
    GetGraphics()->SetDefaultFilterKind(eFilterKind::Linear);
    const cRenderStage stage(GetGraphics()->GetDefaultSamplerState());
    EXPECT_EQ(stage.GetSamplerState(), GetGraphics()->GetSamplerState(cSamplerState(
                                           GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP, eFilterKind::Linear)));
}

}  // namespace
