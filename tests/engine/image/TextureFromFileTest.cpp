// Image files onto the device texture: the level a decoded image sits in,
// its scales and readback, and the alpha merge of two textures.

#include "engine/image/AimgFormat.h"
#include "engine/image/TextureFile.h"
#include "platform/gpu/GpuDevice.h"
#include "tests/support/LogCapture.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

// Creates textures under a device that reports no support for sizes other than powers of two, then
// compares the level, the image size, the scales, the texture matrix and the readback with one
// another. The second test needs no such device: it fills small textures in system memory, merges
// one into the alpha of the other and reads the result. Expected pixels come from the same pattern
// functions that the encoded images are made with.
class TextureFromFileTest : public cRecordingDeviceTest {
protected:
    // Copies the whole set of capabilities and changes one flag, so the others keep their values.
    // It runs before a texture is created, because the level size is fixed at creation.
    void SetNpot(bool npot) {
        sGpuCaps caps = GetGraphics()->GetDevice()->GetCaps();
        caps.nonPowerOfTwo = npot;
        GetGraphics()->GetDevice()->SetCaps(caps);
    }
};

// The span borrows the string's memory, so the string must outlive it and stay unchanged.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST_F(TextureFromFileTest, WithoutNpotAnImageSitsInAPowerOfTwoLevel) {
    SetNpot(false);
    std::string png = MakePng(300, 200, true);
    cDirectXTexture texture;
    sImageInfo info;
    ASSERT_TRUE(
        CreateTextureFromFile(texture, Bytes(png), 0, true, GetServiceTextureDefaults(), "a.png", &info));
    // Each side is rounded up by itself, 300 to 512 and 200 to 256, while GetWidth and GetHeight
    // keep the image's own size.
    EXPECT_EQ(texture.GetDesc().width, 512u);
    EXPECT_EQ(texture.GetDesc().height, 256u);
    EXPECT_EQ(texture.GetWidth(), 300);
    EXPECT_EQ(texture.GetHeight(), 200);
    EXPECT_FLOAT_EQ(texture.GetUScale(), 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(texture.GetVScale(), 200.0f / 256.0f);
    EXPECT_EQ(info.width, 300u);
    EXPECT_EQ(info.fileFormat, IMAGE_FILE_PNG);

    // Row 3 holds the offset. An offset of one whole image must shrink by the same scale as the
    // axes, to 300/512 and 200/256.
    cMatrix matrix = cMatrix::Identity();
    matrix(3, 0) = 1.0f;
    matrix(3, 1) = 1.0f;
    texture.AdjustTextureMatrix(matrix);
    EXPECT_FLOAT_EQ(matrix(0, 0), 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(matrix(1, 1), 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(matrix(2, 2), 1.0f);
    EXPECT_FLOAT_EQ(matrix(3, 0), 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(matrix(3, 1), 200.0f / 256.0f);

    // Readback gives the image rectangle, texel-exact.
    sBgraImage image;
    ASSERT_TRUE(texture.ReadBack(image));
    ASSERT_EQ(image.width, 300u);
    ASSERT_EQ(image.height, 200u);
    EXPECT_EQ(image.pixels, PatternBgra(300, 200, true));

    // Raw texels take the same path.
    std::vector<uint8_t> texels = PatternBgra(3, 5, true);
    cDirectXTexture raw;
    ASSERT_TRUE(raw.CreateFromPixels(3, 5, PIXEL_FORMAT_A8R8G8B8, texels.data(), uint32_t(texels.size()), 0));
    EXPECT_EQ(raw.GetDesc().width, 4u);
    EXPECT_EQ(raw.GetDesc().height, 8u);
    // The image still holds the 300 x 200 picture, so this also shows that ReadBack replaces old
    // contents.
    ASSERT_TRUE(raw.ReadBack(image));
    EXPECT_EQ(image.pixels, texels);
}

TEST_F(TextureFromFileTest, MergeAlphaOnlyInto32BitColour) {
    struct sCase {
        int colourFormat;
        int alphaFormat;
        bool merged;
    };
    const sCase cases[] = {
        {PIXEL_FORMAT_A8R8G8B8, PIXEL_FORMAT_R8G8B8, true},
        {PIXEL_FORMAT_A8R8G8B8, PIXEL_FORMAT_A8R8G8B8, true},
        {PIXEL_FORMAT_R8G8B8, PIXEL_FORMAT_A8R8G8B8, false},  // 24-bit colour has no alpha byte
        {PIXEL_FORMAT_R5G6B5, PIXEL_FORMAT_A8R8G8B8, false},  // nor has 16-bit
        {PIXEL_FORMAT_A4R4G4B4, PIXEL_FORMAT_A8R8G8B8, false},
        {PIXEL_FORMAT_A8R8G8B8, PIXEL_FORMAT_DXT1, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.colourFormat * 100 + c.alphaFormat);
        cDirectXTexture colour(3, 2, c.colourFormat, eTexturePool::SystemMemory, false);
        cDirectXTexture alpha(3, 2, c.alphaFormat, eTexturePool::SystemMemory, false);
        uint32_t pitch = 0, height = 0;
        // DXT1 stores blocks, not single texels, so there is nothing to fill texel by texel.
        if (c.alphaFormat != PIXEL_FORMAT_DXT1) {
            uint8_t* bits = alpha.Lock(pitch, height);
            ASSERT_NE(bits, nullptr);
            uint32_t bytes = GetBytesPerTexel(c.alphaFormat);
            for (uint32_t y = 0; y < 2; ++y)
                for (uint32_t x = 0; x < 3; ++x) {
                    uint8_t* t = bits + y * pitch + x * bytes;
                    t[0] = 10;
                    t[1] = 20;
                    t[2] = uint8_t(31 + x);  // mean (61 + x) / 3
                }
            alpha.Unlock();
        }
        sImageInfo info{3, 2, 0, 0};
        cLogCapture log;
        EXPECT_EQ(MergeAlphaTexture(colour, alpha, info, info), c.merged);
        if (!c.merged)
            continue;
        sBgraImage image;
        ASSERT_TRUE(colour.ReadBack(image));
        // 61/3 and 62/3 are cut to 20 and 63/3 is 21, so a rounded mean would fail at x = 1.
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(image.Texel(x, 1)[3], (61 + x) / 3);
    }
}

}  // namespace
