// Every texture format on a real GL context: hand-made texels are uploaded,
// drawn texel for pixel into a render target and read back.

#include "tests/platform/gpu/GpuTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using UploadBytes = std::vector<uint8_t>;
using Texel = std::array<uint8_t, 4>;

// Four is also the side of one DXT block, so a single block covers the whole image in the block
// format test.
constexpr int kSide = 4;

// Four texels of a 4 x 4 image: A at (0, 0), B at (3, 0), C at (0, 3) and D
// everywhere else; so a swapped channel, a flipped row order or a shifted
// column all show.
enum { kA, kB, kC, kD };
// Maps a pixel to the slot whose encoding and expected colour apply there: (3, 0) gives kB, while
// (3, 3) falls through to kD. Builders and checks share it, so the picture and the expectation
// cannot drift apart.
int Slot(int x, int y) {
    return x == 0 && y == 0 ? kA : (x == 3 && y == 0 ? kB : (x == 0 && y == 3 ? kC : kD));
}

// One format with the same four colours given twice: as the bytes the format stores and as the
// pixels that must come out of the draw.
struct sUploadCase {
    const char* name;
    int format;
    UploadBytes texels[4];  // encoding of A, B, C, D (uncompressed formats)
    Texel expected[4];      // BGRA of A, B, C, D
};

// Joins the encodings row by row from the top with no padding, so a 2-byte format gives 32 bytes.
// It suits only formats where a texel has whole bytes of its own; YUY2 and the block formats have
// their own builders.
UploadBytes BuildImage(const sUploadCase& c) {
    UploadBytes out;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const UploadBytes& t = c.texels[Slot(x, y)];
            out.insert(out.end(), t.begin(), t.end());
        }
    return out;
}

// YUY2 texels carry luma only here (chroma 128 for every pair), so pairs can
// mix slots.
UploadBytes BuildYuy2(const uint8_t luma[4]) {
    // Four bytes hold two pixels: luma, chroma, luma, chroma. Row 0 reads A D, then D B, so with
    // the luma values of the Yuy2 test its first pair is 235, 128, 81, 128.
    UploadBytes out;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; x += 2) {
            out.insert(out.end(), {luma[Slot(x, y)], 128, luma[Slot(x + 1, y)], 128});
        }
    return out;
}

// Block texels: colour index and alpha index per slot.
UploadBytes ColourBlock(uint16_t c0, uint16_t c1, const uint8_t index[4]) {
    // Each texel has a 2-bit index, the first in the lowest bits. With indices 0 to 3 for A to D,
    // row 0 is A D D B, that is 0, 3, 3, 1, which packs into the byte 0x7C.
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint32_t(index[Slot(i % 4, i / 4)]) << (2 * i);
    // The two 16-bit end colours go first and then the index bits, all low byte first.
    return {uint8_t(c0),   uint8_t(c0 >> 8),   uint8_t(c1),         uint8_t(c1 >> 8),
            uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
}

class TextureUploadGlTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // device and the target without checking them.
        ASSERT_TRUE(m_ctx.IsReady()) << "no offscreen GL context";
        m_target = m_device.CreateTexture(kSide, kSide, PIXEL_FORMAT_A8R8G8B8, true);
        ASSERT_NE(m_target, nullptr);
    }

    // Draws a texture of the texels onto the target with the texels passed
    // through unchanged and gives the target's pixels.
    sBgraImage DrawThrough(int format, const UploadBytes& texels) {
        // The texture is kept in the member, so a test can change it and call DrawTexture again,
        // or look at its GL handle. On failure the empty image is reported by the caller's checks.
        m_texture = m_ctx.MakeTexture(format, kSide, kSide, texels);
        if (!m_texture)
            return {};
        return DrawTexture();
    }

    // Draws the current texture texel for pixel onto the cleared target
    // (pixel centres fall on texel centres) and reads the target back.
    sBgraImage DrawTexture() {
        m_device.SetRenderTarget(m_target.get());
        m_device.SetViewport(sGpuViewport{0, 0, kSide, kSide, 0.0f, 1.0f});
        // Pixels the quad misses keep this opaque magenta, {255, 0, 255, 255} in BGRA order,
        // instead of what an earlier case drew.
        m_device.Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFFFF00FF, 1.0f, 0);
        m_ctx.TextureState();
        // Point filtering takes a single texel for a pixel, so no neighbour is mixed into the
        // result.
        m_device.SetSamplerState(0, GPU_SAMP_MIN_FILTER, GPU_FILTER_POINT);
        m_device.SetSamplerState(0, GPU_SAMP_MAG_FILTER, GPU_FILTER_POINT);
        m_device.SetTexture(0, m_texture.get());
        EXPECT_TRUE(m_ctx.DrawQuad(0, 0, kSide, kSide, 0xFFFFFFFF));
        // Nothing may stay bound past this point: the next DrawThrough replaces m_texture and
        // frees the one set here.
        m_device.SetTexture(0, nullptr);
        m_device.SetRenderTarget(nullptr);

        sBgraImage image;
        // The order matters: the read-back first brings the drawn pixels into the target's
        // processor copy, and ReadBgra then converts that copy.
        if (!m_device.ReadBackRenderTarget(m_target.get()) || !m_target->GetStorage().ReadBgra(image))
            return {};
        return image;
    }

    // The context goes last: the textures must not outlive its device.
    cGpuTestContext m_ctx;
    // A reference into m_ctx, so m_ctx has to be declared before it: members are initialised in
    // the order of declaration.
    cGpuDevice& m_device = m_ctx.Device();
    std::unique_ptr<cGpuTexture> m_target;
    std::unique_ptr<cGpuTexture> m_texture;
};

