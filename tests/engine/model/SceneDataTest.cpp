// Loading gscene files into scene data: records found by name, buffers
// filled from the buffer area, and the layout rules of the format (empty
// arrays, buffers of no vertices, declarations of 0 or 1 elements).

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/model/SceneData.h"
#include "platform/gpu/GpuBuffer.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/model/GSceneTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds scene files in memory from text, loads them into a cSceneData and compares its records
// and buffers with values worked out by hand. Some tests first parse the bytes into a sSceneFile,
// to measure the layout or to change a record and write it back. The fixture supplies a recording
// device, which buffers need before they can be locked, and one scene that is cleared before that
// device goes. Records point to one another by ranges into shared arrays, so the checks go from a
// mesh to its material and on to names, addresses and clips. The last test runs without a device.
struct sQuadVertex {
    float x, y, z, u, v;
};

// Copies the mesh's vertices out under a read-only lock. The pointer starts at the mesh's own
// first vertex, not the buffer's. The copy assumes 20-byte vertices of position and one texture
// set, so use it only on meshes of that layout.
std::vector<sQuadVertex> ReadQuadVertices(const cSceneMesh& mesh) {
    std::vector<sQuadVertex> vertices(mesh.GetVertexCount());
    const void* p = mesh.LockVertices(eBufferLockKind::ReadOnly);
    // A refused lock gives an empty list, so a comparison with expected corners fails instead of
    // reading through null.
    if (!p)
        return {};
    std::memcpy(vertices.data(), p, vertices.size() * sizeof(sQuadVertex));
    mesh.UnlockVertices();
    return vertices;
}

// Lets EXPECT_EQ compare whole vectors of corners. Exact float comparison works here because the
// expected values are small whole numbers, which floats hold exactly.
bool operator==(const sQuadVertex& a, const sQuadVertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v;
}

// Fixture for the tests that need lockable buffers: the base class sets the recording device up
// before a test loads anything.
class SceneDataTest : public cRecordingDeviceTest {
protected:
    // The buffers go before the device they were made on.
    void TearDown() override {
        // As a member, the scene would otherwise live until the fixture object is destroyed, which
        // is after the base TearDown has run.
        m_scene.Clear();
        cRecordingDeviceTest::TearDown();
    }

    cSceneData m_scene;
};

