// Model instances on the recording device: binding a mesh with its
// materials, names that bind nothing, textures bound later, copies that
// share their passes but never a vertex copy, and the animation
// controller's common behaviour.

#include "engine/graphics/VertexBuffer.h"
#include "engine/model/AnimationController.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/model/AnimatedScene.h"
#include "tests/engine/model/ModelSceneFolder.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class ModelInstanceTest : public cModelRoomTest {
protected:
    // Draw calls and triangles an instance sends.
    static std::pair<uint32_t, uint32_t> DrawOf(cModelInstance& instance,
                                                const cColor& colour = {1, 1, 1, 1}) {
        cGraphics* graphics = GetGraphics();
        const uint32_t calls = graphics->GetDrawCallCount(), triangles = graphics->GetTriangleCount();
        instance.Draw(colour);
        return {graphics->GetDrawCallCount() - calls, graphics->GetTriangleCount() - triangles};
    }
};

}  // namespace

TEST_F(ModelInstanceTest, SetModelBindsTheMeshItsMaterialsAndTheSceneBuffers) {
    cModelInstance door("room.door");
    const cSceneMesh* mesh = door.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "door");
    ASSERT_NE(door.GetScene(), nullptr);
    EXPECT_EQ(door.GetScene()->GetName(), "room");
    EXPECT_EQ(door.GetVertexBuffer(), mesh->GetVertexBuffer());
    EXPECT_EQ(door.GetIndexBuffer(), mesh->GetIndexBuffer());
    EXPECT_EQ(door.GetFirstVertex(), mesh->vertices.first);
    EXPECT_EQ(door.GetEndVertex(), mesh->vertices.end);
    EXPECT_FALSE(door.HasOwnVertices());
    EXPECT_EQ(door.GetAnimationController(), nullptr);
    EXPECT_EQ(door.GetChangeMask(), 0xFF);
    EXPECT_TRUE(door.AreTexturesBound());
    ASSERT_EQ(door.GetMaterials().size(), 1u);
    EXPECT_EQ(door.GetMaterials()[0].GetStageTextureName(0), "door");
    EXPECT_EQ(door.GetMaterials()[0].GetTriangleCount(), 2u);

    // The window is not the first mesh of the room: its vertices and indices
    // start further into the shared buffers.
    cModelInstance window("room.window");
    ASSERT_NE(window.GetMesh(), nullptr);
    EXPECT_EQ(window.GetFirstVertex(), 4u);
    EXPECT_EQ(window.GetMaterials()[0].GetStartIndex(), 6u);
    const std::vector<float> positions = DrawnPositions(window);
    ASSERT_EQ(positions.size(), 12u);
    EXPECT_EQ(positions[0], 100.0f);

    const cColor tint(1.0f, 0.5f, 0.25f, 0.75f);
    EXPECT_EQ(DrawOf(door, tint), std::make_pair(1u, 2u));
    const sGpuColor& colour = GetGraphics()->m_stageColor;
    EXPECT_EQ(colour.r, tint.r);
    EXPECT_EQ(colour.g, tint.g);
    EXPECT_EQ(colour.b, tint.b);
    EXPECT_EQ(colour.a, tint.a);
}

TEST_F(ModelInstanceTest, NamesThatBindNoMeshDrawNothing) {
    for (const char* text : {"room.nothing", "room", "cellar.door", ""}) {
        cModelInstance instance(text);
        EXPECT_EQ(instance.GetMesh(), nullptr) << text;
        EXPECT_EQ(DrawOf(instance), std::make_pair(0u, 0u)) << text;
        EXPECT_EQ(instance.LockVertices(eBufferLockKind::ReadOnly), nullptr) << text;
        EXPECT_EQ(instance.LockIndices(eBufferLockKind::ReadOnly), nullptr) << text;
    }
    // Rebinding to a missing object empties a bound instance.
    cModelInstance door("room.door");
    door.SetModel("room.nothing");
    EXPECT_EQ(door.GetMesh(), nullptr);
    EXPECT_EQ(DrawOf(door), std::make_pair(0u, 0u));
}

