/*
 * Checks texel conversion, block-compressed images, level sizes, device loss and shutdown for
 * textures, on a recording device rather than real hardware. Cases that look at contents create a
 * texture from bytes and read it back as an image whose texels are ordered blue, green, red,
 * alpha. Refusal cases start a log capture before the failing call, then check both the logged
 * error and that the texture is left empty. The plain TexelTest cases exercise free conversion
 * functions and use no device fixture.
 */
#include "engine/graphics/Texture.h"

#include "core/WorkerPool.h"
#include "platform/gpu/DxtBlocks.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"
#include "tests/support/LogCapture.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace {

class TextureTest : public cRecordingDeviceTest {
protected:
    void SetNpot(bool npot) {
        sGpuCaps caps = GetGraphics()->GetDevice()->GetCaps();
        caps.nonPowerOfTwo = npot;
        GetGraphics()->GetDevice()->SetCaps(caps);
    }
};

TEST(TexelTest, ReadAndWriteEachFormat) {
    struct sCase {
        int format;
        std::vector<uint8_t> stored;
        uint32_t read;                 // A8R8G8B8 the stored texel reads as
        uint8_t bgra[4];               // written ...
        std::vector<uint8_t> written;  // ... gives these bytes
    };
    // Sixteen-bit texels are stored low byte first: 0x21, 0x43 is 0x4321, so alpha 4, red 3, green
    // 2 and blue 1 read as 0x40302010. Writing cuts low bits off instead of rounding, so 0x1F
    // becomes 1. One-bit alpha is the top bit of the byte: 0x80 sets it and 0x7F does not.
    const sCase cases[] = {
        {PIXEL_FORMAT_R8G8B8, {0x11, 0x22, 0x33}, 0xFF332211, {0x11, 0x22, 0x33, 0x00}, {0x11, 0x22, 0x33}},
        {PIXEL_FORMAT_A8R8G8B8, {1, 2, 3, 4}, 0x04030201, {1, 2, 3, 4}, {1, 2, 3, 4}},
        // R5G6B5 red 0x1F, green 0x3F, blue 0: top bits only, low bits zero
        {PIXEL_FORMAT_R5G6B5, {0xE0, 0xFF}, 0xFFF8FC00, {0x07, 0xFF, 0xF8, 0}, {0xE0, 0xFF}},
        {PIXEL_FORMAT_A1R5G5B5, {0x1F, 0x80}, 0xFF0000F8, {0xF8, 0, 0, 0x80}, {0x1F, 0x80}},
        {PIXEL_FORMAT_A1R5G5B5, {0x1F, 0x00}, 0x000000F8, {0xF8, 0, 0, 0x7F}, {0x1F, 0x00}},
        {PIXEL_FORMAT_A4R4G4B4, {0x21, 0x43}, 0x40302010, {0x1F, 0x2F, 0x3F, 0x4F}, {0x21, 0x43}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.format);
        const uint8_t* source = c.stored.data();
        EXPECT_EQ(ReadTexel(source, c.format), c.read);
        // ReadTexel moves the caller's pointer past the texel it read, by two, three or four bytes
        // here, so a loop over a row needs no stride of its own.
        EXPECT_EQ(source, c.stored.data() + c.stored.size());
        // Four bytes hold the widest texel in the table; how far dest moved, not the buffer's
        // size, tells how many bytes were written.
        std::vector<uint8_t> out(4, 0xEE);
        uint8_t* dest = out.data();
        WriteTexel(dest, c.bgra[0], c.bgra[1], c.bgra[2], c.bgra[3], c.format);
        EXPECT_EQ(size_t(dest - out.data()), c.written.size());
        EXPECT_TRUE(std::equal(c.written.begin(), c.written.end(), out.begin()));
    }
    // Formats without a texel conversion leave the pointer.
    const uint8_t block[8] = {};
    const uint8_t* source = block;
    EXPECT_EQ(ReadTexel(source, PIXEL_FORMAT_DXT1), 0u);
    EXPECT_EQ(source, block);
}

