// Block compression of decoded texels for the DXT3 / DXT5 texture default:
// the blocks written are decoded again by the device layer's own decoder.

#include "engine/image/DxtEncoder.h"

#include "platform/gpu/TextureFormats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// width x height BGRA texels of texel(x, y) = 0xAARRGGBB.
template <class Fn>
std::vector<uint8_t> Bgra(uint32_t width, uint32_t height, Fn texel) {
    std::vector<uint8_t> out(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = texel(x, y);
            uint8_t* p = &out[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
            p[3] = uint8_t(v >> 24);
        }
    return out;
}

// Compresses and decodes again: decoded is paddedWidth x paddedHeight (the
// whole blocks), so texels beyond the image can be looked at too.
std::vector<uint8_t> RoundTrip(int format, const std::vector<uint8_t>& bgra, uint32_t width,
                               uint32_t height) {
    const uint32_t pitch = uint32_t(GetRowPitch(format, width));
    std::vector<uint8_t> blocks(size_t(pitch) * GetRowCount(format, height), 0xCD);
    EXPECT_TRUE(CompressBgraToDxt(format, bgra.data(), width * 4, width, height, blocks.data(), pitch));
    return ConvertImageToBgra(format, blocks, pitch, (width + 3) / 4 * 4, (height + 3) / 4 * 4);
}

const uint8_t* At(const std::vector<uint8_t>& bgra, uint32_t width, uint32_t x, uint32_t y) {
    return &bgra[(size_t(y) * width + x) * 4];
}

}  // namespace

// DXT3 keeps 4 bits of alpha a texel: each alpha goes to the nearest of the
// sixteen levels 0, 17, ..., 255.
TEST(DxtEncoderTest, Dxt3AlphaTakesTheNearestOfSixteenLevels) {
    struct Case {
        uint8_t alpha, decoded;
    };
    const Case kCases[] = {{0, 0},     {8, 0},     {9, 17},    {17, 17},   {128, 136}, {136, 136},
                           {200, 204}, {246, 238}, {247, 255}, {254, 255}, {255, 255}, {1, 0},
                           {25, 17},   {26, 34},   {100, 102}, {60, 68}};
    static_assert(sizeof(kCases) / sizeof(kCases[0]) == 16, "one block");
    const auto image = Bgra(
        4, 4, [&](uint32_t x, uint32_t y) { return uint32_t(kCases[y * 4 + x].alpha) << 24 | 0x00FFFFFFu; });
    const auto decoded = RoundTrip(PIXEL_FORMAT_DXT3, image, 4, 4);
    ASSERT_EQ(decoded.size(), 64u);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(decoded[i * 4 + 3], kCases[i].decoded) << "alpha " << int(kCases[i].alpha);
        EXPECT_EQ(decoded[i * 4 + 0], 0xFF) << "colour of texel " << i;
    }
}

// Two colours a block (each exact in R5G6B5), with alpha, in both formats; a
// size that is not a multiple of 4 fills its last blocks with the edge.
TEST(DxtEncoderTest, TwoColourBlocksComeBackAndTheEdgeFillsTheLastBlocks) {
    // 6 x 5: red on the left half of every block, blue on the right; alpha 0
    // in the top row, opaque elsewhere.
    const uint32_t kRed = 0xFF0000u, kBlue = 0x0000FFu;
    const auto texel = [&](uint32_t x, uint32_t y) {
        const uint32_t alpha = y == 0 ? 0u : 0xFFu;
        return alpha << 24 | ((x % 4) < 2 ? kRed : kBlue);
    };
    const auto image = Bgra(6, 5, texel);
    for (int format : {PIXEL_FORMAT_DXT3, PIXEL_FORMAT_DXT5}) {
        SCOPED_TRACE(GetPixelFormatName(format));
        const auto decoded = RoundTrip(format, image, 6, 5);
        ASSERT_EQ(decoded.size(), size_t(8 * 8 * 4));
        for (uint32_t y = 0; y < 5; ++y)
            for (uint32_t x = 0; x < 6; ++x) {
                const uint32_t want = texel(x, y);
                const uint8_t* got = At(decoded, 8, x, y);
                EXPECT_EQ(got[0], uint8_t(want)) << x << "," << y;
                EXPECT_EQ(got[1], uint8_t(want >> 8)) << x << "," << y;
                EXPECT_EQ(got[2], uint8_t(want >> 16)) << x << "," << y;
                EXPECT_EQ(got[3], uint8_t(want >> 24)) << x << "," << y;
            }
        // Beyond the image: the last column and row repeated.
        for (uint32_t x = 6; x < 8; ++x)
            EXPECT_EQ(0, std::memcmp(At(decoded, 8, x, 2), At(decoded, 8, 5, 2), 4)) << "column " << x;
        for (uint32_t y = 5; y < 8; ++y)
            EXPECT_EQ(0, std::memcmp(At(decoded, 8, 1, y), At(decoded, 8, 1, 4), 4)) << "row " << y;
    }
}

// Colours along a line through colour space (what a block's palette can
// hold) and an alpha ramp come back within what R5G6B5 end points, their
// blends and the alpha steps keep.
TEST(DxtEncoderTest, AGradientStaysClose) {
    const auto texel = [](uint32_t x, uint32_t y) {
        return (y * 30) << 24 | (x * 30) << 16 | (255 - x * 25) << 8 | (x * 10);
    };
    const auto image = Bgra(8, 8, texel);
    for (int format : {PIXEL_FORMAT_DXT3, PIXEL_FORMAT_DXT5}) {
        const auto decoded = RoundTrip(format, image, 8, 8);
        ASSERT_EQ(decoded.size(), image.size());
        for (size_t i = 0; i < image.size(); ++i)
            EXPECT_LE(std::abs(int(decoded[i]) - int(image[i])), 12)
                << GetPixelFormatName(format) << " byte " << i;
    }
}

TEST(DxtEncoderTest, RefusesOtherFormatsAndShortPitches) {
    const auto image = Bgra(4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    std::vector<uint8_t> blocks(64, 0xCD);
    struct Case {
        const char* name;
        int format;
        uint32_t sourcePitch, width, height, destPitch;
    };
    const Case kCases[] = {
        {"DXT1", PIXEL_FORMAT_DXT1, 16, 4, 4, 8},
        {"A8R8G8B8", PIXEL_FORMAT_A8R8G8B8, 16, 4, 4, 16},
        {"source pitch under a row", PIXEL_FORMAT_DXT3, 12, 4, 4, 16},
        {"block row under its blocks", PIXEL_FORMAT_DXT5, 16, 4, 4, 8},
        {"empty image", PIXEL_FORMAT_DXT3, 16, 0, 4, 16},
    };
    for (const Case& c : kCases) {
        EXPECT_FALSE(CompressBgraToDxt(c.format, image.data(), c.sourcePitch, c.width, c.height,
                                       blocks.data(), c.destPitch))
            << c.name;
        for (uint8_t b : blocks)
            ASSERT_EQ(b, 0xCD) << c.name << ": nothing written";
    }
}