TEST_F(SceneDataTest, AWrittenSceneLoadsItsRecordsAndBuffers) {
    // Capturing starts before the load so that errors logged during it are counted.
    cLogCapture log;
    ASSERT_TRUE(m_scene.Load(BuildScene(kRoomScene), "room"));
    EXPECT_EQ(log.ErrorCount(), 0);

    // The door quad: second in its buffer, corners clockwise from the top left.
    const cSceneMesh* door = m_scene.FindMesh("door");
    ASSERT_NE(door, nullptr);
    EXPECT_STREQ(door->GetName(), "door");
    // Ranges are half open: 4 to 8 means vertices 4, 5, 6 and 7, four in all.
    EXPECT_EQ(door->vertices, (sSceneRange{4, 8}));
    EXPECT_EQ(door->boxMin, cVector3(20, 0, 5));
    EXPECT_EQ(door->boxMax, cVector3(36, 32, 5));
    const std::vector<sQuadVertex> expected = {
        {20, 32, 5, 0, 0}, {36, 32, 5, 1, 0}, {36, 0, 5, 1, 1}, {20, 0, 5, 0, 1}};
    EXPECT_EQ(ReadQuadVertices(*door), expected);
    const uint16_t* indices = door->LockIndices(eBufferLockKind::ReadOnly);
    ASSERT_NE(indices, nullptr);
    // The stored indices count from the mesh's first vertex: index 0 means vertex 4 of the shared
    // buffer. Anything drawing from that buffer has to add the range's start.
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    door->UnlockIndices();

    const sSceneArrays& arrays = m_scene.GetArrays();
    ASSERT_EQ(door->materials.Size(), 1u);
    const cSceneMaterial& material = arrays.materials[door->materials.first];
    // The material's start index has the same base as the mesh's index range, so it is not counted
    // from the mesh.
    EXPECT_EQ(material.startIndex, door->indices.first);
    EXPECT_EQ(material.triangleCount, 2u);
    ASSERT_EQ(material.stageAddresses.Size(), 1u);
    EXPECT_EQ(arrays.stageAddresses[material.stageAddresses.first].addressU, kSceneAddressClamp);
    EXPECT_EQ(arrays.stageAddresses[material.stageAddresses.first].addressV, 0u);
    // Two steps lead to the text: the material's range picks an entry of textureNames, and that
    // entry is itself a reference that GetName resolves.
    EXPECT_STREQ(m_scene.GetName(arrays.textureNames[material.textures.first]), "door");

    // A copy of the door's vertices only.
    std::unique_ptr<cDirectXVertexBuffer> copy = door->CloneVertices(false);
    ASSERT_NE(copy, nullptr);
    // Only the door's range is copied, so its vertex 4 becomes vertex 0 of the copy and the lock
    // below starts at 0.
    EXPECT_EQ(copy->GetCount(), 4u);
    EXPECT_EQ(copy->GetFvf(), door->GetVertexBuffer()->GetFvf());
    const void* copied = copy->Lock(0, 4, eBufferLockKind::ReadOnly);
    ASSERT_NE(copied, nullptr);
    // Comparing raw bytes works because sQuadVertex is five floats with no padding between them.
    EXPECT_EQ(std::memcmp(copied, expected.data(), 4 * sizeof(sQuadVertex)), 0);
    copy->Unlock();

    // The declared mesh: colour (kept as four bytes) between position and
    // texture sets; key times and a clip.
    const cSceneMesh* marker = m_scene.FindMesh("marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetVertexBuffer()->GetFvf(), FVF_DECLARATION);
    // 12 bytes of position, 4 of colour and two texture sets of 8 each: 32.
    EXPECT_EQ(marker->GetVertexBuffer()->GetStride(), 32u);
    const auto* bytes = static_cast<const uint8_t*>(marker->LockVertices(eBufferLockKind::ReadOnly));
    ASSERT_NE(bytes, nullptr);
    uint32_t colour = 0;
    // Skips one whole vertex of 32 bytes and the 12 bytes of position, which lands on the second
    // vertex's colour.
    std::memcpy(&colour, bytes + 32 + 12, 4);
    EXPECT_EQ(colour, 0x80FFFFFFu);
    marker->UnlockVertices();
    EXPECT_EQ(SceneSlice(arrays.keyTimes, marker->keyTimes).size(), 3u);
    ASSERT_EQ(marker->clips.Size(), 1u);
    const sSceneMeshClip& clip = arrays.clips[marker->clips.first];
    EXPECT_STREQ(m_scene.GetName(clip.name), "open");
    EXPECT_EQ(clip.flags, kSceneClipLoop);
    EXPECT_EQ(clip.length, 2.0f);
    const cSceneMaterial& markerMaterial = arrays.materials[marker->materials.first];
    ASSERT_EQ(markerMaterial.textures.Size(), 2u);
    EXPECT_EQ(markerMaterial.stageAddresses.Size(), 1u);  // the second stage keeps its default

    // Hit shapes and the object animation, by name; names are exact.
    const cSceneHitShape* doorShape = m_scene.FindHitShape("door");
    ASSERT_NE(doorShape, nullptr);
    EXPECT_FALSE(doorShape->IsOutline());
    EXPECT_EQ(doorShape->positions.Size(), 4u);
    EXPECT_EQ(SceneSlice(arrays.hitIndices, doorShape->indices).size(), 6u);
    EXPECT_EQ(doorShape->boxMax, cVector3(36, 32, 5));
    const cSceneHitShape* key = m_scene.FindHitShape("key");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->IsOutline());
    EXPECT_TRUE(key->indices.IsEmpty());
    const cSceneObjectAnimation* motion = m_scene.FindObjectAnimation("door");
    ASSERT_NE(motion, nullptr);
    // Entry 1 of each slice belongs to the same second key: at time 2 the door has moved by 5 in
    // x, doubled its scale and faded to a w of 0.
    EXPECT_EQ(SceneSlice(arrays.keyTimes, motion->keyTimes)[1], 2.0f);
    EXPECT_EQ(SceneSlice(arrays.float3s, motion->positions)[1], cVector3(5, 0, 0));
    EXPECT_EQ(SceneSlice(arrays.float3s, motion->scales)[1], cVector3(2, 2, 2));
    EXPECT_EQ(SceneSlice(arrays.float4s, motion->colours)[1].w, 0.0f);
    // An address cannot come from the file, so loading sets this pointer. It holds only as long as
    // the scene object stays where it is.
    EXPECT_EQ(motion->scene, &m_scene);
    EXPECT_EQ(m_scene.FindMesh("Door"), nullptr);
    EXPECT_EQ(m_scene.FindHitShape("wall"), nullptr);
    EXPECT_EQ(m_scene.FindObjectAnimation("wall"), nullptr);
}

