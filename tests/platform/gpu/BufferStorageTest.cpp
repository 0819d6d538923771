/*
 * Checks a CPU-side vertex and index buffer that gathers writes into one pending byte range, and
 * the index pattern shared by quad draws. Data goes in through Create, Lock, a write through the
 * returned pointer, and Unlock; it comes out when Upload hands its callback the range and the
 * bytes. A new buffer has a full upload pending, so tests that measure a later range take that one
 * first. The quad tests follow the 16-bit indices from filling, through splitting a long draw into
 * batches, to adding base vertex and index as a GPU does.
 */
#include "platform/gpu/BufferStorage.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// Takes the pending upload, if any.
bool TakeUpload(cBufferStorage& buffer, sBufferUpload& upload, std::vector<uint8_t>* bytes = nullptr) {
    // The data pointer given to the callback is the start of the whole buffer, not of the changed
    // range, so the offset has to be added before copying. The result is false when nothing is
    // pending or the buffer is locked, and upload then keeps its earlier values.
    return buffer.Upload([&](const sBufferUpload& u, const uint8_t* data) {
        upload = u;
        if (bytes)
            bytes->assign(data + u.offset, data + u.offset + u.size);
    });
}

TEST(BufferStorageTest, CreateRefusals) {
    struct sCase {
        const char* name;
        eBufferKind kind;
        uint32_t size;
        uint32_t usage;
    };
    // Each row breaks one rule: a size of at least 1, a size up to kMaxBufferBytes, whole 2-byte
    // indices (7 bytes would be three and a half), and known usage bits only.
    const sCase kCases[] = {
        {"size 0", BUFFER_VERTEX, 0, BUFFER_USAGE_STATIC},
        {"beyond the limit", BUFFER_VERTEX, kMaxBufferBytes + 1, BUFFER_USAGE_STATIC},
        {"odd index buffer", BUFFER_INDEX16, 7, BUFFER_USAGE_STATIC},
        {"unknown usage bit", BUFFER_VERTEX, 64, 0x1},
    };
    for (const auto& c : kCases) {
        cLogCapture log;
        cBufferStorage buffer;
        EXPECT_FALSE(buffer.Create(c.kind, c.size, c.usage)) << c.name;
        EXPECT_FALSE(buffer.IsCreated()) << c.name;
        // The count is checked before the Lock below, so it covers only what Create logged.
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
        EXPECT_EQ(buffer.Lock(0, 0, LOCK_PLAIN), nullptr) << c.name;
        EXPECT_FALSE(buffer.HasPendingUpload()) << c.name;
    }
}

TEST(BufferStorageTest, LockBounds) {
    struct sCase {
        uint32_t offset;
        uint32_t size;
        bool ok;
        uint32_t changedOffset;
        uint32_t changedSize;
    };
    // A size of 0 stands for the rest of the buffer, but the offset must still lie inside it, so
    // 64 + 0 is refused. 60 + 8 ends at 68, past 64. The last row would wrap to 0x10 in 32 bits
    // and look valid if the sum were compared without care.
    const sCase kCases[] = {
        {0, 0, true, 0, 64},    // 0 means the whole buffer
        {16, 0, true, 16, 48},  // ... from the offset on
        {0, 64, true, 0, 64},
        {60, 4, true, 60, 4},
        {60, 8, false, 0, 0},
        {64, 0, false, 0, 0},
        {64, 1, false, 0, 0},
        {0, 65, false, 0, 0},
        {0xFFFFFFF0u, 0x20, false, 0, 0},  // offset + size wraps 32 bits
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.size);
        cBufferStorage buffer;
        ASSERT_TRUE(buffer.Create(BUFFER_VERTEX, 64, BUFFER_USAGE_STATIC));
        sBufferUpload upload;
        // Takes the full first upload, as otherwise the range seen after the lock under test would
        // be the whole buffer.
        ASSERT_TRUE(TakeUpload(buffer, upload));
        // A read-only lock gives the base address without marking anything as changed, so it can
        // be compared with the pointer returned for an offset.
        uint8_t* whole = buffer.Lock(0, 0, LOCK_READONLY);
        ASSERT_TRUE(buffer.Unlock());

        cLogCapture log;
        uint8_t* p = buffer.Lock(c.offset, c.size, LOCK_PLAIN);
        EXPECT_EQ(p != nullptr, c.ok);
        EXPECT_EQ(log.ErrorCount(), c.ok ? 0 : 1);
        if (!p)
            continue;
        EXPECT_EQ(p, whole + c.offset);
        ASSERT_TRUE(buffer.Unlock());
        ASSERT_TRUE(TakeUpload(buffer, upload));
        EXPECT_EQ(upload.offset, c.changedOffset);
        EXPECT_EQ(upload.size, c.changedSize);
        EXPECT_FALSE(upload.reallocate);
    }
}