TEST(TexelTest, D3DFormatNumbersRoundTrip) {
    for (int format = 1; format < kPixelFormatCount; ++format) {
        // The PVRTC formats are tested as one unbroken range of the enum, so a format inserted
        // between these two ends would count as PVRTC. They have no D3D number and give 0, which
        // is why they skip the round trip.
        bool pvrtc = format >= PIXEL_FORMAT_PVRTC2 && format <= PIXEL_FORMAT_PVRTC4_ALPHA;
        EXPECT_EQ(FormatToD3D(format) == 0, pvrtc) << format;
        if (!pvrtc) {
            EXPECT_EQ(FormatFromD3D(FormatToD3D(format)), format);
        }
    }
    EXPECT_EQ(FormatFromD3D(0x31545844), PIXEL_FORMAT_DXT1);
    // A number that matches no format gives 0, which lies below the range looped over above.
    EXPECT_EQ(FormatFromD3D(999), 0);
}

// DXT1 block of one 16-bit colour (all indices 0).
std::vector<uint8_t> SolidDxt1(uint16_t colour) {
    // The colour goes in low byte first, so 0xF800 is stored as 0x00, 0xF8. Zero index bytes pick
    // this first colour for all sixteen texels of the block.
    return {uint8_t(colour), uint8_t(colour >> 8), 0, 0, 0, 0, 0, 0};
}

TEST_F(TextureTest, DxtSidesNotMultipleOfFourKeepTheirLastBlocks) {
    // 5 x 3 needs 2 x 1 blocks: red, then blue in the last (partial) column.
    std::vector<uint8_t> blocks = SolidDxt1(0xF800);
    std::vector<uint8_t> blue = SolidDxt1(0x001F);
    // Blocks follow each other from left to right, so the blue one covers columns 4 to 7, of which
    // the image keeps only column 4.
    blocks.insert(blocks.end(), blue.begin(), blue.end());
    cDirectXTexture texture;
    ASSERT_TRUE(texture.CreateFromPixels(5, 3, PIXEL_FORMAT_DXT1, blocks.data(), uint32_t(blocks.size()), 0));
    sBgraImage image;
    ASSERT_TRUE(texture.ReadBack(image));
    ASSERT_EQ(image.width, 5u);
    ASSERT_EQ(image.height, 3u);
    for (uint32_t y = 0; y < 3; ++y) {
        // Block colours widen to the full range: five set bits give 0xFF here, where ReadTexel
        // gives 0xF8.
        EXPECT_EQ(image.Texel(0, y)[2], 0xFF) << y;  // red
        EXPECT_EQ(image.Texel(4, y)[0], 0xFF) << y;  // blue
        EXPECT_EQ(image.Texel(4, y)[2], 0x00) << y;
    }
    EXPECT_EQ(texture.GetByteSize(), 16u);  // the blocks' real size, not 4 bytes a texel

    // A 2 x 2 image is one block and is not blank.
    cDirectXTexture tiny;
    std::vector<uint8_t> one = SolidDxt1(0xF800);
    ASSERT_TRUE(tiny.CreateFromPixels(2, 2, PIXEL_FORMAT_DXT1, one.data(), 8, 0));
    ASSERT_TRUE(tiny.ReadBack(image));
    EXPECT_EQ(image.Texel(1, 1)[2], 0xFF);
}