// An empty description yields the header alone. Lookups must then return null rather than touch
// the empty arrays.
TEST_F(SceneDataTest, AFileWithoutRecordsFindsNothing) {
    const std::vector<uint8_t> bytes = BuildScene("");
    EXPECT_EQ(bytes.size(), kGSceneHeaderSize);
    ASSERT_TRUE(m_scene.Load(bytes, "empty"));
    EXPECT_EQ(m_scene.FindMesh("dummy"), nullptr);
    EXPECT_EQ(m_scene.FindHitShape("dummy"), nullptr);
    EXPECT_EQ(m_scene.FindObjectAnimation("dummy"), nullptr);
    EXPECT_EQ(m_scene.GetVertexBufferCount(), 0u);
}

TEST_F(SceneDataTest, ALaterRecordOfANameWins) {
    ASSERT_TRUE(m_scene.Load(BuildScene(R"(
texture t 2 2
quad a texture=t at=0,0,0
quad a texture=t at=10,0,0
hitshape a triangles
  point 0 0 0
  point 1 0 0
  point 0 1 0
end
hitshape a outline
  point 0 0 0
  point 1 0 0
  point 0 1 0
end
animation a
  key 0 position=1,1,1
end
animation a
  key 0 position=2,2,2
end
)"),
                             "twice"));
    const cSceneMesh* mesh = m_scene.FindMesh("a");
    ASSERT_NE(mesh, nullptr);
    // Both quads are stored; only the lookup prefers the later one. The first takes vertices 0 to
    // 3, so a start of 4 identifies the second, as does the box minimum of 10.
    EXPECT_EQ(mesh->vertices.first, 4u);
    EXPECT_EQ(mesh->boxMin.x, 10.0f);
    // The hit shape of the same name as the mesh is a lookup of its own.
    ASSERT_NE(m_scene.FindHitShape("a"), nullptr);
    // The first shape is a triangle list and the second an outline, so the kind tells which one
    // was found.
    EXPECT_TRUE(m_scene.FindHitShape("a")->IsOutline());
    const cSceneObjectAnimation* animation = m_scene.FindObjectAnimation("a");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(SceneSlice(m_scene.GetArrays().float3s, animation->positions)[0], cVector3(2, 2, 2));
}

TEST_F(SceneDataTest, ABufferOfNoVerticesTakesNoBytes) {
    const std::vector<uint8_t> bytes = BuildScene(R"(
mesh nothing format=xyz|diffuse
end
quad q texture=t at=1,2,3 size=4,5
)");
    const sSceneFile file = ParseScene(bytes);
    // The two meshes differ in vertex format, so each gets a buffer of its own, and the empty one
    // comes first.
    ASSERT_EQ(file.vertexBuffers.size(), 2u);
    EXPECT_EQ(file.vertexBuffers[0].vertexCount, 0u);
    // The quad's vertices start right behind the buffer arrays.
    const size_t dataStart = bytes.size() - 4 * 20 - 6 * 2;
    // The start is counted back from the end of the file: 4 vertices of 20 bytes and 6 indices of
    // 2 bytes make the last 92 bytes.
    float firstX = 0;
    std::memcpy(&firstX, bytes.data() + dataStart, 4);
    EXPECT_EQ(firstX, 1.0f);

    ASSERT_TRUE(m_scene.Load(bytes, "nothing"));
    EXPECT_EQ(m_scene.GetVertexBuffer(0)->GetCount(), 0u);
    // The mesh itself is found, but locking no vertices gives null, so callers must check the
    // pointer even on a loaded scene.
    EXPECT_EQ(m_scene.FindMesh("nothing")->LockVertices(eBufferLockKind::ReadOnly), nullptr);
    // Position 1,2,3 and size 4,5 span x from 1 to 5 and y from 2 to 7. The first corner is the
    // top left, so it has the larger y and texture v 0.
    const std::vector<sQuadVertex> expected = {
        {1, 7, 3, 0, 0}, {5, 7, 3, 1, 0}, {5, 2, 3, 1, 1}, {1, 2, 3, 0, 1}};
    EXPECT_EQ(ReadQuadVertices(*m_scene.FindMesh("q")), expected);
}