TEST_F(ModelInstanceTest, MaterialsDecideWhatIsDrawn) {
    // No materials: nothing to draw.
    cModelInstance bare("room.bare");
    ASSERT_NE(bare.GetMesh(), nullptr);
    EXPECT_TRUE(bare.GetMaterials().empty());
    EXPECT_EQ(DrawOf(bare), std::make_pair(0u, 0u));
    // A material without textures still draws.
    cModelInstance blank("room.blank");
    ASSERT_EQ(blank.GetMaterials().size(), 1u);
    EXPECT_EQ(DrawOf(blank), std::make_pair(1u, 1u));
}

TEST_F(ModelInstanceTest, TexturesCanBeBoundOnceLater) {
    cLogCapture log;
    cModelInstance door;
    door.SetModel("room.door", false);
    ASSERT_EQ(door.GetMaterials().size(), 1u);
    EXPECT_FALSE(door.AreTexturesBound());
    EXPECT_EQ(door.GetMaterials()[0].GetStageTextureName(0), "");
    cModelInstance window;
    window.SetModel("room.window", false);
    EXPECT_FALSE(log.Contains("texture missing"));

    door.BindMaterialTextures();
    EXPECT_TRUE(door.AreTexturesBound());
    EXPECT_EQ(door.GetMaterials()[0].GetStageTextureName(0), "door");
    window.BindMaterialTextures();
    EXPECT_TRUE(log.Contains("texture missing: glass"));

    // Once only: a stage emptied afterwards stays empty.
    door.GetMaterials()[0].SetStageResource(0, nullptr);
    door.BindMaterialTextures();
    EXPECT_EQ(door.GetMaterials()[0].GetStageTextureName(0), "");
}

TEST_F(ModelInstanceTest, CopiesShareThePassesAndHoldTheScene) {
    auto original = std::make_unique<cModelInstance>("room.door");
    cGSceneResource* scene = original->GetScene();
    ASSERT_NE(scene, nullptr);
    const int held = scene->GetRefCount();
    cModelInstance copy(*original);
    EXPECT_EQ(scene->GetRefCount(), held + 1);
    EXPECT_EQ(copy.GetMesh(), original->GetMesh());
    ASSERT_EQ(copy.GetMaterials().size(), 1u);
    EXPECT_EQ(copy.GetMaterials()[0].GetRenderPass(), original->GetMaterials()[0].GetRenderPass());

    // A texture put into the copy's stage shows in the original.
    cDirectXTexture frame;
    copy.GetMaterials()[0].SetStageTexture(0, &frame);
    const cRenderStage& stage = original->GetMaterials()[0].GetRenderPass()->GetStages()[0];
    EXPECT_EQ(stage.GetTextureSource(), &frame);
    EXPECT_EQ(original->GetMaterials()[0].GetStageTextureName(0), "");

    // The copy outlives the original with its own scene reference.
    original.reset();
    EXPECT_EQ(scene->GetRefCount(), held);
    EXPECT_EQ(DrawOf(copy), std::make_pair(1u, 2u));
}

TEST_F(ModelInstanceTest, AVertexCopyIsNeverShared) {
    cModelInstance window("room.window");
    const std::vector<float> scenePositions = DrawnPositions(window);
    ASSERT_EQ(scenePositions.size(), 12u);
    cDirectXVertexBuffer* own = window.GetOwnVertexBuffer();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, window.GetMesh()->GetVertexBuffer());
    EXPECT_EQ(window.GetVertexBuffer(), own);
    EXPECT_EQ(window.GetFirstVertex(), 0u);
    EXPECT_EQ(window.GetEndVertex(), 4u);
    EXPECT_EQ(window.GetOwnVertexBuffer(), own);
    EXPECT_EQ(DrawnPositions(window), scenePositions);
    EXPECT_EQ(DrawOf(window), std::make_pair(1u, 2u));

    // The copy makes its own copy of the scene's vertices.
    cModelInstance copy(window);
    ASSERT_TRUE(copy.HasOwnVertices());
    EXPECT_NE(copy.GetVertexBuffer(), own);
    EXPECT_EQ(DrawnPositions(copy), scenePositions);

    // Copying a plain instance over one with a copy: still its own.
    cModelInstance plain("room.window");
    copy.CopyFrom(plain);
    EXPECT_TRUE(copy.HasOwnVertices());
    EXPECT_NE(copy.GetVertexBuffer(), plain.GetVertexBuffer());
    EXPECT_EQ(DrawnPositions(copy), scenePositions);
}