TEST(BufferStorageTest, FirstUploadAllocatesAndSendsEverything) {
    cBufferStorage buffer;
    ASSERT_TRUE(buffer.Create(BUFFER_INDEX16, 12, BUFFER_USAGE_WRITEONLY));
    // Indices are 2 bytes each, so 12 bytes hold 6.
    EXPECT_EQ(buffer.GetIndexCount(), 6u);
    uint8_t* p = buffer.Lock(4, 4, LOCK_PLAIN);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 4);
    ASSERT_TRUE(buffer.Unlock());

    sBufferUpload upload;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TakeUpload(buffer, upload, &bytes));
    // Only bytes 4 to 7 were written, yet the first upload covers all 12, because no GPU storage
    // exists yet that could keep the rest. The untouched bytes are zero from Create.
    EXPECT_TRUE(upload.reallocate);
    EXPECT_FALSE(upload.dynamic);
    EXPECT_EQ(upload.bufferSize, 12u);
    EXPECT_EQ(upload.offset, 0u);
    EXPECT_EQ(upload.size, 12u);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0xAB, 0xAB, 0xAB, 0xAB, 0, 0, 0, 0}));
    // Taking an upload clears the pending state, so a second attempt finds nothing.
    EXPECT_FALSE(TakeUpload(buffer, upload));
}

