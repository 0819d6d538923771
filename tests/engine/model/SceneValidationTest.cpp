// Damaged gscene files: every count, range and index is checked against the
// file and against what the consumers index with it. A damaged file is
// refused with one logged error and leaves no scene data.

#include "engine/model/SceneData.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/model/GSceneTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Meshes of the room scene by position in array 3.
constexpr size_t kWall = 0, kDoor = 1, kMarker = 2;

// The room with animations on top: the door quad morphs its positions over
// the marker's three key times, and the marker is skinned by a two-bone
// skeleton with one palette entry.
sSceneFile AnimatedRoom() {
    sSceneFile file = ParseScene(BuildScene(kRoomScene));
    sSceneArrays& a = file.arrays;
    cSceneMesh& door = a.meshes[kDoor];
    cSceneMesh& marker = a.meshes[kMarker];

    // The range is shared, not copied, so the door gets exactly the marker's three key times, and
    // its morph channel below has to supply three keys to match.
    door.keyTimes = marker.keyTimes;
    door.animationKind = GSCENE_ANIMATION_MORPH;
    door.animationIndex = 0;
    // New values go behind those already in the array, so the ranges parsed from the room stay
    // valid and the new ones count from here.
    const uint32_t values = static_cast<uint32_t>(a.float3s.size());
    for (int i = 0; i < 6; ++i)
        a.float3s.push_back(cVector3(float(i), 0, 0));
    // One range of values per key, each with four values for the door's four vertices. The windows
    // slide by one, so six values serve three keys: 0 to 3, 1 to 4 and 2 to 5, counted from the
    // first new value.
    a.morphKeys = {{values, values + 4}, {values + 1, values + 5}, {values + 2, values + 6}};
    // Kind 0 is the position channel; its keys are the half-open range 0 to 3 of the morph keys.
    a.morphChannels = {{0, {0, 3}}};
    a.morphAnimations = {{0, 1}};

    marker.animationKind = GSCENE_ANIMATION_SKINNED;
    marker.animationIndex = 0;
    const uint32_t rotations = static_cast<uint32_t>(a.float4s.size());
    for (int i = 0; i < 3; ++i)
        a.float4s.push_back(sVector4(0, 0, 0, 1));
    // Bone 7 has rotation keys and leaves its other channels empty, which is allowed. Three
    // rotations match the marker's three key times; one fewer is refused as a damaged track in the
    // table of cases below.
    a.boneTracks = {{7, {}, {rotations, rotations + 3}, {}}};
    cSceneBone root;
    root.boneId = 7;
    // A half-open range into the bone array: the root's one child is the bone at position 1.
    root.children = {1, 2};
    cSceneBone child;
    child.boneId = 8;
    child.paletteIndex = 5;  // drives no palette entry: allowed
    // An empty range that starts at the end of the two bones, so the child is a leaf and the range
    // still lies inside the array.
    child.children = {2, 2};
    a.bones = {root, child};
    // Vertex and weight. The marker has three vertices, so vertex 2 is the last one that may be
    // moved.
    a.influences = {{0, 1.0f}, {2, 0.5f}};
    cSceneSkinBone skinBone;
    skinBone.name = 0;
    skinBone.influences = {0, 2};
    a.skinBones = {skinBone};
    a.skins = {{{0, 0}, {0, 1}, {0, 1}, {0, 1}}};
    // Comes last, once the arrays have their final sizes.
    LayOutSceneFile(file);
    return file;
}

// Where the buffer area starts in the bytes of a packed file.
size_t BufferAreaStart(const sSceneFile& file) {
    // The arrays lie end to end behind the header, so the sum of count times element size gives
    // the start with no padding to add.
    size_t bytes = kGSceneHeaderSize;
    for (uint32_t i = 0; i < kGSceneArrayCount; ++i)
        bytes += file.arrays.Count(i) * GetSceneArrayElementSize(i);
    return bytes;
}

// Overwrites four bytes in the machine's own byte order. There is no bounds check, so the caller
// must keep at + 4 within the bytes; the copy also works at offsets that are not aligned.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

