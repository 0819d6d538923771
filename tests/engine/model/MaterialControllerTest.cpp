// Material controllers: the render pass a scene material becomes (stages,
// address modes, stage operations, blending), missing textures, and the
// stage setters of video frames and render targets.

#include "engine/graphics/Texture.h"
#include "engine/image/TextureResource.h"
#include "engine/model/ModelInstance.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/model/ModelSceneFolder.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using MaterialControllerTest = cModelRoomTest;

}  // namespace

// The log capture has to exist before the instance: the constructor binds the textures at once, so
// a missing one is reported while the instance is being built.
TEST_F(MaterialControllerTest, AFourStageMaterialBecomesItsPass) {
    cLogCapture log;
    cModelInstance layered("room.layered");
    ASSERT_EQ(layered.GetMaterials().size(), 1u);
    const cMaterialController& material = layered.GetMaterials()[0];
    // Start indices count from the beginning of the index buffer the scene's meshes share, so a
    // mesh's first material starts at the mesh's own first index and not at 0.
    EXPECT_EQ(material.GetStartIndex(), layered.GetMesh()->indices.first);
    EXPECT_EQ(material.GetTriangleCount(), 2u);
    cRenderPass* pass = material.GetRenderPass().get();
    ASSERT_NE(pass, nullptr);
    // Fatal, because the loops below index up to stage 3. A missing texture must not shorten the
    // list, or the later stages would move down and take the wrong address modes.
    ASSERT_EQ(pass->GetStages().size(), 4u);

    // The stage that names a missing texture is logged and stays empty.
    EXPECT_TRUE(log.Contains("texture missing: mask"));
    // Exactly one error: the three stages naming the door resolve, and having no address record is
    // not an error.
    EXPECT_EQ(log.ErrorCount(), 1);
    struct sStage {
        const char* texture;
        int addressU, addressV;
    };
    // Stored 3 clamps, anything else wraps; the fourth stage has no record
    // and keeps the default.
    const sStage expected[] = {
        {"door", GPU_ADDRESS_CLAMP, GPU_ADDRESS_CLAMP},
        {"", GPU_ADDRESS_WRAP, GPU_ADDRESS_CLAMP},
        {"door", GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP},
        {"door", GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP},
    };
    // The modes are checked on the textureless stage 1 too. It wraps in U and clamps in V, which
    // shows that each axis is read separately and that a failed texture lookup leaves the
    // addressing intact.
    for (int i = 0; i < 4; ++i) {
        const cRenderStage& stage = pass->GetStages()[i];
        EXPECT_EQ(material.GetStageTextureName(i), expected[i].texture) << i;
        ASSERT_NE(stage.GetSamplerState(), nullptr);
        EXPECT_EQ(stage.GetSamplerState()->addressU, expected[i].addressU) << i;
        EXPECT_EQ(stage.GetSamplerState()->addressV, expected[i].addressV) << i;
    }
    // This compares pointers, not contents: a stage without a record uses the very state object a
    // default-constructed stage has. Since that object is shared, a stage needs a different state
    // set rather than this one edited.
    EXPECT_EQ(pass->GetStages()[3].GetSamplerState(), cRenderStage().GetSamplerState());

    // Stage 0 tints the texture with the draw colour; the others keep the
    // colour and multiply the alpha (masks).
    const std::vector<cTextureStageOps>& ops = pass->GetOperations();
    // Operations run parallel to the stages, so ops[i] belongs to stage i.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].colorOp, GPU_TOP_MODULATE);
    EXPECT_EQ(ops[0].colorArg1, GPU_TA_TEXTURE);
    EXPECT_EQ(ops[0].colorArg2, GPU_TA_TFACTOR);
    EXPECT_EQ(ops[0].alphaOp, GPU_TOP_MODULATE);
    EXPECT_EQ(ops[0].alphaArg1, GPU_TA_TEXTURE);
    EXPECT_EQ(ops[0].alphaArg2, GPU_TA_TFACTOR);
    // SELECT_ARG1 passes its first argument through and ignores the second, so colorArg2 is not
    // checked. Alpha accumulates: 0.5 after stage 0 and a mask texel of 0.5 leave 0.25.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(ops[i].colorOp, GPU_TOP_SELECT_ARG1) << i;
        EXPECT_EQ(ops[i].colorArg1, GPU_TA_CURRENT) << i;
        EXPECT_EQ(ops[i].alphaOp, GPU_TOP_MODULATE) << i;
        EXPECT_EQ(ops[i].alphaArg1, GPU_TA_TEXTURE) << i;
        EXPECT_EQ(ops[i].alphaArg2, GPU_TA_CURRENT) << i;
    }

    // Ordinary alpha blending: a final alpha of 0.25 gives a quarter of the pass's colour plus
    // three quarters of what the target already holds.
    const cBlendState* blend = pass->GetBlendState();
    ASSERT_NE(blend, nullptr);
    EXPECT_TRUE(blend->enabled);
    EXPECT_EQ(blend->source, GPU_BLEND_SRC_ALPHA);
    EXPECT_EQ(blend->destination, GPU_BLEND_INV_SRC_ALPHA);
}

