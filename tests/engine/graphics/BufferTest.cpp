/*
 * Checks how the vertex and index buffers manage count, capacity, format and device binding. Each
 * test drives a buffer through its public calls, then looks at the result by locking it, by asking
 * its device buffer, or by counting the calls the recording backend received. The vertex tests
 * share a small path: Positions makes vertices whose x is a running number, ReadXs reads those
 * numbers back through a read-only lock, and Range gives the sequence to expect. Capacities follow
 * from the growth rule in the first test, so changing that rule changes the numbers in several
 * others.
 */
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"

#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"

#include "tests/support/LogCapture.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Buffers on a device that records instead of drawing: sizes and contents
// are the processor copies the device keeps.
class BufferTest : public cRecordingDeviceTest {};

// Three floats, 12 bytes, the stride of FVF_XYZ. ReadXs steps through the locked memory by this
// size, so it suits only buffers whose whole vertex is a position.
struct sPosition {
    float x, y, z;
};

// Only x differs between vertices, so a lost, moved or overwritten vertex shows up as a wrong
// number. Positions(3, 10) carries x from 3 to 12 and continues Positions(0, 3) without a gap.
std::vector<sPosition> Positions(uint32_t first, uint32_t count) {
    std::vector<sPosition> out;
    for (uint32_t i = 0; i < count; ++i)
        out.push_back({float(first + i), 0.5f, -1.0f});
    return out;
}

// What the buffer holds from 0 to its count, as the device would read it.
std::vector<float> ReadXs(cDirectXVertexBuffer& buffer) {
    std::vector<float> xs;
    // A size of 0 asks for everything from the offset to the count. A null lock, as for an empty
    // buffer, comes back as an empty list and must not be followed by Unlock.
    auto* p = static_cast<const sPosition*>(buffer.Lock(0, 0, eBufferLockKind::ReadOnly));
    if (!p)
        return xs;
    for (uint32_t i = 0; i < buffer.GetCount(); ++i)
        xs.push_back(p[i].x);
    buffer.Unlock();
    return xs;
}

// The floats can be compared exactly, because whole numbers this small have no rounding error.
std::vector<float> Range(uint32_t count) {
    std::vector<float> out;
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(float(i));
    return out;
}

}  // namespace

TEST_F(BufferTest, CountsGrowByATenthPlusTwoAndKeepRoomForSmallIncreases) {
    struct Step {
        uint32_t count;
        uint32_t capacity;
    };
    // A count beyond the capacity gives count + count / 10 + 2 in whole numbers: 100 + 10 + 2 =
    // 112, and 113 + 11 + 2 = 126. Between those, 105 and 112 still fit. Falling to 50 or 0 gives
    // no memory back.
    const Step kSteps[] = {{100, 112}, {105, 112}, {112, 112}, {113, 126}, {50, 126}, {0, 126}};
    cDirectXVertexBuffer vertices(FVF_XYZ, nullptr, 0);
    cDirectXIndexBuffer indices;
    for (const Step& s : kSteps) {
        vertices.SetCount(s.count);
        indices.SetCount(s.count);
        EXPECT_EQ(vertices.GetCapacity(), s.capacity) << s.count;
        EXPECT_EQ(indices.GetCapacity(), s.capacity) << s.count;
        EXPECT_EQ(vertices.GetCount(), s.count);
        EXPECT_EQ(indices.GetCount(), s.count);
    }
    ASSERT_NE(vertices.GetDeviceBuffer(), nullptr);
    EXPECT_EQ(vertices.GetDeviceBuffer()->GetCapacity(), 126u);
}

TEST_F(BufferTest, AssigningIndicesReservesExactlyTheirNumber) {
    std::vector<uint16_t> data(180000, 7);
    cDirectXIndexBuffer indices;
    // By the growth rule this count alone would reserve 180000 + 18000 + 2 = 198002, so the exact
    // capacity expected below has to come from Assign.
    indices.SetCount(180000);
    indices.Assign(data.data(), 180000);
    EXPECT_EQ(indices.GetCapacity(), 180000u);
    EXPECT_EQ(indices.GetCount(), 180000u);
    // The service's own quad indices are made the same way.
    EXPECT_EQ(GetGraphics()->GetQuadIndexBuffer()->GetCapacity(), cGraphics::kQuadIndexCount);
}

TEST_F(BufferTest, AppendingPastTheCapacityKeepsTheEarlierVertices) {
    for (bool dynamic : {false, true}) {
        cDirectXVertexBuffer buffer(FVF_XYZ, nullptr, 0);
        buffer.SetDynamic(dynamic);
        auto first = Positions(0, 3);
        buffer.Assign(first.data(), 3);
        // Vertices assigned get the spare room that assigned indices do not: 3 + 0 + 2 = 5. Ten
        // more make 13, which no longer fits, so the buffer grows to 13 + 1 + 2 = 16.
        ASSERT_EQ(buffer.GetCapacity(), 5u);
        auto more = Positions(3, 10);
        buffer.Append(more.data(), 10);
        EXPECT_EQ(buffer.GetCapacity(), 16u);
        EXPECT_EQ(ReadXs(buffer), Range(13)) << "dynamic " << dynamic;
        // Appending within the capacity keeps them too.
        auto last = Positions(13, 2);
        buffer.Append(last.data(), 2);
        EXPECT_EQ(ReadXs(buffer), Range(15)) << "dynamic " << dynamic;
    }
}