class SceneValidationTest : public cRecordingDeviceTest {
protected:
    // Loads the bytes expecting a refusal with one error that names the
    // scene and mentions `what`.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& what, const std::string& label) {
        cSceneData scene;
        cLogCapture log;
        // The name passed here holds the quoted word that the search below looks for, so an error
        // that leaves out the scene's name fails the test.
        EXPECT_FALSE(scene.Load(bytes, "gscene \"room\"")) << label;
        EXPECT_EQ(log.ErrorCount(), 1) << label;
        bool named = false;
        // The name and the expected text must stand on the same line; two lines with one each do
        // not count.
        for (const std::string& line : log.Lines())
            named =
                named || (line.find("\"room\"") != std::string::npos && line.find(what) != std::string::npos);
        EXPECT_TRUE(named) << label << ": no error mentions \"" << what << "\"";
        // Looks for leftovers in three places: the arrays, the vertex buffers and the lookup by
        // name. The door is a mesh of the undamaged room, so finding it would mean that a refused
        // load had kept its data.
        EXPECT_TRUE(scene.GetArrays().meshes.empty()) << label;
        EXPECT_EQ(scene.GetVertexBufferCount(), 0u) << label;
        EXPECT_EQ(scene.FindMesh("door"), nullptr) << label;
    }
};

// The baseline for the tests below: if the room itself were refused, their refusals would prove
// nothing about the damage. It also shows that a palette index without an entry and empty ranges
// are accepted.
TEST_F(SceneValidationTest, TheAnimatedRoomIsWellFormed) {
    cSceneData scene;
    cLogCapture log;
    // An assertion, so that the mesh lookup below is not dereferenced after a failed load.
    ASSERT_TRUE(scene.Load(SceneFileToBytes(AnimatedRoom()), "room"));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(scene.FindMesh("marker")->animationKind, GSCENE_ANIMATION_SKINNED);
}