TEST_F(SceneDataTest, EmptyTrailingArraysPutTheBufferAreaBehindTheLastFullOne) {
    std::vector<uint8_t> bytes = BuildScene(kRoomScene);
    const sSceneFile file = ParseScene(bytes);
    // Arrays 14 to 22 are empty: the buffer area follows the clips.
    size_t arrayBytes = 0;
    // Sums the sizes of the arrays as they lie one behind another. Array offsets count from the
    // end of the header, so this sum is also where the buffer area starts.
    for (uint32_t i = 0; i < kGSceneArrayCount; ++i)
        arrayBytes += file.arrays.Count(i) * GetSceneArrayElementSize(i);
    EXPECT_EQ(file.header.arrays[GSCENE_CLIPS].offset + 20 * file.arrays.clips.size(), arrayBytes);
    for (uint32_t i = GSCENE_CLIPS + 1; i < kGSceneArrayCount; ++i)
        EXPECT_EQ(file.arrays.Count(i), 0u);
    // Offsets of the buffer arrays count from the start of the buffer area, so the first one is 0.
    EXPECT_EQ(file.header.buffers[GSCENE_VERTEX_BUFFERS].offset, 0u);

    // The offset of an empty array is never used.
    for (uint32_t i = GSCENE_CLIPS + 1; i < kGSceneArrayCount; ++i)
        std::memset(bytes.data() + 4 + 8 * i, 0xEE, 4);
    // The header holds a 4-byte tag, then an offset and a count for each array, so array 14 has
    // its offset at byte 4 + 8 * 14 = 116. Only offsets were overwritten; the counts stay 0, and
    // the load must go by those.
    ASSERT_TRUE(m_scene.Load(bytes, "room"));
    EXPECT_NE(m_scene.FindMesh("door"), nullptr);
}

// A declaration needs at least one real element besides its end marker to count. With less, the
// buffer's layout comes from the vertex format code in its record.
TEST_F(SceneDataTest, ADeclarationOfFewerThanTwoElementsLeavesTheCode) {
    struct Case {
        const char* what;
        bool oneElement;
    };
    const Case kCases[] = {{"empty declaration range", false}, {"end marker only", true}};
    for (const Case& c : kCases) {
        sSceneFile file = ParseScene(BuildScene(kRoomScene));
        sSceneVertexBufferRecord& record = file.vertexBuffers[1];  // the marker's
        ASSERT_EQ(record.fvf, FVF_DECLARATION);
        // This code describes the same 32 bytes as the declaration it replaces, so the vertex data
        // in the file still fits.
        record.fvf = FVF_XYZ | FVF_DIFFUSE | FVF_TEX2;
        const uint32_t end = record.declaration.end;
        // Only the range changes; the elements stay in the file. The range from end - 1 to end
        // covers just the closing marker, and 0 to 0 covers nothing.
        record.declaration = c.oneElement ? sSceneRange{end - 1, end} : sSceneRange{0, 0};
        ASSERT_TRUE(m_scene.Load(SceneFileToBytes(file), "code")) << c.what;
        const cDirectXVertexBuffer* buffer = m_scene.FindMesh("marker")->GetVertexBuffer();
        EXPECT_EQ(buffer->GetFvf(), FVF_XYZ | FVF_DIFFUSE | FVF_TEX2) << c.what;
        EXPECT_EQ(buffer->GetStride(), 32u) << c.what;
        // Texture sets are selected from 1, so set 2 lies behind position, colour and set 1: 12 +
        // 4 + 8 = 24.
        EXPECT_EQ(GetVertexElementOffset(*buffer, SelectTextureSet(2)), 24u) << c.what;
    }
}