TEST_F(BufferTest, AppendingIndicesPastTheCapacityKeepsTheEarlierOnes) {
    cDirectXIndexBuffer buffer;
    const uint16_t first[3] = {0, 1, 2};
    const uint16_t more[6] = {3, 4, 5, 6, 7, 8};
    // Assign leaves no spare room for indices, so the six that follow force a move to a larger
    // buffer, and the first three must be carried over.
    buffer.Assign(first, 3);
    buffer.Append(more, 6);
    ASSERT_EQ(buffer.GetCount(), 9u);
    const uint16_t* p = buffer.Lock(0, 0, eBufferLockKind::ReadOnly);
    ASSERT_NE(p, nullptr);
    for (uint16_t i = 0; i < 9; ++i)
        EXPECT_EQ(p[i], i);
    buffer.Unlock();
}

TEST_F(BufferTest, IndexCountIsClampedToASmallerReserve) {
    cDirectXIndexBuffer buffer;
    buffer.SetCount(50);
    // Unlike a lower SetCount, Reserve can shrink the buffer, and the count must follow so that it
    // never exceeds the capacity. Index 19 is then the last that can be locked.
    buffer.Reserve(20);
    EXPECT_EQ(buffer.GetCount(), 20u);
    EXPECT_EQ(buffer.GetCapacity(), 20u);
    EXPECT_NE(buffer.Lock(19, 1, eBufferLockKind::Plain), nullptr);
    buffer.Unlock();
    EXPECT_EQ(buffer.Lock(20, 1, eBufferLockKind::Plain), nullptr);
}

