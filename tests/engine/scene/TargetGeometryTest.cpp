// The target geometry's merge on the recording device: which objects join
// which run, which stay entries of their own, and which go back to the outer
// render list (the opaque, the unmergeable under an own texture, and all
// from the first one that does not fit or cannot be read).

#include "engine/image/TextureResource.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneFormat.h"
#include "engine/scene/GeometryObject.h"
#include "engine/scene/TargetGeometry.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/model/ModelSceneFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "a" and "b": 2 x 2 quads (4 vertices, 6 indices) of the textures a and b;
// "dots": 6 vertices in another vertex format, one triangle, texture a;
// "spots": as many vertices of that format elsewhere, another triangle.
constexpr const char* kTiles = R"(
texture a 4 4
texture b 4 4
quad a texture=a at=0,0,0 size=2,2
quad b texture=b at=0,0,0 size=2,2
mesh dots format=xyz|diffuse|tex1
  vertex 0 0 0 ff00ff00 0 0
  vertex 1 0 0 ff00ff00 1 0
  vertex 0 1 0 ff00ff00 0 1
  vertex 5 5 0 ff00ff00 0 0
  vertex 6 5 0 ff00ff00 0 0
  vertex 5 6 0 ff00ff00 0 0
  triangle 0 2 1
  material stage=a
end
mesh spots format=xyz|diffuse|tex1
  vertex 7 0 0 ff0000ff 0 0
  vertex 8 0 0 ff0000ff 1 0
  vertex 7 1 0 ff0000ff 0 1
  vertex 9 9 0 ff0000ff 0 0
  vertex 9 8 0 ff0000ff 0 0
  vertex 8 9 0 ff0000ff 0 0
  triangle 3 5 4
  material stage=a
end
)";

class TargetGeometryTest : public cModelRoomTest {
protected:
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("tiles", kTiles);
        scenes.AddTexture("a", 4, 4);
        scenes.AddTexture("b", 4, 4);
    }
    void TearDown() override {
        m_root.reset();
        cModelRoomTest::TearDown();
    }

    // One object per token: "a", "b" (the quads), "d" (dots), "a+" (quad a
    // blending additively), "x" (quad a, kept out of merging), "o" (quad a
    // in an opaque entry), "h" (quad a, fully transparent). Named token and
    // position ("a0", "x1", ...).
    RenderList MakeList(const std::vector<std::string>& tokens) {
        m_root = std::make_unique<cGameObject>("root", nullptr);
        RenderList list;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string& t = tokens[i];
            auto* object = new cGeometryObject(t + std::to_string(i), m_root.get());
            object->SetModel(t == "b" ? "tiles.b" : t == "d" ? "tiles.dots" : "tiles.a");
            cModelInstance* instance = object->GetPicture().GetModelInstance();
            EXPECT_NE(instance->GetMesh(), nullptr) << t;
            if (t == "a+")
                instance->GetMaterials().front().GetRenderPass()->SetBlendMode(eBlendMode::Additive);
            if (t == "x")
                object->GetProperties().SetFlag(PF_DEFAULT, true);
            if (t == "h")
                object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.0f);
            list.push_back({object, nullptr, t == "o" ? kOpaqueRenderKey : 0u});
        }
        UpdateWorldAll(m_root.get());
        return list;
    }

    // Batches as "R<indices>" for a run and the object's name for an entry.
    static std::string Describe(const cTargetGeometry& geometry) {
        std::ostringstream text;
        for (const sTargetBatch& batch : geometry.GetBatches()) {
            text << (text.tellp() > 0 ? " " : "");
            if (batch.object)
                text << batch.object->GetName();
            else
                text << "R" << batch.indexCount;
        }
        return text.str();
    }
    static std::string Names(const RenderList& list) {
        std::string text;
        for (const sRenderEntry& entry : list)
            text += (text.empty() ? "" : " ") + entry.object->GetName();
        return text;
    }

    std::unique_ptr<cGameObject> m_root;
};