// The size checks come first because an empty image has no texels to look at. Being fatal, they
// leave this function, but the calling test carries on with its next case.
void ExpectPixels(const sBgraImage& image, const Texel expected[4]) {
    ASSERT_EQ(image.width, uint32_t(kSide));
    ASSERT_EQ(image.height, uint32_t(kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint8_t* p = image.Texel(x, y);
            const Texel& e = expected[Slot(x, y)];
            // One step of tolerance allows for rounding when few bits are widened to eight: 16 of
            // 31 becomes 131.6, which may come back as 131 or 132.
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(p[ch], e[ch], 1) << "pixel " << x << "," << y << " channel "
                                             << "BGRA"[ch];
        }
}

}  // namespace

TEST_F(TextureUploadGlTest, UncompressedFormats) {
    // Encodings are little-endian. In R5G6B5, 10 84 is 0x8410: red 16, green 32, blue 16, widened
    // to 0x84, 0x82, 0x84. In A4R4G4B4, 23 F1 is 0xF123, and each digit is doubled: blue 0x33,
    // green 0x22, red 0x11, alpha 0xFF. V8U8 holds signed bytes that come out shifted by 128: 0x10
    // gives red 0x90, 0xF0 (-16) gives green 0x70, and blue is 255.
    const sUploadCase kCases[] = {
        {"R8G8B8",
         PIXEL_FORMAT_R8G8B8,
         {{0x10, 0x20, 0x30}, {255, 0, 0}, {0, 0, 255}, {0x80, 0x80, 0x80}},
         {{0x10, 0x20, 0x30, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0x80, 0x80, 0x80, 255}}},
        {"A8R8G8B8",
         PIXEL_FORMAT_A8R8G8B8,
         {{0x10, 0x20, 0x30, 0x40}, {255, 0, 0, 255}, {0, 0, 255, 0x80}, {0, 255, 0, 0}},
         {{0x10, 0x20, 0x30, 0x40}, {255, 0, 0, 255}, {0, 0, 255, 0x80}, {0, 255, 0, 0}}},
        {"X8R8G8B8",
         PIXEL_FORMAT_X8R8G8B8,
         {{0x10, 0x20, 0x30, 0x40}, {255, 0, 0, 255}, {0, 0, 255, 0x80}, {0, 255, 0, 0}},
         {{0x10, 0x20, 0x30, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}}},
        {"R5G6B5",
         PIXEL_FORMAT_R5G6B5,
         {{0x00, 0xF8}, {0x1F, 0x00}, {0xE0, 0x07}, {0x10, 0x84}},
         {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0x84, 0x82, 0x84, 255}}},
        {"A1R5G5B5",
         PIXEL_FORMAT_A1R5G5B5,
         {{0x00, 0xFC}, {0x1F, 0x00}, {0xE0, 0x83}, {0x10, 0x42}},
         {{0, 0, 255, 255}, {255, 0, 0, 0}, {0, 255, 0, 255}, {0x84, 0x84, 0x84, 0}}},
        {"A4R4G4B4",
         PIXEL_FORMAT_A4R4G4B4,
         {{0x23, 0xF1}, {0x00, 0x0F}, {0xF0, 0x80}, {0x77, 0x77}},
         {{0x33, 0x22, 0x11, 0xFF}, {0, 0, 0xFF, 0}, {0, 0xFF, 0, 0x88}, {0x77, 0x77, 0x77, 0x77}}},
        {"V8U8",
         PIXEL_FORMAT_V8U8,
         {{0x10, 0xF0}, {0x00, 0x00}, {0x7F, 0x81}, {0x80, 0x7F}},
         {{255, 0x70, 0x90, 255}, {255, 0x80, 0x80, 255}, {255, 0x01, 0xFF, 255}, {255, 0xFF, 0x00, 255}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ExpectPixels(DrawThrough(c.format, BuildImage(c)), c.expected);
    }
}

TEST_F(TextureUploadGlTest, Yuy2) {
    // Luma runs from 16 for black to 235 for white, so grey is (Y - 16) * 255 / 219: 126 gives 128
    // and 81 gives 76. Chroma of 128 adds no colour.
    const uint8_t luma[4] = {235, 16, 126, 81};
    const Texel expected[4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}, {76, 76, 76, 255}};
    ExpectPixels(DrawThrough(PIXEL_FORMAT_YUY2, BuildYuy2(luma)), expected);
}