TEST_F(SceneDataTest, ElementOffsetsFollowTheDeclarationOrTheCode) {
    const sVertexElement declared[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                       {0, 12, DECLTYPE_D3DCOLOR, 0, DECLUSAGE_COLOR, 0},
                                       {0, 16, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
                                       {0, 24, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 1},
                                       kVertexElementEnd};
    // The count of 5 includes the end marker. The four real elements add up to 12 + 4 + 8 + 8 = 32
    // bytes.
    cDirectXVertexBuffer declaration(FVF_DECLARATION, declared, 5);
    // Without a declaration the code alone gives the layout: 12 + 12 + 4 + 8 + 8 = 44 bytes.
    cDirectXVertexBuffer full(FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX2, nullptr, 0);
    cDirectXVertexBuffer quad(FVF_XYZ | FVF_TEX1, nullptr, 0);
    // With no position the normal moves to offset 0, and asking for the position gives the vertex
    // size, 12 + 8 = 20.
    cDirectXVertexBuffer normalOnly(FVF_NORMAL | FVF_TEX1, nullptr, 0);
    struct Case {
        const cDirectXVertexBuffer& buffer;
        uint32_t selector;
        uint32_t offset;
    };
    // An element that is not there yields the vertex size, not an error, so a caller can detect it
    // by comparing the offset with the stride.
    const Case kCases[] = {
        // Declaration: sizes summed in order; the colour counts four bytes.
        {declaration, kSelectPosition, 0},
        {declaration, SelectTextureSet(1), 16},
        {declaration, SelectTextureSet(2), 24},
        {declaration, SelectTextureSet(3), 32},  // no match: the vertex size
        {declaration, kSelectNormal, 32},
        {declaration, kSelectDiffuse, 32},  // the colour selector matches nothing
        // Code: position, normal, colour, sets.
        {full, kSelectPosition, 0},
        {full, kSelectNormal, 12},
        {full, kSelectDiffuse, 24},
        {full, SelectTextureSet(1), 28},
        {full, SelectTextureSet(2), 36},
        {full, SelectTextureSet(5), 44},  // past the sets: after all of them
        {quad, kSelectNormal, 20},        // absent: the vertex size
        {quad, kSelectDiffuse, 20},
        {quad, SelectTextureSet(1), 12},
        {normalOnly, kSelectPosition, 20},
        {normalOnly, kSelectNormal, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(GetVertexElementOffset(c.buffer, c.selector), c.offset)
            << "fvf 0x" << std::hex << c.buffer.GetFvf() << " selector 0x" << c.selector;
}

TEST(SceneDataWithoutDeviceTest, LoadsRecordsWhileBuffersStayEmpty) {
    // Without a graphics device no buffer can be locked: the load goes on,
    // every buffer keeps its count and no contents.
    cSceneData scene;
    cLogCapture log;
    ASSERT_TRUE(scene.Load(BuildScene(kRoomScene), "room"));
    EXPECT_EQ(log.ErrorCount(), 0);
    const cSceneMesh* door = scene.FindMesh("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->LockVertices(eBufferLockKind::ReadOnly), nullptr);
    // The count comes from the file's record, so it reads 3 although the buffer has no contents to
    // lock.
    EXPECT_EQ(scene.GetVertexBuffer(1)->GetCount(), 3u);
    const cSceneHitShape* shape = scene.FindHitShape("door");
    ASSERT_NE(shape, nullptr);
    // Hit shape points live in the scene's plain arrays rather than in device buffers, so they are
    // complete here.
    EXPECT_EQ(SceneSlice(scene.GetArrays().float3s, shape->positions)[2], cVector3(36, 32, 5));
    // No fixture tears the services down in this test, so it destroys the singletons itself before
    // the next test starts.
    SingletoneBase::DestroyAll();
}

}  // namespace