TEST_F(TargetGeometryTest, RunsSplitByTextureBlendAndTheBufferLimits) {
    struct Case {
        std::vector<std::string> tokens;
        uint32_t vertices, indices;  // capacities
        const char* ownTexture;
        const char* batches;
        const char* outer;
    };
    constexpr uint32_t kFull = kTargetGeometryCapacity;
    const Case kCases[] = {
        {{"a", "a", "b"}, kFull, kFull, "", "R12 R6", ""},
        {{"a", "a+", "a"}, kFull, kFull, "", "R6 R6 R6", ""},
        {{"a", "x", "a"}, kFull, kFull, "", "R6 x1 R6", ""},
        {{"a", "o", "a"}, kFull, kFull, "", "R12", "o1"},
        {{"a", "h", "a"}, kFull, kFull, "", "R12", ""},
        {{"a", "d", "b"}, kFull, kFull, "", "R9 R6", ""},
        // The index buffer holds two quads: the third and all after it draw
        // through the outer list.
        {{"a", "a", "a", "b"}, kFull, 12, "", "R12", "a2 b3"},
        {{"a", "a", "a", "b"}, kFull, 13, "", "R12", "a2 b3"},
        // The vertex buffer holds 8: the dots (6) do not fit after a quad.
        {{"a", "d", "a"}, 8, kFull, "", "R6", "d1 a2"},
        {{"a", "x", "b", "a"}, kFull, kFull, "a", "R12", "x1 b2"},
    };
    for (const Case& c : kCases) {
        cTargetGeometry geometry;
        geometry.SetTexture(kTargetVertexFormat, c.ownTexture);
        geometry.SetCapacity(c.vertices, c.indices);
        RenderList list = MakeList(c.tokens);
        RenderList outer;
        const uint32_t merged = geometry.Build(list, outer);
        const std::string what = ::testing::PrintToString(c.tokens);
        EXPECT_EQ(Describe(geometry), c.batches) << what;
        EXPECT_EQ(Names(outer), c.outer) << what;
        EXPECT_EQ(merged, geometry.GetIndexCount()) << what;
        EXPECT_LE(geometry.GetIndexCount(), c.indices) << what;
        EXPECT_LE(geometry.GetVertexCount(), c.vertices) << what;
    }
}

TEST_F(TargetGeometryTest, ASpriteWhoseTextureChangesJoinsTheRunOfItsNewTexture) {
    cTargetGeometry geometry;
    geometry.SetTexture(kTargetVertexFormat, "");
    RenderList list = MakeList({"a", "a", "b"});
    RenderList outer;
    geometry.Build(list, outer);
    ASSERT_EQ(Describe(geometry), "R12 R6");
    auto firstStage = [&](size_t i) -> cRenderStage& {
        cModelInstance* instance =
            static_cast<cGeometryObject*>(list[i].object)->GetPicture().GetModelInstance();
        return instance->GetMaterials().front().GetRenderPass()->GetStages().front();
    };
    ASSERT_NE(firstStage(1).GetTextureResource(), firstStage(2).GetTextureResource());
    firstStage(1).SetTextureResource(firstStage(2).GetTextureResource());
    geometry.Build(list, outer);
    EXPECT_EQ(Describe(geometry), "R6 R12");
    EXPECT_TRUE(outer.empty());
}