TEST_F(BufferTest, LockAtOrBeyondTheCountGivesNullWithoutAMessage) {
    cLogCapture log;
    cDirectXVertexBuffer buffer(FVF_XYZ, nullptr, 0);
    buffer.SetCount(10);  // capacity 13
    EXPECT_EQ(buffer.Lock(10, 0, eBufferLockKind::Plain), nullptr);
    // Element 12 lies inside the capacity of 13 but past the count of 10: the count is the limit,
    // not the memory behind it.
    EXPECT_EQ(buffer.Lock(12, 1, eBufferLockKind::Plain), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // A lock running past the count is cut to it.
    EXPECT_NE(buffer.Lock(8, 100, eBufferLockKind::Plain), nullptr);
    buffer.Unlock();
}

TEST_F(BufferTest, DeclarationStrideCountsEveryElementType) {
    struct Case {
        std::vector<sVertexElement> elements;
        uint32_t stride;
    };
    // The strides are sums of element sizes: 12 + 8, 16 + 4, and 12 + 12 + 4 + 4 + 8. The last
    // case has no end marker, so there the number of elements passed in must stop the reading.
    const Case kCases[] = {
        {{{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
          {0, 12, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
          kVertexElementEnd},
         20},
        {{{0, 0, DECLTYPE_FLOAT4, 0, DECLUSAGE_POSITION, 0},
          {0, 16, DECLTYPE_D3DCOLOR, 0, DECLUSAGE_COLOR, 0},
          kVertexElementEnd},
         20},
        {{{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
          {0, 12, DECLTYPE_FLOAT3, 0, DECLUSAGE_NORMAL, 0},
          {0, 24, DECLTYPE_UBYTE4, 0, DECLUSAGE_BLENDINDICES, 0},
          {0, 28, DECLTYPE_FLOAT1, 0, DECLUSAGE_BLENDWEIGHT, 0},
          {0, 32, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0}},
         40},
    };
    for (const Case& c : kCases) {
        cDirectXVertexBuffer buffer(FVF_DECLARATION, c.elements.data(), uint32_t(c.elements.size()));
        EXPECT_EQ(buffer.GetStride(), c.stride);
        buffer.SetCount(4);
        ASSERT_NE(buffer.GetDeviceBuffer(), nullptr) << c.stride;
        EXPECT_EQ(buffer.GetDeviceBuffer()->GetStride(), c.stride);
    }
}

TEST_F(BufferTest, ASecondDeclarationReplacesTheFirst) {
    const sVertexElement a[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0}, kVertexElementEnd};
    const sVertexElement b[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                {0, 12, DECLTYPE_D3DCOLOR, 0, DECLUSAGE_COLOR, 0},
                                kVertexElementEnd};
    // The 2 includes the end marker, which GetElements leaves out: the three entries of b are
    // later reported as two elements.
    cDirectXVertexBuffer buffer(FVF_DECLARATION, a, 2);
    auto positions = Positions(0, 4);
    buffer.Assign(positions.data(), 4);

    buffer.SetFormat(FVF_DECLARATION, a, 2);  // the same declaration: nothing changes
    EXPECT_EQ(buffer.GetCount(), 4u);
    EXPECT_EQ(buffer.GetStride(), 12u);

    buffer.SetFormat(FVF_DECLARATION, b, 3);
    EXPECT_EQ(buffer.GetStride(), 16u);
    EXPECT_EQ(buffer.GetDeclaration().GetElements().size(), 2u);
    EXPECT_EQ(buffer.GetCount(), 0u);  // a new format empties the buffer
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_EQ(buffer.GetDeviceBuffer(), nullptr);
}

TEST_F(BufferTest, CopiedFormatsAndFormatChangesEmptyTheBuffer) {
    // Position takes 12 bytes and the colour 4, so the copied stride is 16. One texture coordinate
    // pair adds 8 instead, giving 20 further down.
    cDirectXVertexBuffer source(FVF_XYZ | FVF_DIFFUSE, nullptr, 0);
    cDirectXVertexBuffer buffer(FVF_XYZ, nullptr, 0);
    buffer.SetCount(10);
    buffer.CopyFormat(source);
    EXPECT_EQ(buffer.GetStride(), 16u);
    EXPECT_EQ(buffer.GetCount(), 0u);
    buffer.SetCount(10);
    buffer.SetFormat(FVF_XYZ | FVF_TEX1, nullptr, 0);
    EXPECT_EQ(buffer.GetStride(), 20u);
    EXPECT_EQ(buffer.GetCount(), 0u);
}

TEST_F(BufferTest, SelectSendsABufferOnlyOnceUntilTheCacheIsCleared) {
    auto* backend = static_cast<cRecordingBackend*>(GetGraphics()->GetDevice()->GetBackend());
    cDirectXVertexBuffer buffer(FVF_XYZ, nullptr, 0);
    buffer.SetCount(4);
    // Drops what was recorded while the buffer was set up, so the counts below cover the Select
    // calls alone.
    backend->ClearCalls();
    buffer.Select();
    buffer.Select();
    EXPECT_EQ(backend->Count(GPU_CALL_VERTEX_BUFFER), 1u);
    // Growing replaces the device buffer: the next Select binds the new one.
    buffer.SetCount(100);
    buffer.Select();
    EXPECT_EQ(backend->Count(GPU_CALL_VERTEX_BUFFER), 2u);
    GetGraphics()->ClearBufferCaches();
    buffer.Select();
    EXPECT_EQ(backend->Count(GPU_CALL_VERTEX_BUFFER), 3u);
}

TEST_F(BufferTest, DynamicBuffersComeBackEmptyAfterAResetAndSayTheyLostTheirContents) {
    cDirectXVertexBuffer dynamic(FVF_XYZ, nullptr, 0);
    dynamic.SetDynamic(true);
    cDirectXVertexBuffer managed(FVF_XYZ, nullptr, 0);
    auto positions = Positions(0, 4);
    dynamic.Assign(positions.data(), 4);
    managed.Assign(positions.data(), 4);
    // Resetting with the settings already in use changes no mode, yet still costs the dynamic
    // buffer its contents. Its count and its capacity of 4 + 0 + 2 = 6 survive, so only
    // IsContentsLost tells the owner to fill it again, and the next Assign clears that flag.
    ASSERT_TRUE(GetGraphics()->ResetDevice(GetGraphics()->GetAppliedSettings()));
    EXPECT_TRUE(dynamic.IsContentsLost());
    EXPECT_FALSE(managed.IsContentsLost());
    EXPECT_EQ(dynamic.GetCapacity(), 6u);  // the same size, empty
    EXPECT_EQ(dynamic.GetCount(), 4u);
    EXPECT_EQ(ReadXs(managed), Range(4));
    dynamic.Assign(positions.data(), 4);
    EXPECT_FALSE(dynamic.IsContentsLost());
}

TEST_F(BufferTest, SharedQuadIndicesRestartAtQuad16384) {
    cDirectXIndexBuffer* quads = GetGraphics()->GetQuadIndexBuffer();
    ASSERT_NE(quads, nullptr);
    ASSERT_EQ(quads->GetCount(), cGraphics::kQuadIndexCount);
    const uint16_t* idx = quads->Lock(0, 0, eBufferLockKind::ReadOnly);
    ASSERT_NE(idx, nullptr);
    const uint16_t first[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(idx[i], first[i]);
    // Quad 16383 starts at vertex 4 * 16383 = 65532 and its fourth corner is 65535, the largest
    // 16-bit index. The next quad would start at 65536, which wraps to 0.
    EXPECT_EQ(idx[6 * 16383], 65532);
    EXPECT_EQ(idx[6 * 16383 + 4], 65535);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(idx[6 * 16384 + i], first[i]) << i;
    // The last index closes quad 29999 at its first corner: 119996 wraps to 54460.
    EXPECT_EQ(idx[cGraphics::kQuadIndexCount - 1], static_cast<uint16_t>((29999 * 4) & 0xFFFF));
    quads->Unlock();
}