TEST_F(TextureUploadGlTest, BlockFormats) {
    const uint8_t colourIndex[4] = {0, 1, 2, 3};
    struct Case {
        const char* name;
        int format;
        UploadBytes block;
        Texel expected[4];
    };
    // Eight alpha bytes come before the colour block, 4 bits for each texel.
    UploadBytes dxt3 = {0, 0, 0, 0, 0, 0, 0, 0};
    {
        const uint8_t alpha[4] = {0xF, 0x0, 0x8, 0x4};
        // Even texels take the low half of a byte. The first byte holds A and D, 0xF and 0x4, and
        // becomes 0x4F. Four bits widen by a factor of 17, so 0x8 is expected as 136 and 0x4 as
        // 68.
        for (int i = 0; i < 16; ++i)
            dxt3[i / 2] |= uint8_t(alpha[Slot(i % 4, i / 4)] << (4 * (i & 1)));
        const UploadBytes colours = ColourBlock(0xF800, 0x001F, colourIndex);
        dxt3.insert(dxt3.end(), colours.begin(), colours.end());
    }
    // The first end value is the larger, which selects the ramp of eight alphas: index 2 is (6 *
    // 200 + 100) / 7, about 186, and index 7 is (200 + 6 * 100) / 7, about 114.
    UploadBytes dxt5 = {200, 100};
    {
        const uint8_t alphaIndex[4] = {0, 1, 2, 7};
        uint64_t bits = 0;
        // Sixteen 3-bit indices make 48 bits, too many for a 32-bit value; they are stored as the
        // 6 low bytes, lowest first.
        for (int i = 0; i < 16; ++i)
            bits |= uint64_t(alphaIndex[Slot(i % 4, i / 4)]) << (3 * i);
        for (int b = 0; b < 6; ++b)
            dxt5.push_back(uint8_t(bits >> (8 * b)));
        const UploadBytes colours = ColourBlock(0x07E0, 0x001F, colourIndex);
        dxt5.insert(dxt5.end(), colours.begin(), colours.end());
    }
    // In DXT1 the order of the end colours picks the mode. 0x001F is below 0xF800, so index 2 is
    // the midpoint (128, 0, 128) and index 3 is transparent black. DXT3 and DXT5 blend in thirds:
    // red to blue at index 2 gives red 170 and blue 85.
    const Case kCases[] = {
        {"DXT1 with transparent black",
         PIXEL_FORMAT_DXT1,
         ColourBlock(0x001F, 0xF800, colourIndex),
         {{255, 0, 0, 255}, {0, 0, 255, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}}},
        {"DXT3",
         PIXEL_FORMAT_DXT3,
         dxt3,
         {{0, 0, 255, 255}, {255, 0, 0, 0}, {85, 0, 170, 136}, {170, 0, 85, 68}}},
        {"DXT5",
         PIXEL_FORMAT_DXT5,
         dxt5,
         {{0, 255, 0, 200}, {255, 0, 0, 100}, {85, 170, 0, 186}, {170, 85, 0, 114}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ExpectPixels(DrawThrough(c.format, c.block), c.expected);
    }
}

TEST_F(TextureUploadGlTest, ChangedRectangleIsUploadedAgain) {
    // After the first draw, a locked rectangle of new texels replaces only
    // its own part of the GL texture.
    UploadBytes texels(kSide * kSide * 4, 0);
    // Sets only the alpha bytes, which makes the starting image opaque black.
    for (size_t i = 0; i < texels.size(); i += 4)
        texels[i + 3] = 255;
    // This draw puts the whole black image into the GL texture, so the later draw has only the
    // locked part to bring up to date.
    ASSERT_FALSE(DrawThrough(PIXEL_FORMAT_A8R8G8B8, texels).IsEmpty());

    const sTexelRect rect{2, 1, 4, 3};
    sTextureLock lock;
    ASSERT_TRUE(m_texture->Lock(lock, &rect));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::memcpy(lock.bits + y * lock.pitch + x * 4, Texel{255, 255, 255, 255}.data(), 4);
    m_texture->Unlock();

    // DrawTexture is called directly because DrawThrough would make a new texture and upload all
    // of it.
    const sBgraImage image = DrawTexture();
    ASSERT_EQ(image.width, uint32_t(kSide));
    ASSERT_EQ(image.height, uint32_t(kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= 2 && y >= 1 && y < 3;
            EXPECT_EQ(image.Texel(x, y)[1], inside ? 255 : 0) << x << "," << y;
        }
}

TEST_F(TextureUploadGlTest, ATextureOfAReleasedOnesSizeTakesItsStorageWithItsOwnTexels) {
    // White occurs nowhere in the texels used below, so anything left over from the old texture
    // would show.
    UploadBytes white(kSide * kSide * 4, 255);
    ASSERT_FALSE(DrawThrough(PIXEL_FORMAT_A8R8G8B8, white).IsEmpty());
    // The GL name is copied out now, as the texture object is gone after the reset.
    const uint32_t released = m_texture->Handles().texture;
    ASSERT_NE(released, 0u);
    // Release, Present and the new texture must come in this order: the storage is free for reuse
    // only once the frame has ended.
    m_texture.reset();
    m_device.Present();  // the device releases what went since the last frame

    const sUploadCase fresh = {
        "A8R8G8B8",
        PIXEL_FORMAT_A8R8G8B8,
        {{0x10, 0x20, 0x30, 0x40}, {255, 0, 0, 255}, {0, 0, 255, 0x80}, {0, 255, 0, 0}},
        {{0x10, 0x20, 0x30, 0x40}, {255, 0, 0, 255}, {0, 0, 255, 0x80}, {0, 255, 0, 0}}};
    ExpectPixels(DrawThrough(fresh.format, BuildImage(fresh)), fresh.expected);
    EXPECT_EQ(m_texture->Handles().texture, released) << "the storage kept is used again";
}