TEST_F(ModelInstanceTest, TextureOffsetReachesEveryMaterialAndMarksTheChange) {
    cModelInstance door("room.door");
    door.SetChangeMask(0);
    door.SetTextureOffset(0.25f, 0.5f);
    EXPECT_EQ(door.GetChangeMask(), kModelChangedTextureCoordinates);
    float u = 0, v = 0;
    door.GetMaterials()[0].GetTextureOffset(u, v);
    EXPECT_EQ(u, 0.25f);
    EXPECT_EQ(v, 0.5f);
}

namespace {

// The required operations, recording what reaches them; Play finds clips
// through the common lookup.
class cTestController : public cAnimationController {
public:
    using cAnimationController::cAnimationController;
    bool IsLooping() override { return false; }
    void Seek(float seconds) override { m_time = seconds; }
    void Update(float elapsed) override { m_time += elapsed; }
    bool Play(int, const cAnimationPlayParams& params) override {
        if (!FindClip(params.clipName))
            return false;
        m_clipName = params.clipName;
        m_playing = true;
        return true;
    }
    void Resume(int) override { m_playing = true; }
    void Stop(int) override { m_playing = false; }
    void ApplyToVertices(cResource*) override {}
    std::unique_ptr<cAnimationController> Clone(cModelInstance* owner) const override {
        return std::make_unique<cTestController>(owner);
    }
};

}  // namespace

TEST_F(ModelInstanceTest, AnimationControllerCommonBehaviour) {
    cModelInstance door("room.door");
    cTestController controller(&door);
    EXPECT_EQ(controller.GetOwner(), &door);
    EXPECT_FALSE(controller.UsesOwnVertices());
    EXPECT_FALSE(controller.IsFrameAnimation());
    EXPECT_FALSE(controller.IsPlaying(0));
    EXPECT_EQ(controller.GetLength(0), 0.0f);
    EXPECT_EQ(controller.GetBoneMatrix("root"), cMatrix::Identity());
    EXPECT_FALSE(controller.m_playing);
    EXPECT_TRUE(controller.m_forward);
    EXPECT_EQ(controller.m_time, 0.0f);

    controller.SetClipLoop("open", false);
    controller.SetClipLength("open", 4.0f);
    EXPECT_EQ(controller.GetClipLoops().at("open"), false);
    EXPECT_EQ(controller.GetClipLengths().at("open"), 4.0f);

    // Clips are found by exact name among the mesh's own.
    cAnimationPlayParams params;
    params.clipName = "close";
    ASSERT_TRUE(controller.Play(0, params));
    EXPECT_EQ(controller.m_clip.start, 3.0f);
    EXPECT_EQ(controller.m_clip.end, 5.0f);
    EXPECT_EQ(controller.m_clip.length, 2.0f);
    EXPECT_EQ(controller.m_clip.flags, 0u);
    params.clipName = "Open";
    EXPECT_FALSE(controller.Play(0, params));
    EXPECT_EQ(controller.m_clipName, "close");
    // A failed lookup leaves the clip found before in place.
    EXPECT_EQ(controller.m_clip.start, 3.0f);
    EXPECT_EQ(controller.m_clip.end, 5.0f);
    // The first clip of the mesh carries its loop flag with it.
    params.clipName = "open";
    ASSERT_TRUE(controller.Play(0, params));
    EXPECT_EQ(controller.m_clip.start, 0.0f);
    EXPECT_EQ(controller.m_clip.end, 3.0f);
    EXPECT_EQ(controller.m_clip.length, 1.5f);
    EXPECT_EQ(controller.m_clip.flags, kSceneClipLoop);

    // The lookup keeps to the owner's own mesh: the window has no clips,
    // although its scene holds the door's.
    cModelInstance window("room.window");
    ASSERT_NE(window.GetMesh(), nullptr);
    cTestController windowController(&window);
    EXPECT_FALSE(windowController.Play(0, params));
    EXPECT_EQ(windowController.m_clip.length, 0.0f);

    // A later setting for a clip replaces the earlier one.
    controller.SetClipLength("open", 6.0f);
    controller.SetClipLoop("open", true);
    EXPECT_EQ(controller.GetClipLengths().at("open"), 6.0f);
    EXPECT_EQ(controller.GetClipLoops().at("open"), true);
    EXPECT_EQ(controller.GetClipLengths().size(), 1u);

    cModelInstance empty;
    cTestController unbound(&empty);
    params.clipName = "open";
    EXPECT_FALSE(unbound.Play(0, params));
}