// Each case damages the parsed records and writes them out again, so the file's tables stay
// consistent and the loader has to find the bad value itself. The expected text shows which check
// refused the file, not merely that one did.
TEST_F(SceneValidationTest, OutOfRangeFieldsAreRefused) {
    struct Case {
        const char* label;
        std::function<void(sSceneFile&)> damage;
        const char* what;
    };
    const Case kCases[] = {
        {"range ending before it starts",
         [](sSceneFile& f) {
             // The end lies before the start; taken as an unsigned size, 0 - 1 would be enormous
             // instead of negative.
             f.arrays.meshes[kDoor].materials = {1, 0};
         },
         "material range"},
        {"mesh vertices past their buffer", [](sSceneFile& f) { f.arrays.meshes[kDoor].vertices.end = 9; },
         "vertex range"},
        {"mesh vertex buffer", [](sSceneFile& f) { f.arrays.meshes[kWall].vertexBuffer = 5; },
         "vertex buffer 5"},
        {"mesh index buffer", [](sSceneFile& f) { f.arrays.meshes[kWall].indexBuffer = 1; },
         "index buffer 1"},
        {"mesh indices past their buffer", [](sSceneFile& f) { f.arrays.meshes[kMarker].indices.end = 100; },
         "index range"},
        {"index past the mesh's vertices", [](sSceneFile& f) { f.indexData[0][6] = 4; }, "is vertex 4 of 4"},
        {"material past the mesh's indices",
         [](sSceneFile& f) { f.arrays.materials[f.arrays.meshes[kDoor].materials.first].triangleCount = 3; },
         "material"},
        {"material texture range", [](sSceneFile& f) { f.arrays.materials[0].textures.end = 99; },
         "texture range"},
        {"material stage address range",
         [](sSceneFile& f) {
             f.arrays.materials[0].stageAddresses = {0, 9};
         },
         "stage address range"},
        {"mesh name index", [](sSceneFile& f) { f.arrays.meshes[kDoor].name = 99; }, "name index 99"},
        {"name offset past the pool", [](sSceneFile& f) { f.arrays.nameOffsets[0] = 10000; }, "string pool"},
        {"name without its end", [](sSceneFile& f) { f.arrays.names.back() = 'x'; }, "NUL"},
        {"texture entry name", [](sSceneFile& f) { f.arrays.textureNames[0] = 99; }, "texture entry"},
        {"clip name", [](sSceneFile& f) { f.arrays.clips[0].name = 99; }, "clip 0"},
        {"hit shape positions", [](sSceneFile& f) { f.arrays.hitShapes[0].positions.end = 999; },
         "position range"},
        {"hit shape indices", [](sSceneFile& f) { f.arrays.hitShapes[0].indices.end = 99; }, "index range"},
        {"hit shape index value", [](sSceneFile& f) { f.arrays.hitIndices[0] = 4; }, "is position 4 of 4"},
        {"outline of two corners",
         [](sSceneFile& f) {
             // The range still lies inside the position array, so what remains to refuse it is the
             // rule that an outline needs at least three corners.
             f.arrays.hitShapes[1].positions.end = f.arrays.hitShapes[1].positions.first + 2;
         },
         "outline"},
        {"object animation keys", [](sSceneFile& f) { f.arrays.objectAnimations[0].positions.end -= 1; },
         "position keys"},
        {"object animation key times", [](sSceneFile& f) { f.arrays.objectAnimations[0].keyTimes.end = 99; },
         "key time range"},
        {"code beside a declaration", [](sSceneFile& f) { f.vertexBuffers[1].fvf = 0x242; },
         "beside a declaration"},
        {"code bits of no gscene", [](sSceneFile& f) { f.vertexBuffers[0].fvf |= FVF_SPECULAR; },
         "not usable"},
        {"declaration offsets with a gap", [](sSceneFile& f) { f.declaration[1].offset = 16; }, "not usable"},
        {"declaration without end marker",
         [](sSceneFile& f) { f.declaration[f.vertexBuffers[1].declaration.end - 1] = {0, 0, 3, 0, 7, 0}; },
         "end marker"},
        {"influence past the mesh's vertices", [](sSceneFile& f) { f.arrays.influences[1].vertex = 3; },
         "moves vertex 3"},
        {"skin bone influences", [](sSceneFile& f) { f.arrays.skinBones[0].influences.end = 3; },
         "influence range"},
        {"skin's skin bones", [](sSceneFile& f) { f.arrays.skins[0].skinBones.end = 2; }, "skin bone range"},
        {"skin's bone tracks", [](sSceneFile& f) { f.arrays.skins[0].boneTracks.end = 2; },
         "bone track range"},
        {"bone children", [](sSceneFile& f) { f.arrays.bones[0].children.end = 9; }, "child range"},
        {"bone cycle",
         [](sSceneFile& f) {
             // Makes the root a child of its own child: 0 leads to 1 and 1 back to 0. Both ranges
             // are in bounds, so the loop shows up only when the tree is walked.
             f.arrays.bones[1].children = {0, 1};
         },
         "reached twice"},
        {"bone track keys", [](sSceneFile& f) { f.arrays.boneTracks[0].rotationKeys.end -= 1; },
         "bone track 0"},
        {"skin index", [](sSceneFile& f) { f.arrays.meshes[kMarker].animationIndex = 4; }, "skin 4"},
        {"morph animation index", [](sSceneFile& f) { f.arrays.meshes[kDoor].animationIndex = 5; },
         "morph animation 5"},
        {"morph channel keys", [](sSceneFile& f) { f.arrays.morphChannels[0].keys.end = 2; }, "2 keys for 3"},
        {"morph values past the vertices",
         [](sSceneFile& f) {
             // The three keys get the same five values, so they agree in size and stay within the
             // six values added for the door. What is left to refuse is five values against four
             // vertices.
             const uint32_t first = f.arrays.morphKeys[0].first;
             for (sSceneRange& key : f.arrays.morphKeys)
                 key = {first, first + 5};
         },
         "5 values for 4 vertices"},
        {"morph values of different sizes", [](sSceneFile& f) { f.arrays.morphKeys[1].end -= 1; },
         "morph key 1"},
        {"morph of an element the vertices lack", [](sSceneFile& f) { f.arrays.morphChannels[0].kind = 1; },
         "lack"},
        {"morph channel kind", [](sSceneFile& f) { f.arrays.morphChannels[0].kind = 11; }, "unknown kind"},
        {"morph key values", [](sSceneFile& f) { f.arrays.morphKeys[0].end = 9999; }, "value range"},
        {"frames per row",
         [](sSceneFile& f) {
             // Four frames with none per row: finding a frame's row would divide by zero.
             f.arrays.frameAnimations = {{0.5f, 0.5f, 4, 0}};
         },
         "frames per row"},
        {"sheet without frames",
         [](sSceneFile& f) {
             f.arrays.frameAnimations = {{0.5f, 0.5f, 0, 4}};
             // Makes the wall play frames, so that a mesh uses the sheet whose frame count is 0.
             f.arrays.meshes[kWall].animationKind = GSCENE_ANIMATION_FRAMES;
         },
         "without frames"},
        {"clip of negative length", [](sSceneFile& f) { f.arrays.clips[0].length = -1.0f; }, "not playable"},
        {"clip end not a number", [](sSceneFile& f) { f.arrays.clips[0].end = NAN; }, "not playable"},
        {"key times going back",
         [](sSceneFile& f) { f.arrays.keyTimes[f.arrays.meshes[kMarker].keyTimes.first + 1] = 2.0f; },
         "key time"},
        {"influence weight not a number", [](sSceneFile& f) { f.arrays.influences[0].weight = NAN; },
         "weight nan"},
    };
    for (const Case& c : kCases) {
        // Built anew for each case, so one case's damage cannot reach the next.
        sSceneFile file = AnimatedRoom();
        c.damage(file);
        const std::vector<uint8_t> bytes = SceneFileToBytes(file);
        // The writer returns no bytes for content that does not fit its buffer data. An empty file
        // would be refused too, but for the wrong reason, so this stops the test first.
        ASSERT_FALSE(bytes.empty()) << c.label;
        ExpectRefused(bytes, c.what, c.label);
    }
}

