// The CPU texture: locking rectangles, what is marked for upload, the rules
// between a loader thread and the uploading thread.

#include "platform/gpu/TextureStorage.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

}  // namespace

// A texel of this format takes 3 bytes and rows are not padded, so a width of 3 gives a pitch of
// 9, and two rows give 18 bytes.
TEST(TextureStorageTest, CreateGivesZeroedLevelMarkedForUpload) {
    cTextureStorage texture;
    ASSERT_TRUE(texture.Create(PIXEL_FORMAT_R8G8B8, 3, 2));
    EXPECT_EQ(texture.GetPitch(), 9u);
    EXPECT_EQ(texture.GetByteSize(), 18u);
    EXPECT_EQ(texture.GetDirtyRect(), (sTexelRect{0, 0, 3, 2}));

    Bytes bgra;
    sTexelRect rect;
    ASSERT_TRUE(texture.TakeUploadBgra(bgra, rect));
    EXPECT_EQ(rect, (sTexelRect{0, 0, 3, 2}));
    // Texels come out as four BGRA bytes whatever the format. R8G8B8 stores no alpha, so the
    // zeroed level reads as opaque black: six times {0, 0, 0, 255}, 24 bytes.
    Bytes expected;
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), {0, 0, 0, 255});
    EXPECT_EQ(bgra, expected);
    EXPECT_FALSE(texture.IsDirty());
    EXPECT_FALSE(texture.TakeUploadBgra(bgra, rect)) << "nothing changed since";
}

// The texels are read only after every byte was written, so the test does not depend on what an
// Overwritten level holds at the start.
TEST(TextureStorageTest, LevelForOverwritingHasTheSameShapeAndTakesWhatIsWritten) {
    cTextureStorage zeroed, overwritten;
    ASSERT_TRUE(zeroed.Create(PIXEL_FORMAT_A8R8G8B8, 3, 2));
    ASSERT_TRUE(overwritten.Create(PIXEL_FORMAT_A8R8G8B8, 3, 2, eTexelStart::Overwritten));
    EXPECT_EQ(overwritten.GetPitch(), zeroed.GetPitch());
    EXPECT_EQ(overwritten.GetByteSize(), zeroed.GetByteSize());
    EXPECT_EQ(overwritten.GetDirtyRect(), zeroed.GetDirtyRect());

    sTextureLock lock;
    ASSERT_TRUE(overwritten.Lock(lock, nullptr));
    // Treating the level as one run of 24 bytes needs rows without a gap: 3 texels of 4 bytes make
    // a pitch of 12. Code that cannot rely on this has to step by lock.pitch.
    for (uint32_t i = 0; i < 3 * 2 * 4; ++i)
        lock.bits[i] = uint8_t(i);
    ASSERT_TRUE(overwritten.Unlock());
    sBgraImage image;
    ASSERT_TRUE(overwritten.ReadBgra(image));
    ASSERT_EQ(image.pixels.size(), 24u);
    for (uint32_t i = 0; i < 24; ++i)
        EXPECT_EQ(image.pixels[i], i);
}