TEST_F(TextureTest, CreateFromPixelsRefusesBytesShortOfTheImage) {
    // One byte short of the 64 that a 4 x 4 image needs at four bytes a texel, the smallest
    // shortfall there can be.
    std::vector<uint8_t> bytes(4 * 4 * 4 - 1);
    cLogCapture log;
    cDirectXTexture texture;
    EXPECT_FALSE(
        texture.CreateFromPixels(4, 4, PIXEL_FORMAT_A8R8G8B8, bytes.data(), uint32_t(bytes.size()), 16));
    EXPECT_TRUE(texture.IsEmpty());
    // The pool stays None as well, so a refused create leaves no half-filled description behind.
    EXPECT_EQ(texture.GetPool(), eTexturePool::None);
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(TextureTest, ByteSizeCountsEachFormat) {
    struct sCase {
        int format;
        uint64_t bytes;
    };
    // An 8 x 8 image has 64 texels, or four 4 x 4 blocks. At 4, 3 and 2 bytes a texel that is 256,
    // 192 and 128 bytes; at 8 bytes a block DXT1 takes 32, and at 16 bytes DXT5 takes 64.
    const sCase cases[] = {{PIXEL_FORMAT_A8R8G8B8, 256}, {PIXEL_FORMAT_R8G8B8, 192},
                           {PIXEL_FORMAT_R5G6B5, 128},   {PIXEL_FORMAT_X8R8G8B8, 256},
                           {PIXEL_FORMAT_DXT1, 32},      {PIXEL_FORMAT_DXT5, 64}};
    for (const sCase& c : cases) {
        cDirectXTexture texture(8, 8, c.format, eTexturePool::Managed, false);
        EXPECT_EQ(texture.GetByteSize(), c.bytes) << c.format;
    }
    EXPECT_EQ(cDirectXTexture().GetByteSize(), 0u);
}

TEST_F(TextureTest, WithNpotTheLevelIsTheImage) {
    // Neither side is a power of two. The level must keep 300 rather than grow to 512, so the
    // image fills it and the U scale is 300 / 300.
    cDirectXTexture texture(300, 200, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed, false);
    EXPECT_EQ(texture.GetDesc().width, 300u);
    EXPECT_FLOAT_EQ(texture.GetUScale(), 1.0f);
}

TEST_F(TextureTest, ScaledCopyHalvesTheImage) {
    // All bytes are equal, so averaging any group of texels must give 0x40 again; a filter with
    // wrong weights would change it.
    std::vector<uint8_t> texels(4 * 4 * 4, 0x40);
    cDirectXTexture texture;
    ASSERT_TRUE(
        texture.CreateFromPixels(4, 4, PIXEL_FORMAT_A8R8G8B8, texels.data(), uint32_t(texels.size()), 0));
    sBgraImage half = texture.ScaledCopy(2, 2, eScaleFilter::Box);
    ASSERT_EQ(half.width, 2u);
    EXPECT_EQ(half.Texel(1, 1)[0], 0x40);
}

TEST_F(TextureTest, WhiteTextureHoldsOneWhiteTexel) {
    // The caller owns the returned texture, hence the unique_ptr.
    std::unique_ptr<cDirectXTexture> white(CreateWhiteTexture());
    sBgraImage image;
    ASSERT_TRUE(white->ReadBack(image));
    ASSERT_EQ(image.pixels.size(), 4u);
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(4, 0xFF));
}

TEST_F(TextureTest, ScreenSizedRenderTargetFollowsTheScreenAtReset) {
    GetGraphics()->SetScreenRect(sIntRect{0, 0, 64, 32});
    std::unique_ptr<cDirectXTexture> target(CreateScreenRenderTarget());
    ASSERT_FALSE(target->IsEmpty());
    EXPECT_TRUE(target->IsScreenSized());
    EXPECT_EQ(target->GetWidth(), 64);
    GetGraphics()->SetScreenRect(sIntRect{0, 0, 128, 16});
    // Changing the screen rectangle is followed by a full loss and reset: OnLost drops the
    // texture, and OnReset builds it again from the rectangle in force by then, 128 x 16 instead
    // of 64 x 32.
    target->OnLost();
    EXPECT_TRUE(target->IsEmpty());
    target->OnReset();
    ASSERT_FALSE(target->IsEmpty());
    EXPECT_EQ(target->GetWidth(), 128);
    EXPECT_EQ(target->GetDesc().height, 16u);
}

// Before the game sets its logical screen a screen-sized target covers the
// back buffer rather than coming out empty.
TEST_F(TextureTest, ScreenSizedRenderTargetTakesTheBackBufferWhileTheScreenIsEmpty) {
    GetGraphics()->SetScreenRect(sIntRect{});
    const int backWidth = GetGraphics()->GetBackBufferWidth();
    const int backHeight = GetGraphics()->GetBackBufferHeight();
    ASSERT_GT(backWidth, 0);
    ASSERT_GT(backHeight, 0);
    std::unique_ptr<cDirectXTexture> target(CreateScreenRenderTarget());
    ASSERT_FALSE(target->IsEmpty());
    EXPECT_EQ(target->GetWidth(), backWidth);
    EXPECT_EQ(target->GetHeight(), backHeight);
}

