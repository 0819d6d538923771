// Converting gscene files for the other byte order: unchanged without the
// byte-swap flag, every 2- and 4-byte field reversed with it (stored runtime
// slots, reserved hit-shape bytes, names and packed colours kept), and back
// again the second time.

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/model/SceneConvert.h"
#include "engine/model/SceneData.h"
#include "tests/engine/model/GSceneTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

class cSwapScope {
public:
    explicit cSwapScope(bool swap) { SetByteSwap(swap); }
    ~cSwapScope() { SetByteSwap(false); }
};

// The converter's output, empty when it refuses.
std::vector<uint8_t> Convert(const std::vector<uint8_t>& bytes, bool swap) {
    cSwapScope scope(swap);
    cMemoryStream input, output;
    input.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    input.Seek(0, eSeekOrigin::Start);
    if (!ConvertSceneFile(input, output, "test"))
        return {};
    return std::vector<uint8_t>(output.GetData(), output.GetData() + output.GetSize());
}

// The room with the words a converter must keep or reverse made visible:
// tag and reserved words, stored slots, the reserved bytes of a hit shape
// and the offset of an empty array.
std::vector<uint8_t> MarkedRoom() {
    sSceneFile file = ParseScene(BuildScene(kRoomScene));
    file.header.tag = 0x11223344;
    file.header.reserved0 = 0x55667788;
    file.header.reserved1 = 0x99AABBCC;
    file.header.arrays[GSCENE_INFLUENCES].offset = 0x0BADF00D;
    for (cSceneMesh& mesh : file.arrays.meshes)
        mesh.storedSlot = 0x04030201;
    file.arrays.hitShapes[0].reserved = 0x0D0C0B0A;
    return SceneFileToBytes(file);
}

std::vector<std::vector<uint8_t>> Files() {
    return {MarkedRoom(), BuildScene(kRoomScene), BuildScene(""),
            BuildScene("mesh nothing format=xyz\nend\nquad q texture=t at=0,0,0 size=1,1")};
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

bool Reversed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t at, size_t size) {
    return std::equal(a.begin() + at, a.begin() + at + size,
                      std::make_reverse_iterator(b.begin() + at + size));
}

bool Same(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t at, size_t size) {
    return std::equal(a.begin() + at, a.begin() + at + size, b.begin() + at);
}

TEST(SceneConvertTest, WithoutTheFlagTheCopyIsIdentical) {
    for (const std::vector<uint8_t>& bytes : Files())
        EXPECT_EQ(Convert(bytes, false), bytes);
}

TEST(SceneConvertTest, ConvertingTwiceWithTheFlagGivesTheInput) {
    for (const std::vector<uint8_t>& bytes : Files()) {
        const std::vector<uint8_t> once = Convert(bytes, true);
        ASSERT_EQ(once.size(), bytes.size());
        if (bytes.size() > kGSceneHeaderSize) {  // the empty file is all zeros
            EXPECT_NE(once, bytes);
        }
        EXPECT_EQ(Convert(once, true), bytes);
        // A converted file read without the flag stays as it is too.
        EXPECT_EQ(Convert(once, false), once);
    }
}

TEST(SceneConvertTest, WithTheFlagFieldsAreReversedAndKeptBytesStay) {
    const std::vector<uint8_t> in = MarkedRoom();
    const std::vector<uint8_t> out = Convert(in, true);
    ASSERT_EQ(out.size(), in.size());
    const sSceneFile file = ParseScene(in);
    const cSceneHeader& h = file.header;
    auto array = [&](uint32_t index) { return kGSceneHeaderSize + h.arrays[index].offset; };

    EXPECT_TRUE(Reversed(in, out, 0, 4));                          // tag
    EXPECT_TRUE(Reversed(in, out, 4 + 8 * GSCENE_MESHES + 4, 4));  // a count
    EXPECT_TRUE(Reversed(in, out, 4 + 8 * GSCENE_INFLUENCES, 4));  // an unused offset
    EXPECT_TRUE(Reversed(in, out, 212, 4));
    EXPECT_TRUE(Same(in, out, array(GSCENE_NAMES), file.arrays.names.size()));
    const size_t door = array(GSCENE_MESHES) + 88;
    EXPECT_TRUE(Same(in, out, door, 4));           // stored slot
    EXPECT_TRUE(Reversed(in, out, door + 4, 4));   // name index
    EXPECT_TRUE(Reversed(in, out, door + 12, 4));  // box minimum y
    const size_t shape = array(GSCENE_HIT_SHAPES);
    EXPECT_TRUE(Same(in, out, shape + 4, 4));       // reserved bytes
    EXPECT_TRUE(Reversed(in, out, shape + 12, 4));  // kind
    EXPECT_TRUE(Reversed(in, out, array(GSCENE_HIT_INDICES) + 2, 2));

    size_t buffers = kGSceneHeaderSize;
    for (uint32_t i = 0; i < kGSceneArrayCount; ++i)
        buffers += file.arrays.Count(i) * GetSceneArrayElementSize(i);
    EXPECT_TRUE(Reversed(in, out, buffers, 4));  // vertex format code
    const size_t declaration = buffers + h.buffers[GSCENE_DECLARATION].offset;
    EXPECT_TRUE(Reversed(in, out, declaration + 8 + 2, 2));  // element offset
    EXPECT_TRUE(Same(in, out, declaration + 8 + 4, 4));      // type, method, usage, index
    // Vertex data: the wall's first y (32) is reversed; the marker's packed
    // colour is not, its position and texture sets are.
    size_t data = buffers;
    for (uint32_t j = 0; j < kGSceneBufferArrayCount; ++j)
        data += h.buffers[j].count * GetSceneBufferElementSize(j);
    EXPECT_TRUE(Reversed(in, out, data + 4, 4));
    const size_t marker = data + file.vertexData[0].size();
    EXPECT_EQ(U32At(in, marker + 12), 0xFF112233u);
    EXPECT_TRUE(Same(in, out, marker + 12, 4));
    EXPECT_TRUE(Reversed(in, out, marker + 32 + 0, 4));
    EXPECT_TRUE(Reversed(in, out, marker + 32 + 16, 4));
    const size_t indices = marker + file.vertexData[1].size();
    EXPECT_TRUE(Reversed(in, out, indices + 2, 2));
}

TEST(SceneConvertTest, ADamagedFileIsRefusedAndNothingWritten) {
    const std::vector<uint8_t> bytes = BuildScene(kRoomScene);
    for (bool swap : {false, true}) {
        for (size_t length : {size_t(0), size_t(100), bytes.size() / 2, bytes.size() - 1}) {
            cSwapScope scope(swap);
            cMemoryStream input, output;
            input.Write(bytes.data(), static_cast<uint32_t>(length));
            input.Seek(0, eSeekOrigin::Start);
            cLogCapture log;
            EXPECT_FALSE(ConvertSceneFile(input, output, "test")) << length;
            EXPECT_EQ(log.ErrorCount(), 1) << length;
            EXPECT_EQ(output.GetSize(), 0u) << length;
        }
    }
}

TEST(SceneConvertTest, TheLoaderRefusesAConvertedFile) {
    // Readers never reorder: a file made for the other byte order is damage.
    cSceneData scene;
    cLogCapture log;
    EXPECT_FALSE(scene.Load(Convert(BuildScene(kRoomScene), true), "converted"));
    EXPECT_EQ(log.ErrorCount(), 1);
}

}  // namespace