// Two outcomes share one end state. A side of zero is accepted quietly, a refused size or format
// logs one error, and both leave an empty texture that cannot be locked or read.
TEST(TextureStorageTest, EmptyAndRefusedSizes) {
    struct Case {
        int format;
        uint32_t width, height;
        bool created;
        int errors;
    };
    // A zero in one dimension is enough to make the level empty. The PVRTC4 case is refused for
    // its format, as 4 x 4 is a size that other formats accept.
    const Case kCases[] = {
        {PIXEL_FORMAT_A8R8G8B8, 0, 0, true, 0},      {PIXEL_FORMAT_DXT1, 0, 16, true, 0},
        {PIXEL_FORMAT_A8R8G8B8, 20000, 1, false, 1}, {PIXEL_FORMAT_A8R8G8B8, 16384, 16384, false, 1},
        {PIXEL_FORMAT_PVRTC4, 4, 4, false, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
        cLogCapture log;
        cTextureStorage texture;
        // A real level comes first, so the next Create has to drop it. On a fresh object the
        // checks for emptiness would pass even if Create left old texels behind.
        ASSERT_TRUE(texture.Create(PIXEL_FORMAT_A8R8G8B8, 2, 2));
        EXPECT_EQ(texture.Create(c.format, c.width, c.height), c.created);
        EXPECT_TRUE(texture.IsEmpty());
        EXPECT_EQ(texture.GetByteSize(), 0u);
        EXPECT_FALSE(texture.IsDirty());
        sTextureLock lock;
        EXPECT_FALSE(texture.Lock(lock));
        EXPECT_EQ(lock.bits, nullptr);
        sBgraImage image;
        EXPECT_FALSE(texture.ReadBgra(image));
        // The capture has been open since before the first Create, so the exact count also covers
        // Lock and ReadBgra: a zero-sized case must end with no error, a refused one with just the
        // error from Create.
        EXPECT_EQ(log.ErrorCount(), c.errors) << "an empty texture's lock fails quietly";
    }
}

TEST(TextureStorageTest, LockRectangleWritesWhereItSays) {
    cTextureStorage texture;
    ASSERT_TRUE(texture.Create(PIXEL_FORMAT_A8R8G8B8, 4, 4));
    Bytes ignored;
    sTexelRect rect;
    // Takes the mark that Create left on the whole level. Marks accumulate, so without this the
    // dirty rectangle below would stay {0, 0, 4, 4} and hide what the lock marked.
    texture.TakeUploadBgra(ignored, rect);

    // Right and bottom are exclusive: this covers columns 1 and 2 of rows 2 and 3.
    const sTexelRect area{1, 2, 3, 4};
    sTextureLock lock;
    ASSERT_TRUE(texture.Lock(lock, &area));
    // The pitch belongs to the whole level, 4 texels of 4 bytes, and not to the locked part, whose
    // rows are 8 bytes wide.
    EXPECT_EQ(lock.pitch, 16u);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            // lock.bits points at the rectangle's own first texel, so x and y count from its
            // corner and not from that of the level.
            uint8_t* t = lock.bits + y * lock.pitch + x * 4;
            // The value names the texel's place in the level, ten times the row plus the column:
            // the first one written is 21 for (1, 2), the last 32 for (2, 3).
            t[0] = uint8_t(10 * (y + 2) + x + 1);
            t[3] = 0xFF;
        }
    ASSERT_TRUE(texture.Unlock());
    EXPECT_EQ(texture.GetDirtyRect(), area);

    sBgraImage image;
    ASSERT_TRUE(texture.ReadBgra(image));
    ASSERT_EQ(image.width, 4u);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 2;
            EXPECT_EQ(image.Texel(x, y)[0], inside ? 10 * y + x : 0) << x << "," << y;
            EXPECT_EQ(image.Texel(x, y)[3], inside ? 255 : 0) << x << "," << y;
        }

    // Only the changed rectangle goes up.
    ASSERT_TRUE(texture.TakeUploadBgra(ignored, rect));
    EXPECT_EQ(rect, area);
    // The upload is packed to the rectangle, 2 x 2 texels of 4 bytes with no level pitch between
    // rows, and so starts with the 21 written at (1, 2).
    EXPECT_EQ(ignored.size(), 2u * 2 * 4);
    EXPECT_EQ(ignored[0], 21);
}

TEST(TextureStorageTest, DirtyRectanglesAccumulate) {
    cTextureStorage texture;
    ASSERT_TRUE(texture.Create(PIXEL_FORMAT_R5G6B5, 8, 8));
    // Accepting the upload removes the mark from Create, so that only the two locks below count.
    texture.TakeUpload([](const sTextureUpload&) { return true; });
    const sTexelRect a{1, 1, 2, 2}, b{5, 3, 7, 4};
    for (const sTexelRect* r : {&a, &b}) {
        sTextureLock lock;
        ASSERT_TRUE(texture.Lock(lock, r));
        ASSERT_TRUE(texture.Unlock());
    }
    // The mark is one bounding rectangle and not a list: the smallest left and top (1, 1) with the
    // largest right and bottom (7, 4). It therefore also covers texels that neither lock touched,
    // such as (3, 1).
    EXPECT_EQ(texture.GetDirtyRect(), (sTexelRect{1, 1, 7, 4}));
    // A failed upload keeps the texels marked.
    EXPECT_FALSE(texture.TakeUpload([](const sTextureUpload&) { return false; }));
    EXPECT_TRUE(texture.IsDirty());
}

TEST(TextureStorageTest, CopyBackWithoutMarkingForUpload) {
    // What the GPU drew into a render target comes back into the processor
    // copy; uploading it again would be wasted work.
    cTextureStorage texture;
    ASSERT_TRUE(texture.Create(PIXEL_FORMAT_A8R8G8B8, 2, 1));
    ASSERT_TRUE(texture.TakeUpload([](const sTextureUpload&) { return true; }));
    // Noted after the upload, so that a change seen later can only come from the lock or from
    // MarkDirty.
    const uint64_t version = texture.GetVersion();
    sTextureLock lock;
    ASSERT_TRUE(texture.Lock(lock, nullptr, TEXTURE_LOCK_NO_DIRTY));
    // Byte 4 is the blue channel of the second texel, (1, 0), as texels are 4 bytes in BGRA order.
    lock.bits[4] = 0x42;
    ASSERT_TRUE(texture.Unlock());
    EXPECT_FALSE(texture.IsDirty());
    EXPECT_EQ(texture.GetVersion(), version);
    sBgraImage image;
    ASSERT_TRUE(texture.ReadBgra(image));
    EXPECT_EQ(image.Texel(1, 0)[0], 0x42);

    // After a lost GL texture everything goes up again.
    texture.MarkDirty();
    EXPECT_EQ(texture.GetDirtyRect(), (sTexelRect{0, 0, 2, 1}));
    EXPECT_GT(texture.GetVersion(), version);
}