// A merge keeps what it read from each sprite's pass until the pass changes:
// a texture, blend or material changed the way the game changes them (a
// texture set into a material, a movie frame, a blend attribute, a material
// taken from another model) shows in the next merge as in a fresh one.
TEST_F(TargetGeometryTest, APassChangedBetweenMergesShowsInTheNextMerge) {
    struct cFrame : cTextureSource {
        cGpuTexture* GetStageTexture() override { return nullptr; }
    };
    static cFrame frame;
    struct Case {
        const char* what;
        // Changes the second of {a, a, b}; the third is handed in.
        void (*change)(cModelInstance& second, cModelInstance& third);
        const char* batches;
    };
    const Case kCases[] = {
        {"the texture of b set into its material",
         [](cModelInstance& second, cModelInstance& third) {
             cTextureResource* b = static_cast<cTextureResource*>(
                 third.GetMaterials().front().GetRenderPass()->GetStages().front().GetTextureResource());
             second.GetMaterials().front().SetStageResource(0, b);
         },
         "R6 R12"},
        {"a movie frame set into its material",
         [](cModelInstance& second, cModelInstance&) {
             second.GetMaterials().front().SetStageTexture(0, &frame);
         },
         "R6 R6 R6"},
        {"additive blending",
         [](cModelInstance& second, cModelInstance&) {
             second.GetMaterials().front().GetRenderPass()->SetBlendMode(eBlendMode::Additive);
         },
         "R6 R6 R6"},
        {"the material of b taken over",
         [](cModelInstance& second, cModelInstance& third) {
             second.GetMaterials().front() = third.GetMaterials().front();
         },
         "R6 R12"},
        {"its texture scrolled (nothing the merge groups by)",
         [](cModelInstance& second, cModelInstance&) { second.SetTextureOffset(0.5f, 0.0f); }, "R12 R6"},
    };
    for (const Case& c : kCases) {
        cTargetGeometry geometry;
        geometry.SetTexture(kTargetVertexFormat, "");
        RenderList list = MakeList({"a", "a", "b"});
        auto instance = [&](size_t i) -> cModelInstance& {
            return *static_cast<cGeometryObject*>(list[i].object)->GetPicture().GetModelInstance();
        };
        RenderList outer;
        geometry.Build(list, outer);
        ASSERT_EQ(Describe(geometry), "R12 R6") << c.what;
        c.change(instance(1), instance(2));
        geometry.Build(list, outer);
        cTargetGeometry fresh;
        fresh.SetTexture(kTargetVertexFormat, "");
        fresh.Build(list, outer);
        EXPECT_EQ(Describe(geometry), c.batches) << c.what;
        EXPECT_EQ(Describe(geometry), Describe(fresh)) << c.what;
        const size_t runs = std::min(geometry.GetBatches().size(), fresh.GetBatches().size());
        for (size_t k = 0; k < runs; ++k) {
            const cRenderPass& run = *geometry.GetBatches()[k].pass;
            const cRenderPass& expected = *fresh.GetBatches()[k].pass;
            EXPECT_EQ(run.GetStages().front().GetTextureSource(),
                      expected.GetStages().front().GetTextureSource())
                << c.what << ", run " << k;
            EXPECT_EQ(run.GetBlendState(), expected.GetBlendState()) << c.what << ", run " << k;
        }
        EXPECT_TRUE(outer.empty()) << c.what;
    }
}

TEST_F(TargetGeometryTest, TheUsualCapacityTakes5000QuadsAndPassesOnTheNext) {
    cTargetGeometry geometry;
    geometry.SetTexture(kTargetVertexFormat, "");
    RenderList list = MakeList(std::vector<std::string>(5001, "a"));
    RenderList outer;
    EXPECT_EQ(geometry.Build(list, outer), 30000u);
    EXPECT_EQ(Describe(geometry), "R30000");
    EXPECT_EQ(Names(outer), "a5000");
}

TEST_F(TargetGeometryTest, MergedVerticesAreInTheOwnersSpaceWithTheObjectsColour) {
    cTargetGeometry geometry;
    geometry.SetTexture(kTargetVertexFormat, "");
    RenderList list = MakeList({"a", "d"});
    list[0].object->GetTransform().SetLocalMatrix(Translation(10.0f, 20.0f, 0.0f));
    list[0].object->GetTransform().SetColor(1.0f, 0.0f, 0.0f, 0.5f);
    UpdateWorldAll(m_root.get());
    // The owner stands at x = 4.
    geometry.SetOwnerInverse(Translation(-4.0f, 0.0f, 0.0f));
    RenderList outer;
    ASSERT_EQ(geometry.Build(list, outer), 9u);

    // Position (3 floats), colour, u v: 24 bytes a vertex.
    auto& buffer = const_cast<cDirectXVertexBuffer&>(geometry.GetVertexBuffer());
    ASSERT_EQ(buffer.GetStride(), 24u);
    const auto* bytes = static_cast<const uint8_t*>(buffer.Lock(0, 10, eBufferLockKind::ReadOnly));
    ASSERT_NE(bytes, nullptr);
    float minX = 1e9f, minY = 1e9f;
    for (int v = 0; v < 4; ++v) {
        float xy[2];
        std::memcpy(xy, bytes + v * 24, 8);
        minX = std::min(minX, xy[0]);
        minY = std::min(minY, xy[1]);
        uint32_t colour;
        std::memcpy(&colour, bytes + v * 24 + 12, 4);
        EXPECT_EQ(colour, 0x80FF0000u) << "the quad takes its object's world colour";
    }
    EXPECT_FLOAT_EQ(minX, 6.0f);
    EXPECT_FLOAT_EQ(minY, 20.0f);
    uint32_t dotColour;
    std::memcpy(&dotColour, bytes + 4 * 24 + 12, 4);
    EXPECT_EQ(dotColour, 0xFF00FF00u) << "vertex colours of the source are kept";
    buffer.Unlock();
}