TEST_F(TextureTest, AssignSharesTheDeviceTexture) {
    cDirectXTexture a(4, 4, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed, false);
    cDirectXTexture b;
    b.Assign(a);
    // Assign copies no texels: both objects return the same device texture, and the image size
    // comes along with it.
    EXPECT_EQ(b.GetTexture(), a.GetTexture());
    EXPECT_EQ(b.GetWidth(), 4);
}

// A decode ahead that was dropped may still hold its texture on a worker when
// the game closes: the device waits for the worker to let go before it goes.
TEST_F(TextureTest, TheDeviceGoesOnlyAfterAWorkerLetsGoOfItsTexture) {
    auto texture =
        std::make_shared<cDirectXTexture>(4, 4, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed, false);
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> letGo{false};
    // The pointer is moved into the job, so the worker holds the only reference and its reset is
    // what frees the texture. The flag is set after that, so seeing it true means the texture is
    // already gone.
    GetDecodePool().Submit([held = std::move(texture), &started, released, &letGo]() mutable {
        started.set_value();
        released.wait();
        held.reset();
        letGo = true;
    });
    // Without this wait the shutdown could begin before the job runs, and the case would not cover
    // a texture held by a busy worker.
    started.get_future().wait();
    // The release has to come from another thread because DestroyAll blocks this one until the job
    // ends. The pause gives DestroyAll time to start waiting first.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    SingletoneBase::DestroyAll();
    // Checked before the join, straight after DestroyAll returns, so that only its own wait can
    // account for the flag.
    EXPECT_TRUE(letGo);
    releaser.join();
}

}  // namespace

TEST_F(TextureTest, BlankLevelHoldsItsImageRectangleAndRefusesOneThatDoesNotFit) {
    cDirectXTexture texture;
    // The level is 8 x 4 and the image inside it 5 x 3. The description reports the level, the
    // width and height report the image, and the scales are the image's share of the level: 5 / 8
    // and 3 / 4.
    ASSERT_TRUE(texture.CreateBlankLevel(8, 4, 5, 3, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed));
    EXPECT_EQ(texture.GetDesc().width, 8u);
    EXPECT_EQ(texture.GetDesc().height, 4u);
    EXPECT_EQ(texture.GetWidth(), 5);
    EXPECT_EQ(texture.GetHeight(), 3);
    EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_A8R8G8B8);
    EXPECT_FLOAT_EQ(texture.GetUScale(), 5.0f / 8.0f);
    EXPECT_FLOAT_EQ(texture.GetVScale(), 3.0f / 4.0f);

    struct sCase {
        const char* name;
        int levelWidth, levelHeight, imageWidth, imageHeight;
    };
    // Each case breaks one rule on one side: an image side must be above zero and no larger than
    // its level side.
    const sCase cases[] = {
        {"image wider than the level", 4, 4, 5, 4},
        {"image taller than the level", 4, 4, 4, 5},
        {"empty image", 4, 4, 0, 4},
        {"negative image", 4, 4, 4, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid texture is put back before each case, so the checks below show that a refused
        // create drops the old contents instead of keeping them.
        ASSERT_TRUE(texture.CreateBlank(2, 2, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed));
        cLogCapture log;
        EXPECT_FALSE(texture.CreateBlankLevel(c.levelWidth, c.levelHeight, c.imageWidth, c.imageHeight,
                                              PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed));
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(log.Contains("Create texture failed"));
        EXPECT_TRUE(texture.IsEmpty());
        EXPECT_EQ(texture.GetWidth(), 0);
        EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_UNKNOWN);
        EXPECT_EQ(texture.GetPool(), eTexturePool::None);
    }
    cLogCapture log;
    EXPECT_FALSE(texture.CreateBlank(0, 3, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed));
    EXPECT_TRUE(log.Contains("Create texture failed"));
    EXPECT_TRUE(texture.IsEmpty());
}