// A large texture goes up in bands from the top of what changed; the rows
// below a band stay marked, block formats band whole block rows.
TEST(TextureStorageTest, UploadInBandsLeavesTheRestMarked) {
    struct Case {
        int format;
        uint32_t maxRows;
        std::vector<sTexelRect> bands;
    };
    // The row limit is rounded down to whole block rows but never below one. For DXT1 both 1 and 7
    // give bands of 4 rows; for plain formats 0 acts as 1. Eight rows at a limit of 3 go up as 3,
    // 3 and 2.
    const Case kCases[] = {
        {PIXEL_FORMAT_A8R8G8B8, 3, {{0, 0, 8, 3}, {0, 3, 8, 6}, {0, 6, 8, 8}}},
        {PIXEL_FORMAT_A8R8G8B8,
         0,
         {{0, 0, 8, 1},
          {0, 1, 8, 2},
          {0, 2, 8, 3},
          {0, 3, 8, 4},
          {0, 4, 8, 5},
          {0, 5, 8, 6},
          {0, 6, 8, 7},
          {0, 7, 8, 8}}},
        {PIXEL_FORMAT_A8R8G8B8, 8, {{0, 0, 8, 8}}},
        {PIXEL_FORMAT_DXT1, 1, {{0, 0, 8, 4}, {0, 4, 8, 8}}},
        {PIXEL_FORMAT_DXT1, 7, {{0, 0, 8, 4}, {0, 4, 8, 8}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", rows " << c.maxRows);
        cTextureStorage texture;
        ASSERT_TRUE(texture.Create(c.format, 8, 8));
        std::vector<sTexelRect> bands;
        // The work is done in the callback and the body stays empty. Each accepted band loses its
        // mark, and the loop ends when TakeUpload finds nothing left and returns false.
        while (texture.TakeUpload(
            [&](const sTextureUpload& view) {
                bands.push_back(view.dirty);
                return true;
            },
            c.maxRows)) {
        }
        EXPECT_EQ(bands, c.bands);
        EXPECT_FALSE(texture.IsDirty());
    }
}

TEST(TextureStorageTest, BlockFormatLocksOnBlockEdges) {
    struct Case {
        uint32_t width, height;
        sTexelRect rect;
        bool accepted;
        size_t offset;
    };
    // A DXT1 block covers 4 x 4 texels in 8 bytes, so a row of two blocks takes 16. Left 4 is one
    // block in (8), top 4 one block row down (16). A 5 x 5 level rounds up to 2 x 2 blocks, which
    // puts (4, 4) at 24.
    const Case kCases[] = {
        {8, 8, {4, 0, 8, 4}, true, 8},      {8, 8, {0, 4, 4, 8}, true, 16},
        {5, 5, {4, 4, 5, 5}, true, 16 + 8},  // right and bottom on the level's edge
        {8, 8, {2, 0, 4, 4}, false, 0},     {8, 8, {0, 0, 3, 4}, false, 0},
        {8, 8, {0, 0, 8, 9}, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        cLogCapture log;
        cTextureStorage texture;
        ASSERT_TRUE(texture.Create(PIXEL_FORMAT_DXT1, c.width, c.height));
        sTextureLock whole;
        // This lock only supplies the level's base address. The pointer is used after the unlock
        // for a subtraction, which works because the level stays in place between locks.
        ASSERT_TRUE(texture.Lock(whole, nullptr, TEXTURE_LOCK_READ_ONLY));
        ASSERT_TRUE(texture.Unlock());
        sTextureLock lock;
        EXPECT_EQ(texture.Lock(lock, &c.rect), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(size_t(lock.bits - whole.bits), c.offset);
            EXPECT_EQ(lock.pitch, 16u);
            EXPECT_TRUE(texture.Unlock());
        }
        EXPECT_EQ(log.ErrorCount(), c.accepted ? 0 : 1);
    }
}

TEST(TextureStorageTest, LockKindsExcludeEachOther) {
    cLogCapture log;
    cTextureStorage texture;
    ASSERT_TRUE(texture.Create(PIXEL_FORMAT_X8R8G8B8, 2, 2));
    // With the level clean from here on, the later IsDirty check shows that read-only locks mark
    // nothing.
    ASSERT_TRUE(texture.TakeUpload([](const sTextureUpload&) { return true; }));

    // Read-only locks overlap and change nothing.
    sTextureLock a, b, c;
    ASSERT_TRUE(texture.Lock(a, nullptr, TEXTURE_LOCK_READ_ONLY));
    ASSERT_TRUE(texture.Lock(b, nullptr, TEXTURE_LOCK_READ_ONLY));
    EXPECT_FALSE(texture.Lock(c)) << "no writer while readers hold the texels";
    EXPECT_FALSE(texture.Create(PIXEL_FORMAT_X8R8G8B8, 4, 4)) << "the readers' pointers must stay valid";
    EXPECT_TRUE(texture.Unlock());
    EXPECT_TRUE(texture.Unlock());
    EXPECT_FALSE(texture.IsDirty());
    // One error is from the refused writer and one from the refused Create; the read-only locks
    // add none.
    EXPECT_EQ(log.ErrorCount(), 2);

    // A writer excludes everyone, uploads included, until it unlocks.
    ASSERT_TRUE(texture.Lock(a));
    EXPECT_FALSE(texture.Lock(b, nullptr, TEXTURE_LOCK_READ_ONLY));
    EXPECT_FALSE(texture.Clear());
    sBgraImage image;
    EXPECT_FALSE(texture.ReadBgra(image));
    bool ran = false;
    // The assignment both records that the callback ran and gives the true that accepts the
    // upload.
    EXPECT_FALSE(texture.TakeUpload([&](const sTextureUpload&) { return ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(texture.Unlock());
    // The one lock was already released, so an Unlock without a lock reports failure. The upload
    // below has work to do because the writer's unlock marked the level again.
    EXPECT_FALSE(texture.Unlock());
    EXPECT_TRUE(texture.TakeUpload([&](const sTextureUpload&) { return ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(TextureStorageTest, CreateFromPixelsHonoursPitch) {
    // A1R5G5B5, 2 x 2, rows 6 bytes apart (2 bytes of padding each).
    const Bytes pixels = {0x00, 0xFC, 0xE0, 0x83, 0xAA, 0xAA, 0x1F, 0x80, 0x00, 0x00, 0xAA, 0xAA};
    cTextureStorage texture;
    ASSERT_TRUE(texture.CreateFromPixels(PIXEL_FORMAT_A1R5G5B5, 2, 2, pixels, 6));
    // The texture packs its own rows, 2 texels of 2 bytes, and does not take over the source's 6.
    EXPECT_EQ(texture.GetPitch(), 4u);
    sBgraImage image;
    ASSERT_TRUE(texture.ReadBgra(image));
    const Bytes expected = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0};
    EXPECT_EQ(image.pixels, expected);

    cLogCapture log;
    // The second row starts at byte 6 and needs 4 bytes, so 9 bytes end one short. The refusal
    // also drops the level made above.
    EXPECT_FALSE(texture.CreateFromPixels(PIXEL_FORMAT_A1R5G5B5, 2, 2, std::span(pixels).first(9), 6));
    EXPECT_TRUE(texture.IsEmpty());
    EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_UNKNOWN);
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST(TextureStorageTest, LoaderFillsWhileMainThreadUploads) {
    // Every fill writes one value into the whole level; an upload must never
    // see two values at once.
    cTextureStorage texture;
    ASSERT_TRUE(texture.Create(PIXEL_FORMAT_A8R8G8B8, 64, 64));
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 1; round <= 300; ++round) {
            sTextureLock lock;
            // Lock reports failure instead of waiting, so the loader tries again until it gets the
            // texels.
            while (!texture.Lock(lock)) {
            }
            // Consecutive rounds write different bytes, also where the value wraps from 255 to 0
            // at round 256, so a mix of two fills can be told apart.
            for (uint32_t y = 0; y < 64; ++y)
                std::memset(lock.bits + y * lock.pitch, round & 0xFF, 64 * 4);
            texture.Unlock();
        }
        done = true;
    });
    int torn = 0;
    int uploads = 0;
    // Checking the mark as well as the flag makes sure the last fill goes up. The level starts
    // marked by Create, so the loop cannot end before one upload.
    while (!done || texture.IsDirty()) {
        texture.TakeUpload([&](const sTextureUpload& view) {
            ++uploads;
            // Counts the bytes that differ from the first one. The callback runs inside TakeUpload
            // on this thread, so the two counters need no atomics.
            for (uint8_t b : view.bytes)
                torn += b != view.bytes[0];
            return true;
        });
    }
    // The loader uses texture and done by reference, so it must have ended before they go out of
    // scope.
    loader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(uploads, 0);
}