TEST(BufferStorageTest, LockKinds) {
    cBufferStorage buffer;
    ASSERT_TRUE(buffer.Create(BUFFER_VERTEX, 100, BUFFER_USAGE_DYNAMIC | BUFFER_USAGE_WRITEONLY));
    sBufferUpload upload;
    // Clears the full first upload, so that the ranges below come from the locks alone.
    ASSERT_TRUE(TakeUpload(buffer, upload));

    // Read-only: nothing to send afterwards.
    ASSERT_NE(buffer.Lock(0, 0, LOCK_READONLY), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    EXPECT_FALSE(buffer.HasPendingUpload());

    // Plain locks add up to one covering range.
    ASSERT_NE(buffer.Lock(10, 10, LOCK_PLAIN), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    ASSERT_NE(buffer.Lock(40, 8, LOCK_NOOVERWRITE), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    ASSERT_TRUE(TakeUpload(buffer, upload));
    // Bytes 10 to 19 and 40 to 47 merge into 10 to 47, which is 38 bytes. The gap between them is
    // sent too, since a single range is kept.
    EXPECT_EQ(upload.offset, 10u);
    EXPECT_EQ(upload.size, 38u);
    EXPECT_FALSE(upload.reallocate);
    EXPECT_TRUE(upload.dynamic);

    // Discard drops what was pending before it and lets the GL side orphan.
    ASSERT_NE(buffer.Lock(0, 50, LOCK_PLAIN), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    ASSERT_NE(buffer.Lock(60, 20, LOCK_DISCARD), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    ASSERT_TRUE(TakeUpload(buffer, upload));
    EXPECT_TRUE(upload.reallocate);
    // The earlier range 0 to 49 is gone; without the discard, the two would have merged into 0 to
    // 79.
    EXPECT_EQ(upload.offset, 60u);
    EXPECT_EQ(upload.size, 20u);
}

TEST(BufferStorageTest, DiscardOnAStaticBufferIsAPlainLock) {
    cBufferStorage buffer;
    ASSERT_TRUE(buffer.Create(BUFFER_VERTEX, 100, BUFFER_USAGE_STATIC));
    sBufferUpload upload;
    ASSERT_TRUE(TakeUpload(buffer, upload));
    ASSERT_NE(buffer.Lock(0, 50, LOCK_PLAIN), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    ASSERT_NE(buffer.Lock(60, 20, LOCK_DISCARD), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    ASSERT_TRUE(TakeUpload(buffer, upload));
    // Without dynamic usage the discard flag neither orphans nor drops earlier changes, so 0 to 49
    // and 60 to 79 merge into 80 bytes from 0. Dropping the first range here would lose static
    // data that nobody writes again.
    EXPECT_FALSE(upload.reallocate);
    EXPECT_EQ(upload.offset, 0u);
    EXPECT_EQ(upload.size, 80u);
}

TEST(BufferStorageTest, MisusedLocksAreRefused) {
    struct sCase {
        const char* name;
        uint32_t flags;
    };
    // Reading cannot be combined with either write hint, and the two write hints exclude each
    // other. A refused lock must leave the buffer unlocked, or the next row would fail for the
    // wrong reason.
    const sCase kCases[] = {
        {"unknown flag", 0x4},
        {"read-only discard", LOCK_READONLY | LOCK_DISCARD},
        {"read-only no-overwrite", LOCK_READONLY | LOCK_NOOVERWRITE},
        {"discard and no-overwrite", LOCK_DISCARD | LOCK_NOOVERWRITE},
    };
    cBufferStorage buffer;
    ASSERT_TRUE(buffer.Create(BUFFER_VERTEX, 32, BUFFER_USAGE_DYNAMIC));
    for (const auto& c : kCases) {
        cLogCapture log;
        EXPECT_EQ(buffer.Lock(0, 0, c.flags), nullptr) << c.name;
        EXPECT_FALSE(buffer.IsLocked()) << c.name;
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
    }

    cLogCapture log;
    EXPECT_FALSE(buffer.Unlock());
    ASSERT_NE(buffer.Lock(0, 0, LOCK_PLAIN), nullptr);
    EXPECT_EQ(buffer.Lock(0, 4, LOCK_PLAIN), nullptr);
    // Create on a locked buffer would pull the memory away from under the pointer already handed
    // out, so it is refused and the size stays 32.
    EXPECT_FALSE(buffer.Create(BUFFER_VERTEX, 64, BUFFER_USAGE_DYNAMIC));
    EXPECT_EQ(buffer.GetSize(), 32u);
    // The locked buffer is not sent while it is being written.
    sBufferUpload upload;
    EXPECT_FALSE(TakeUpload(buffer, upload));
    EXPECT_TRUE(buffer.Unlock());
    // The three errors are the Unlock without a lock, the second Lock and the Create while locked.
    // The upload attempt is turned away without a message, as waiting for a writer is normal.
    EXPECT_EQ(log.ErrorCount(), 3);
    // The upload held back by the lock is still pending and can be taken after Unlock.
    EXPECT_TRUE(TakeUpload(buffer, upload));
}

TEST(BufferStorageTest, DynamicBuffersLoseTheirContents) {
    cBufferStorage buffer;
    ASSERT_TRUE(buffer.Create(BUFFER_VERTEX, 16, BUFFER_USAGE_DYNAMIC | BUFFER_USAGE_WRITEONLY));
    uint8_t* p = buffer.Lock(0, 0, LOCK_DISCARD);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, 16);
    ASSERT_TRUE(buffer.Unlock());
    sBufferUpload upload;
    ASSERT_TRUE(TakeUpload(buffer, upload));
    EXPECT_FALSE(buffer.IsContentsLost());

    // The return value tells whether contents were lost, which is true for a dynamic buffer. The
    // bytes become zero and a reallocating upload is pending, so the old 0x5A values must not
    // reappear.
    EXPECT_TRUE(buffer.MarkContentsLost());
    EXPECT_TRUE(buffer.IsContentsLost());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TakeUpload(buffer, upload, &bytes));
    EXPECT_TRUE(upload.reallocate);
    EXPECT_EQ(bytes, std::vector<uint8_t>(16, 0));

    // Reading, or writing part of it, does not bring the contents back.
    ASSERT_NE(buffer.Lock(0, 0, LOCK_READONLY), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    ASSERT_NE(buffer.Lock(4, 8, LOCK_PLAIN), nullptr);
    ASSERT_TRUE(buffer.Unlock());
    EXPECT_TRUE(buffer.IsContentsLost());

    struct sCase {
        const char* name;
        uint32_t offset, size, flags;
    };
    // The flag clears when the owner has refilled the buffer: a discard counts even for 4 bytes,
    // while the other kinds must cover all 16, with size 0 meaning everything.
    const sCase kRefills[] = {
        {"discard of a part", 0, 4, LOCK_DISCARD},
        {"plain write of everything", 0, 0, LOCK_PLAIN},
        {"no-overwrite write of everything", 0, 16, LOCK_NOOVERWRITE},
    };
    for (const auto& c : kRefills) {
        // Each refill clears the flag, so it has to be set again for every row.
        EXPECT_TRUE(buffer.MarkContentsLost());
        ASSERT_NE(buffer.Lock(c.offset, c.size, c.flags), nullptr) << c.name;
        ASSERT_TRUE(buffer.Unlock());
        EXPECT_FALSE(buffer.IsContentsLost()) << c.name;
    }
}

TEST(BufferStorageTest, StaticBuffersKeepTheirContents) {
    cBufferStorage buffer;
    ASSERT_TRUE(buffer.Create(BUFFER_INDEX16, 8, BUFFER_USAGE_STATIC));
    uint8_t* p = buffer.Lock(0, 0, LOCK_PLAIN);
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 8);
    ASSERT_TRUE(buffer.Unlock());
    sBufferUpload upload;
    ASSERT_TRUE(TakeUpload(buffer, upload));

    // A static buffer keeps its CPU copy, so there is no loss to report, no new upload and the
    // written bytes can still be read.
    EXPECT_FALSE(buffer.MarkContentsLost());
    EXPECT_FALSE(buffer.IsContentsLost());
    EXPECT_FALSE(buffer.HasPendingUpload());
    p = buffer.Lock(0, 0, LOCK_READONLY);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[7], 7);
    ASSERT_TRUE(buffer.Unlock());
}

TEST(BufferStorageTest, LoaderThreadFillsWhileMainThreadUploads) {
    // Every lock writes one value over the whole buffer, so an upload taken
    // in the middle of a write would show two values.
    cBufferStorage buffer;
    ASSERT_TRUE(buffer.Create(BUFFER_VERTEX, 4096, BUFFER_USAGE_DYNAMIC));
    std::atomic<bool> done{false};
    std::thread loader([&] {
        // The value changes each round and wraps at 256, so neighbouring rounds always differ and
        // a mix of two is visible.
        for (int round = 1; round <= 2000; ++round) {
            uint8_t* p = buffer.Lock(0, 0, LOCK_DISCARD);
            // The loader skips a round when the lock is refused; writing or unlocking without a
            // lock would be a misuse.
            if (p) {
                std::memset(p, round & 0xFF, 4096);
                buffer.Unlock();
            }
        }
        done = true;
    });
    int torn = 0;
    bool last = false;
    while (!last) {
        // The flag is read before the upload, not after it. When it turns true the loader has
        // finished its last Unlock, so one more pass still checks the final contents.
        last = done;
        buffer.Upload([&](const sBufferUpload& u, const uint8_t* bytes) {
            // Comparing every byte with the first of the range finds a torn upload whatever value
            // was being written; one hit per upload is enough.
            for (uint32_t i = u.offset + 1; i < u.offset + u.size; ++i)
                if (bytes[i] != bytes[u.offset]) {
                    ++torn;
                    break;
                }
        });
    }
    // The loader uses buffer and done by reference, so it must end before they go out of scope.
    loader.join();
    EXPECT_EQ(torn, 0);
}

TEST(QuadIndicesTest, PatternWrapsEvery65536Vertices) {
    std::vector<uint16_t> indices(kSharedQuadIndexCount);
    FillQuadIndices(indices);
    struct sCase {
        uint32_t quad;
        uint16_t b;
    };
    // The first vertex of a quad is 4 * quad modulo 65536: quad 16383 starts at 65532, quad 16384
    // is back at 0, and quad 29999 starts at 119996 - 65536 = 54460. The last row needs at least
    // 180000 shared indices.
    const sCase kCases[] = {
        {0, 0},     {1, 4},     {16383, 65532},
        {16384, 0}, {16385, 4}, {29999, static_cast<uint16_t>(4 * 29999 - 65536)},
    };
    for (const auto& c : kCases) {
        const uint16_t* q = &indices[c.quad * 6];
        const std::vector<uint16_t> got(q, q + 6);
        const std::vector<uint16_t> expected = {
            c.b, uint16_t(c.b + 1), uint16_t(c.b + 2), uint16_t(c.b + 2), uint16_t(c.b + 3), c.b};
        EXPECT_EQ(got, expected) << "quad " << c.quad;
    }
    // A count that is not a whole number of quads ends mid-quad.
    std::vector<uint16_t> partial(8);
    FillQuadIndices(partial);
    EXPECT_EQ(partial, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5}));
}

TEST(QuadIndicesTest, FillsAnIndexBuffer) {
    cBufferStorage buffer;
    ASSERT_TRUE(buffer.Create(BUFFER_INDEX16, kSharedQuadIndexCount * 2, BUFFER_USAGE_STATIC));
    ASSERT_TRUE(FillQuadIndexBuffer(buffer));
    // The offset is in bytes: 16384 quads of 6 two-byte indices end at 196608, and 4 bytes before
    // that are the last two indices of quad 16383, its fourth and first corners.
    const uint8_t* p = buffer.Lock(16384 * 6 * 2 - 4, 4, LOCK_READONLY);
    ASSERT_NE(p, nullptr);
    uint16_t last[2];
    std::memcpy(last, p, 4);
    EXPECT_EQ(last[0], 65535);
    EXPECT_EQ(last[1], 65532);
    ASSERT_TRUE(buffer.Unlock());

    cBufferStorage vertices;
    ASSERT_TRUE(vertices.Create(BUFFER_VERTEX, 64, BUFFER_USAGE_STATIC));
    cLogCapture log;
    // A vertex buffer holds no indices, so filling it is refused.
    EXPECT_FALSE(FillQuadIndexBuffer(vertices));
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST(QuadIndicesTest, SplitsLongDraws) {
    struct sCase {
        const char* name;
        int32_t base;
        uint32_t quads;
        uint32_t indexCount;
        std::vector<sQuadBatch> expected;
    };
    // Each batch lists base vertex, vertex count, start index and triangle count. 16-bit indices
    // reach 65536 vertices, so a batch holds at most 16384 quads: 40000 quads give 16384, 16384
    // and 7232, with the base moving by 65536. With 60 indices only 10 quads fit, so 25 split into
    // 10, 10 and 5.
    const sCase kCases[] = {
        {"nothing", 0, 0, kSharedQuadIndexCount, {}},
        {"one quad", 0, 1, kSharedQuadIndexCount, {{0, 4, 0, 2}}},
        {"exactly one period", 0, 16384, kSharedQuadIndexCount, {{0, 65536, 0, 32768}}},
        {"one past a period", 0, 16385, kSharedQuadIndexCount, {{0, 65536, 0, 32768}, {65536, 4, 0, 2}}},
        {"from a base vertex",
         100,
         40000,
         kSharedQuadIndexCount,
         {{100, 65536, 0, 32768}, {65636, 65536, 0, 32768}, {131172, 7232 * 4, 0, 7232 * 2}}},
        {"short index buffer", 8, 25, 60, {{8, 40, 0, 20}, {48, 40, 0, 20}, {88, 20, 0, 10}}},
    };
    for (const auto& c : kCases) {
        // The leftover batch must disappear, since the call replaces the list instead of adding to
        // it.
        std::vector<sQuadBatch> batches{{1, 1, 1, 1}};
        EXPECT_TRUE(SplitQuadDraw(c.base, c.quads, c.indexCount, batches)) << c.name;
        EXPECT_EQ(batches, c.expected) << c.name;
    }

    cLogCapture log;
    std::vector<sQuadBatch> batches;
    // Five indices cannot hold one quad of six, so no batch size would make progress. In the next
    // call, 10 quads need 40 vertices, which runs past the largest 32-bit base vertex.
    EXPECT_FALSE(SplitQuadDraw(0, 10, 5, batches));
    EXPECT_FALSE(SplitQuadDraw(0x7FFFFFF0, 10, kSharedQuadIndexCount, batches));
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST(QuadIndicesTest, BatchesReachEveryQuadOnce) {
    // What the GPU fetches: vertex = base vertex + index. Every quad of a long
    // draw must be reached once, by its own four vertices.
    std::vector<uint16_t> indices(kSharedQuadIndexCount);
    FillQuadIndices(indices);
    const int32_t base = 12;
    // Two full periods and 5 more quads force three batches, so both joins are covered.
    const uint32_t quads = 2 * 16384 + 5;
    std::vector<sQuadBatch> batches;
    ASSERT_TRUE(SplitQuadDraw(base, quads, kSharedQuadIndexCount, batches));
    std::vector<int> seen(quads, 0);
    int bad = 0;
    for (const auto& b : batches) {
        // Two triangles, or 6 indices, form one quad, which is why t moves by 2.
        for (uint32_t t = 0; t < b.triangleCount; t += 2) {
            std::set<int64_t> corners;
            for (uint32_t k = 0; k < 6; ++k) {
                const uint16_t index = indices[b.startIndex + t * 3 + k];
                if (index >= b.vertexCount)
                    ++bad;
                // The sum is made in 64 bits, so it cannot overflow. The set folds the two corners
                // that the triangles share, leaving four for a proper quad.
                corners.insert(static_cast<int64_t>(b.baseVertex) + index);
            }
            const int64_t first = *corners.begin() - base;
            // The four corners must be consecutive and start on a multiple of 4 from the base; a
            // quad that mixed vertices of two neighbours would fail this. The range check also
            // guards the index into seen.
            if (corners.size() != 4 || first < 0 || first % 4 != 0 || first / 4 >= quads ||
                *corners.rbegin() - *corners.begin() != 3) {
                ++bad;
                continue;
            }
            ++seen[first / 4];
        }
    }
    EXPECT_EQ(bad, 0);
    // Counting the ones catches quads that were skipped as well as quads drawn twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(quads));
}

}  // namespace