// A picture that never tiles clamps where its scene gave no address mode;
// a mode the scene gave stays, wrapping included.
TEST_F(MaterialControllerTest, ClampingUnaddressedStagesKeepsTheModesTheSceneGave) {
    struct sCase {
        const char* model;
        std::vector<std::pair<int, int>> addresses;  // U, V of each stage after
    };
    // Stages 2 and 3 of the layered mesh both wrap beforehand, yet only stage 3 turns to clamp.
    // The decision therefore rests on whether the scene gave a mode, not on the mode's value.
    const sCase cases[] = {
        {"room.door", {{GPU_ADDRESS_CLAMP, GPU_ADDRESS_CLAMP}}},
        {"room.layered",
         {{GPU_ADDRESS_CLAMP, GPU_ADDRESS_CLAMP},
          {GPU_ADDRESS_WRAP, GPU_ADDRESS_CLAMP},
          {GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP},
          {GPU_ADDRESS_CLAMP, GPU_ADDRESS_CLAMP}}},
    };
    cLogCapture log;  // the layered mesh's missing mask
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.model);
        cModelInstance instance(c.model);
        ASSERT_EQ(instance.GetMaterials().size(), 1u);
        cMaterialController& material = instance.GetMaterials()[0];
        material.ClampUnaddressedStages();
        const std::vector<cRenderStage>& stages = material.GetRenderPass()->GetStages();
        ASSERT_EQ(stages.size(), c.addresses.size());
        for (size_t i = 0; i < stages.size(); ++i) {
            EXPECT_EQ(stages[i].GetSamplerState()->addressU, c.addresses[i].first) << i;
            EXPECT_EQ(stages[i].GetSamplerState()->addressV, c.addresses[i].second) << i;
        }
    }
}

// The pass must exist even with no stages, because such a mesh is still drawn.
TEST_F(MaterialControllerTest, AMaterialWithoutTexturesHasNoStagesAndBlends) {
    cModelInstance blank("room.blank");
    ASSERT_EQ(blank.GetMaterials().size(), 1u);
    cRenderPass* pass = blank.GetMaterials()[0].GetRenderPass().get();
    ASSERT_NE(pass, nullptr);
    EXPECT_TRUE(pass->GetStages().empty());
    EXPECT_TRUE(pass->GetOperations().empty());
    EXPECT_TRUE(pass->GetBlendState()->enabled);
    // Starting from 1 proves that both values are written as zero even when there is no stage to
    // read an offset from.
    float u = 1, v = 1;
    blank.GetMaterials()[0].GetTextureOffset(u, v);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST_F(MaterialControllerTest, StageSettersAndNames) {
    cModelInstance layered("room.layered");
    cMaterialController& material = layered.GetMaterials()[0];
    cRenderPass* pass = material.GetRenderPass().get();

    // A frame texture put straight into a stage has no resource name.
    cDirectXTexture frame;
    material.SetStageTexture(0, &frame);
    EXPECT_EQ(pass->GetStages()[0].GetTextureSource(), &frame);
    // The stage was bound to a named resource before, so putting in a bare texture must also drop
    // the old name.
    EXPECT_EQ(material.GetStageTextureName(0), "");

    // A resource replaces it, and names the stage.
    cTextureResource* door = FindResource<cTextureResource>("door");
    ASSERT_NE(door, nullptr);
    // Stage 1 started out empty because its mask is missing, so this also covers filling a stage
    // that never had a texture.
    material.SetStageResource(1, door);
    EXPECT_EQ(material.GetStageTextureName(1), "door");
    EXPECT_EQ(pass->GetStages()[1].GetTextureSource(), static_cast<cTextureSource*>(door));
    // Gives back the reference FindResource took.
    ReleaseResource(door);

    // Stages out of range are left alone.
    material.SetStageTexture(4, &frame);
    // Valid stages are 0 to 3, so 4 is the first one past the end and -1 tests the lower bound.
    material.SetStageTexture(-1, &frame);
    material.SetStageResource(7, nullptr);
    EXPECT_EQ(material.GetStageTextureName(4), "");
    EXPECT_EQ(material.GetStageTextureName(-1), "");
    // An out-of-range setter must not grow the list either.
    EXPECT_EQ(pass->GetStages().size(), 4u);

    // The offset moves every stage's texture.
    material.SetTextureOffset(0.5f, 0.125f);
    // U goes to row 3, column 0 and V to column 1. Both offsets are exact in binary, so plain
    // equality holds.
    for (const cRenderStage& stage : pass->GetStages()) {
        EXPECT_EQ(stage.GetTextureMatrix()(3, 0), 0.5f);
        EXPECT_EQ(stage.GetTextureMatrix()(3, 1), 0.125f);
    }
    float u = 0, v = 0;
    material.GetTextureOffset(u, v);
    EXPECT_EQ(u, 0.5f);
    EXPECT_EQ(v, 0.125f);
}

TEST_F(MaterialControllerTest, LayerTextureIsTheStagesTextureOrItsResources) {
    cModelInstance layered("room.layered");
    cMaterialController& material = layered.GetMaterials()[0];
    cDirectXTexture frame;
    material.SetStageTexture(2, &frame);
    cTextureResource* door = FindResource<cTextureResource>("door");
    ASSERT_NE(door, nullptr);
    // Without this check a null texture would let the stage 0 row pass for a stage that holds
    // nothing.
    ASSERT_NE(door->GetTexture(), nullptr);

    struct sCase {
        // Unsigned, so -1 would arrive as 0xFFFFFFFF, the value in the last row.
        unsigned stage;
        cDirectXTexture* expected;
        const char* what;
    };
    const sCase cases[] = {
        {0, door->GetTexture(), "a stage holding a resource gives the resource's texture"},
        {1, nullptr, "a stage whose texture is missing holds nothing"},
        {2, &frame, "a texture put straight into the stage"},
        {4, nullptr, "one past the last stage"},
        {0xFFFFFFFFu, nullptr, "far out of range"},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(material.GetLayerTexture(c.stage), c.expected) << c.what;
    // Released only after the loop, since the table holds a texture pointer obtained from this
    // resource.
    ReleaseResource(door);

    cModelInstance blank("room.blank");
    // With no stages, even index 0 is out of range.
    EXPECT_EQ(blank.GetMaterials()[0].GetLayerTexture(0), nullptr) << "a material without stages";
}