// An earlier sprite leaving the merge (or joining it again) moves the later
// ones down (or up) the buffer though they did not move themselves: their
// vertices are written again at their new place.
TEST_F(TargetGeometryTest, SpritesAfterOneThatStopsMergingAreWrittenAtTheirNewPlace) {
    cTargetGeometry geometry;
    geometry.SetTexture(kTargetVertexFormat, "");
    RenderList list = MakeList({"a", "a", "a"});
    for (size_t i = 0; i < list.size(); ++i)
        list[i].object->GetTransform().SetLocalMatrix(Translation(10.0f * float(i), 0.0f, 0.0f));
    UpdateWorldAll(m_root.get());
    // The smallest x of each merged quad, in buffer order (4 vertices each).
    auto quadPlaces = [&] {
        auto& buffer = const_cast<cDirectXVertexBuffer&>(geometry.GetVertexBuffer());
        std::vector<float> places;
        const auto* bytes = static_cast<const uint8_t*>(buffer.Lock(0, 0, eBufferLockKind::ReadOnly));
        EXPECT_NE(bytes, nullptr);
        for (uint32_t first = 0; bytes && first < geometry.GetVertexCount(); first += 4) {
            float place = 1e9f;
            for (uint32_t v = first; v < first + 4; ++v) {
                float x;
                std::memcpy(&x, bytes + v * 24, 4);
                place = std::min(place, x);
            }
            places.push_back(place);
        }
        buffer.Unlock();
        return places;
    };
    struct Step {
        const char* what;
        bool firstUnmergeable;
        uint32_t firstKey;
        std::vector<float> places;
    };
    const Step kSteps[] = {
        {"all merged", false, 0u, {0.0f, 10.0f, 20.0f}},
        {"the first kept out of merging", true, 0u, {10.0f, 20.0f}},
        {"the first merged again", false, 0u, {0.0f, 10.0f, 20.0f}},
        {"the first opaque", false, kOpaqueRenderKey, {10.0f, 20.0f}},
        {"the first translucent again", false, 0u, {0.0f, 10.0f, 20.0f}},
    };
    for (const Step& step : kSteps) {
        list[0].object->GetProperties().SetFlag(PF_DEFAULT, step.firstUnmergeable);
        list[0].key = step.firstKey;
        RenderList outer;
        geometry.Build(list, outer);
        EXPECT_EQ(quadPlaces(), step.places) << step.what;
    }
}

// Indices are copied again only for a sprite merged at another place (or
// of another mesh): the index buffer holds every merged sprite's mesh
// indices, moved on to its first vertex, whatever left or joined the merge.
TEST_F(TargetGeometryTest, MergedIndicesFollowTheSpritesAsEarlierOnesLeaveAndJoin) {
    cTargetGeometry geometry;
    geometry.SetTexture(kTargetVertexFormat, "");
    RenderList list = MakeList({"a", "d", "a", "d"});
    // What the index buffer must hold with the entries of merged in it.
    auto expected = [&](const std::vector<size_t>& merged) {
        std::vector<uint16_t> indices;
        uint16_t base = 0;
        for (size_t i : merged) {
            cModelInstance* instance =
                static_cast<cGeometryObject*>(list[i].object)->GetPicture().GetModelInstance();
            const cSceneMesh* mesh = instance->GetMesh();
            const uint16_t* own = instance->LockIndices(eBufferLockKind::ReadOnly);
            EXPECT_NE(own, nullptr);
            for (uint32_t k = 0; own && k < mesh->indices.Size(); ++k)
                indices.push_back(uint16_t(own[k] + base));
            instance->UnlockIndices();
            base = uint16_t(base + mesh->GetVertexCount());
        }
        return indices;
    };
    auto held = [&] {
        auto& buffer = const_cast<cDirectXIndexBuffer&>(geometry.GetIndexBuffer());
        const uint16_t* indices = buffer.Lock(0, geometry.GetIndexCount(), eBufferLockKind::ReadOnly);
        std::vector<uint16_t> copy(indices, indices ? indices + geometry.GetIndexCount() : indices);
        buffer.Unlock();
        return copy;
    };
    struct Step {
        const char* what;
        bool firstMerged;
        bool moved;
        std::vector<size_t> merged;
    };
    const Step kSteps[] = {
        {"all merged", true, false, {0, 1, 2, 3}},
        {"nothing changed", true, false, {0, 1, 2, 3}},
        {"all moved", true, true, {0, 1, 2, 3}},
        {"the first kept out", false, false, {1, 2, 3}},
        {"still out, all moved", false, true, {1, 2, 3}},
        {"the first merged again", true, false, {0, 1, 2, 3}},
    };
    for (const Step& step : kSteps) {
        list[0].object->GetProperties().SetFlag(PF_DEFAULT, !step.firstMerged);
        if (step.moved) {
            for (const sRenderEntry& entry : list)
                entry.object->GetTransform().SetLocalMatrix(Translation(1.0f, 2.0f, 0.0f));
            UpdateWorldAll(m_root.get());
        }
        RenderList outer;
        geometry.Build(list, outer);
        EXPECT_EQ(held(), expected(step.merged)) << step.what;
    }
}