// These values describe the layout of the file itself, so the damage is patched into finished
// bytes instead of into the records before writing.
TEST_F(SceneValidationTest, TablesAndCountsPastTheFileAreRefused) {
    const sSceneFile file = AnimatedRoom();
    const std::vector<uint8_t> good = SceneFileToBytes(file);
    const size_t buffers = BufferAreaStart(file);
    struct Case {
        const char* label;
        size_t at;
        uint32_t value;
        const char* what;
    };
    // A table entry is eight bytes, the offset and then the count. Array entries start at byte 4,
    // so the count of array 3 is at 4 + 8 * 3 + 4 = 32. Buffer entries start at byte 188. In the
    // buffer area the vertex buffer records of 16 bytes come first, followed by the first index
    // count.
    const Case kCases[] = {
        {"array count", 4 + 8 * GSCENE_MESHES + 4, 1000, "array 3 (meshes) table entry"},
        {"array offset", 4 + 8 * GSCENE_HIT_SHAPES, 0x7FFFFFF0, "array 5 (hit shapes) table entry"},
        {"buffer array count", 188 + 8 * GSCENE_DECLARATION + 4, 0xFFFFFFFF,
         "vertex declaration table entry"},
        // The first vertex-buffer record's count and the first index count.
        {"vertex count", buffers + 12, 100000, "vertex data of vertex buffer 0"},
        {"index count", buffers + 16 * file.vertexBuffers.size(), 100000, "indices of index buffer 0"},
        // The end of the second record's declaration range.
        {"declaration range", buffers + 16 + 8, 99, "declaration range"},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, c.at, c.value);
        ExpectRefused(bytes, c.what, c.label);
    }
    // A declaration element of a type the format does not size.
    std::vector<uint8_t> bytes = good;
    // Offsets of the buffer tables count from the start of the buffer area, not of the file.
    const size_t declaration = buffers + file.header.buffers[GSCENE_DECLARATION].offset;
    // Elements take eight bytes and hold their type in byte 4, so this changes the type of the
    // second element.
    bytes[declaration + 8 + 4] = DECLTYPE_FLOAT1;
    ExpectRefused(bytes, "declaration element 1", "float1 element");
}

TEST_F(SceneValidationTest, EveryTruncationIsRefused) {
    const std::vector<uint8_t> bytes = SceneFileToBytes(AnimatedRoom());
    // Runs from no bytes at all to one byte short of the whole file; the whole file is accepted by
    // the first test.
    for (size_t length = 0; length < bytes.size(); ++length) {
        cSceneData scene;
        cLogCapture log;
        // Assertions stop at the first bad length, where expectations could repeat the same
        // failure for thousands of lengths.
        ASSERT_FALSE(scene.Load(std::span<const uint8_t>(bytes.data(), length), "room")) << length;
        ASSERT_EQ(log.ErrorCount(), 1) << length;
        ASSERT_TRUE(scene.GetArrays().meshes.empty()) << length;
    }
}

}  // namespace