// A sprite that takes another model of as many vertices where it stands
// keeps its place in the buffer: the new model's vertices and indices must
// still replace the old ones there.
TEST_F(TargetGeometryTest, ASpriteWhoseModelChangesInPlaceIsWrittenAgain) {
    cTargetGeometry geometry;
    geometry.SetTexture(kTargetVertexFormat, "");
    RenderList list = MakeList({"a", "d"});
    RenderList outer;
    ASSERT_EQ(geometry.Build(list, outer), 9u);
    list[1].object->SetModel("tiles.spots");
    outer.clear();
    ASSERT_EQ(geometry.Build(list, outer), 9u);

    auto& vertices = const_cast<cDirectXVertexBuffer&>(geometry.GetVertexBuffer());
    const auto* bytes = static_cast<const uint8_t*>(vertices.Lock(0, 10, eBufferLockKind::ReadOnly));
    ASSERT_NE(bytes, nullptr);
    // The quad's four vertices, then the spots' six: position, colour, u v.
    float x;
    uint32_t colour;
    std::memcpy(&x, bytes + 4 * 24, 4);
    std::memcpy(&colour, bytes + 4 * 24 + 12, 4);
    vertices.Unlock();
    EXPECT_FLOAT_EQ(x, 7.0f) << "the new model's first vertex";
    EXPECT_EQ(colour, 0xFF0000FFu);

    auto& indexBuffer = const_cast<cDirectXIndexBuffer&>(geometry.GetIndexBuffer());
    const uint16_t* indices = indexBuffer.Lock(0, 9, eBufferLockKind::ReadOnly);
    ASSERT_NE(indices, nullptr);
    const std::vector<uint16_t> triangle(indices + 6, indices + 9);
    indexBuffer.Unlock();
    EXPECT_EQ(triangle, (std::vector<uint16_t>{7, 9, 8}))
        << "the new model's triangle after the quad's 4 vertices";
}

TEST_F(TargetGeometryTest, AnUnreadableObjectEndsTheMergeAndLeavesTheBufferUsable) {
    cTargetGeometry geometry;
    geometry.SetTexture(kTargetVertexFormat, "");
    RenderList list = MakeList({"a", "d", "a"});
    // The dots' scene buffer held locked elsewhere: its vertices cannot be read.
    cDirectXVertexBuffer* dots =
        static_cast<cGeometryObject*>(list[1].object)->GetPicture().GetModelInstance()->GetVertexBuffer();
    ASSERT_NE(dots->Lock(0, 0, eBufferLockKind::Plain), nullptr);
    RenderList outer;
    EXPECT_EQ(geometry.Build(list, outer), 6u);
    EXPECT_EQ(Describe(geometry), "R6");
    EXPECT_EQ(Names(outer), "d1 a2");
    dots->Unlock();

    // The merge buffer was unlocked: the next frame merges everything.
    outer.clear();
    EXPECT_EQ(geometry.Build(list, outer), 15u);
    EXPECT_EQ(Describe(geometry), "R15");
    EXPECT_EQ(Names(outer), "");
}

}  // namespace
