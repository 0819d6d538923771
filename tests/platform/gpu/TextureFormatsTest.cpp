// Pixel formats: sizes, and conversion of hand-made texels (DXT blocks
// included) into BGRA.

#include "platform/gpu/DxtBlocks.h"
#include "platform/gpu/TextureFormats.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Pitch 0 stands for tightly packed rows.
Bytes Decode(int format, const Bytes& source, uint32_t width, uint32_t height) {
    return ConvertImageToBgra(format, source, 0, width, height);
}

// Joins texels given as blue, green, red, alpha. Comparing a result with this list checks its
// length as well as its bytes.
Bytes Bgra(std::initializer_list<std::array<uint8_t, 4>> texels) {
    Bytes out;
    for (const auto& t : texels)
        out.insert(out.end(), t.begin(), t.end());
    return out;
}

// A DXT colour block: end colours, then one 2-bit index per texel in row order.
Bytes ColourBlock(uint16_t c0, uint16_t c1, const std::array<uint8_t, 16>& indexes) {
    // Texel i takes bits 2i and 2i + 1, so each row of four fills one byte with its leftmost texel
    // in the lowest bits. The row 0, 1, 2, 3 becomes 0 + 4 + 32 + 192 = 0xE4. The mask keeps a
    // larger index from spilling into its neighbour.
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint32_t(indexes[i] & 3) << (2 * i);
    return {uint8_t(c0),   uint8_t(c0 >> 8),   uint8_t(c1),         uint8_t(c1 >> 8),
            uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
}

// Equal end colours select the three-colour mode, but all indexes are 0, so each texel is the
// first end colour and opaque.
Bytes SolidDxt1(uint16_t colour) {
    return ColourBlock(colour, colour, {});
}

constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kGreen565 = 0x07E0;
constexpr uint16_t kBlue565 = 0x001F;
// Each row steps through all four indexes, so the column of a texel is also its palette index.
constexpr std::array<uint8_t, 16> kColumnIndexes = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

// Takes tightly packed rows and does no bounds check; callers check the size of the image first or
// pass a full block.
std::array<uint8_t, 4> TexelAt(const Bytes& bgra, uint32_t width, uint32_t x, uint32_t y) {
    const uint8_t* t = bgra.data() + (size_t(y) * width + x) * 4;
    return {t[0], t[1], t[2], t[3]};
}

}  // namespace

TEST(TextureFormatsTest, SizesAndPitches) {
    struct Case {
        int format;
        uint32_t width, height;
        uint64_t pitch;
        uint32_t rows;
        uint64_t size;
    };
    // Block formats round both sides up to whole blocks of 4 x 4. DXT5 at 8 x 9 has 2 blocks of 16
    // bytes across, a pitch of 32, and 3 block rows, 96 bytes. YUY2 stores two texels in 4 bytes,
    // so width 3 takes 2 pairs, 8 bytes. Formats without a texture layout, and the unknown number
    // 99, give 0 for all three values.
    const Case kCases[] = {
        {PIXEL_FORMAT_A8R8G8B8, 3, 2, 12, 2, 24},
        {PIXEL_FORMAT_X8R8G8B8, 1, 1, 4, 1, 4},
        {PIXEL_FORMAT_R8G8B8, 5, 1, 15, 1, 15},
        {PIXEL_FORMAT_R5G6B5, 3, 3, 6, 3, 18},
        {PIXEL_FORMAT_A4R4G4B4, 2, 1, 4, 1, 4},
        {PIXEL_FORMAT_V8U8, 2, 2, 4, 2, 8},
        {PIXEL_FORMAT_YUY2, 3, 1, 8, 1, 8},  // an odd width takes a whole pair
        {PIXEL_FORMAT_DXT1, 256, 128, 512, 32, 16384},
        {PIXEL_FORMAT_DXT1, 5, 3, 16, 1, 16},  // partial blocks count whole
        {PIXEL_FORMAT_DXT3, 1, 1, 16, 1, 16},
        {PIXEL_FORMAT_DXT5, 8, 9, 32, 3, 96},
        {PIXEL_FORMAT_DXT5, 0, 0, 0, 0, 0},
        {PIXEL_FORMAT_PVRTC4, 4, 4, 0, 0, 0},  // only ever expanded by its loader
        {PIXEL_FORMAT_UNKNOWN, 4, 4, 0, 0, 0},
        {99, 4, 4, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << GetPixelFormatName(c.format) << " " << c.width << "x" << c.height);
        EXPECT_EQ(GetRowPitch(c.format, c.width), c.pitch);
        EXPECT_EQ(GetRowCount(c.format, c.height), c.rows);
        EXPECT_EQ(GetLevelSize(c.format, c.width, c.height), c.size);
    }
    EXPECT_EQ(GetBytesPerBlock(PIXEL_FORMAT_DXT1), 8u);
    EXPECT_EQ(GetBytesPerBlock(PIXEL_FORMAT_DXT5), 16u);
    // A DXT texel has no whole number of bytes, so this answers 0, while the counted variant below
    // answers 4 for the same format.
    EXPECT_EQ(GetBytesPerTexel(PIXEL_FORMAT_DXT1), 0u);
    EXPECT_EQ(GetCountedBytesPerTexel(PIXEL_FORMAT_R8G8B8), 3u);
    EXPECT_EQ(GetCountedBytesPerTexel(PIXEL_FORMAT_A1R5G5B5), 2u);
    EXPECT_EQ(GetCountedBytesPerTexel(PIXEL_FORMAT_DXT1), 4u);
    EXPECT_FALSE(IsTextureFormat(PIXEL_FORMAT_PVRTC2));
    EXPECT_TRUE(IsTextureFormat(PIXEL_FORMAT_V8U8));
    EXPECT_FALSE(HasAlpha(PIXEL_FORMAT_X8R8G8B8));
}

TEST(TextureFormatsTest, SizeLimits) {
    struct Case {
        int format;
        uint32_t width, height;
        bool accepted;
        uint64_t bytes;
    };
    // Both the sides and the total size are limited. DXT1 at 16384 x 16384 is 4096 block rows of
    // 32768 bytes, 128 MiB, and passes; the same sides at 4 bytes a texel are refused. A width of
    // 16385 is refused although its single row is small. An empty image is accepted with 0 bytes.
    const Case kCases[] = {
        {PIXEL_FORMAT_A8R8G8B8, 0, 0, true, 0},
        {PIXEL_FORMAT_A8R8G8B8, 0, 100, true, 0},
        {PIXEL_FORMAT_A8R8G8B8, 8192, 8192, true, 256ull << 20},
        {PIXEL_FORMAT_A8R8G8B8, 16384, 16384, false, 0},  // 1 GiB
        {PIXEL_FORMAT_DXT1, 16384, 16384, true, 128ull << 20},
        {PIXEL_FORMAT_R8G8B8, 16385, 1, false, 0},
        {PIXEL_FORMAT_R8G8B8, 1, 0xFFFFFFFFu, false, 0},
        {PIXEL_FORMAT_PVRTC4_ALPHA, 4, 4, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
        cLogCapture log;
        // Starts at a value no case expects, so the check below fails if the function leaves bytes
        // unset. A refusal has to set it to 0.
        uint64_t bytes = 123;
        EXPECT_EQ(CheckTextureSize(c.format, c.width, c.height, bytes, "test"), c.accepted);
        EXPECT_EQ(bytes, c.bytes);
        // A refusal logs exactly one error and an accepted size logs none. The capture is made
        // anew for each case, so errors of an earlier case aren't counted.
        EXPECT_EQ(log.ErrorCount(), c.accepted ? 0 : 1);
    }
}

TEST(TextureFormatsTest, UncompressedTexelsToBgra) {
    struct Case {
        const char* what;
        int format;
        uint32_t width;
        Bytes texels;
        Bytes expected;
    };
    // Narrow fields are widened by repeating their top bits: 0x8410 has red 16, which becomes 128
    // + 4 = 0x84, and green 32, which becomes 128 + 2 = 0x82. V8U8 holds signed bytes that are
    // shifted by 128: 0x10 becomes red 0x90, and 0xF0, which is -16, becomes green 0x70. In YUY2
    // luma 235 is white and 16 is black, with 128 as neutral chroma for both texels of the pair.
    const Case kCases[] = {
        {"R8G8B8 is B, G, R",
         PIXEL_FORMAT_R8G8B8,
         2,
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60},
         Bgra({{0x10, 0x20, 0x30, 0xFF}, {0x40, 0x50, 0x60, 0xFF}})},
        {"A8R8G8B8 is copied", PIXEL_FORMAT_A8R8G8B8, 1, {1, 2, 3, 4}, Bgra({{1, 2, 3, 4}})},
        {"X8R8G8B8 gets alpha 255", PIXEL_FORMAT_X8R8G8B8, 1, {1, 2, 3, 0}, Bgra({{1, 2, 3, 0xFF}})},
        {"R5G6B5 primaries",
         PIXEL_FORMAT_R5G6B5,
         3,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00},
         Bgra({{0, 0, 0xFF, 0xFF}, {0, 0xFF, 0, 0xFF}, {0xFF, 0, 0, 0xFF}})},
        {"R5G6B5 replicates top bits",
         PIXEL_FORMAT_R5G6B5,
         1,
         {0x10, 0x84},
         Bgra({{0x84, 0x82, 0x84, 0xFF}})},
        {"A1R5G5B5 alpha bit",
         PIXEL_FORMAT_A1R5G5B5,
         3,
         {0x00, 0xFC, 0xE0, 0x03, 0x01, 0x00},
         Bgra({{0, 0, 0xFF, 0xFF}, {0, 0xFF, 0, 0}, {0x08, 0, 0, 0}})},
        {"A4R4G4B4 nibbles",
         PIXEL_FORMAT_A4R4G4B4,
         2,
         {0x23, 0xF1, 0x0F, 0x70},
         Bgra({{0x33, 0x22, 0x11, 0xFF}, {0xFF, 0, 0, 0x77}})},
        {"V8U8 biased",
         PIXEL_FORMAT_V8U8,
         2,
         {0x10, 0xF0, 0x00, 0x80},
         Bgra({{0xFF, 0x70, 0x90, 0xFF}, {0xFF, 0x00, 0x80, 0xFF}})},
        {"YUY2 white and black share chroma",
         PIXEL_FORMAT_YUY2,
         2,
         {235, 128, 16, 128},
         Bgra({{0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0xFF}})},
        {"YUY2 red, odd width", PIXEL_FORMAT_YUY2, 1, {81, 90, 81, 240}, Bgra({{0, 0, 0xFF, 0xFF}})},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(c.format, c.texels, c.width, 1), c.expected);
    }
}

TEST(TextureFormatsTest, Dxt1FourColourMode) {
    // c0 > c1: two colours between the end colours, all opaque.
    const Bytes block = ColourBlock(kRed565, kBlue565, kColumnIndexes);
    // Index 2 is two thirds of c0 and one third of c1, so red 170 and blue 85; index 3 has the
    // shares swapped. Bytes are blue first.
    const Bytes row = Bgra({{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}});
    const Bytes out = Decode(PIXEL_FORMAT_DXT1, block, 4, 4);
    // Stops the test on a wrong size, since the iterators below would otherwise run past the end
    // of out.
    ASSERT_EQ(out.size(), 64u);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Bytes(out.begin() + y * 16, out.begin() + y * 16 + 16), row) << "row " << y;
}

TEST(TextureFormatsTest, Dxt1ThreeColourModeHasTransparentBlack) {
    struct Case {
        uint16_t c0, c1;
        std::array<uint8_t, 4> third, fourth;
    };
    // Index 2 is the mean of the end colours, 127.5 for red and for blue, expected rounded up to
    // 128. Index 3 is black with alpha 0, also when the end colours are equal.
    const Case kCases[] = {
        {kBlue565, kRed565, {128, 0, 128, 255}, {0, 0, 0, 0}},   // c0 < c1
        {kGreen565, kGreen565, {0, 255, 0, 255}, {0, 0, 0, 0}},  // equal end colours
    };
    for (const auto& c : kCases) {
        uint8_t texels[kBlockTexelBytes];
        const Bytes block = ColourBlock(c.c0, c.c1, kColumnIndexes);
        // Calls the block decoder directly; it fills a whole 4 x 4 block of packed BGRA, hence the
        // width of 4 given to TexelAt.
        DecodeDxt1Block(block.data(), texels);
        const Bytes all(texels, texels + kBlockTexelBytes);
        // Column 2 holds index 2 and column 3 holds index 3, so the row chosen doesn't matter.
        EXPECT_EQ(TexelAt(all, 4, 2, 1), c.third) << c.c0 << " " << c.c1;
        EXPECT_EQ(TexelAt(all, 4, 3, 3), c.fourth) << c.c0 << " " << c.c1;
    }
}

TEST(TextureFormatsTest, Dxt3ExplicitAlphaAndAlwaysFourColours) {
    // Texel i has alpha nibble i; the colour block's c0 < c1 must not switch
    // DXT3 to the transparent mode.
    Bytes block = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    // Index 3 tells the modes apart: with four colours it is one third blue and two thirds red,
    // (85, 0, 170), while the three-colour mode would make it black.
    const Bytes colours = ColourBlock(kBlue565, kRed565, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    block.insert(block.end(), colours.begin(), colours.end());
    const Bytes out = Decode(PIXEL_FORMAT_DXT3, block, 4, 4);
    ASSERT_EQ(out.size(), 64u);
    for (uint32_t i = 0; i < 16; ++i) {
        // A nibble widens to a byte by a factor of 17, so 0 stays 0, 8 becomes 136 and 15 becomes
        // 255. The low nibble of each alpha byte belongs to the earlier texel.
        const std::array<uint8_t, 4> expected = {85, 0, 170, uint8_t(i * 17)};
        EXPECT_EQ(TexelAt(out, 4, i % 4, i / 4), expected) << "texel " << i;
    }
}

TEST(TextureFormatsTest, Dxt5AlphaModes) {
    struct Case {
        const char* what;
        uint8_t a0, a1;
        std::array<uint8_t, 8> values;
    };
    // With a0 > a1 the other six values lie in sevenths between the ends: index 2 is 6 * 255 / 7 =
    // 218.6, expected as 219. Otherwise four values lie in fifths, index 2 being (4 * 40 + 240) /
    // 5 = 80, and indexes 6 and 7 are fixed at 0 and 255.
    const Case kCases[] = {
        {"a0 > a1: eight values", 255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
        {"a0 <= a1: six values, 0 and 255", 40, 240, {40, 240, 80, 120, 160, 200, 0, 255}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Texel i takes alpha index i % 8, three bits each.
        uint64_t bits = 0;
        // Sixteen indexes of 3 bits fill 48 bits, which go out below as six bytes, lowest first.
        // Some indexes straddle two bytes, so a decoder that reads byte by byte without joining
        // them fails here.
        for (int i = 0; i < 16; ++i)
            bits |= uint64_t(i % 8) << (3 * i);
        Bytes block = {c.a0, c.a1};
        for (int b = 0; b < 6; ++b)
            block.push_back(uint8_t(bits >> (8 * b)));
        // Equal end colours with index 3 would be transparent black in DXT1. DXT5 has to decode
        // them as plain green, with alpha taken from the alpha block alone.
        const Bytes colours =
            ColourBlock(kGreen565, kGreen565, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
        block.insert(block.end(), colours.begin(), colours.end());
        const Bytes out = Decode(PIXEL_FORMAT_DXT5, block, 4, 4);
        ASSERT_EQ(out.size(), 64u);
        for (uint32_t i = 0; i < 16; ++i) {
            const std::array<uint8_t, 4> expected = {0, 255, 0, c.values[i % 8]};
            EXPECT_EQ(TexelAt(out, 4, i % 4, i / 4), expected) << "texel " << i;
        }
    }
}

TEST(TextureFormatsTest, OddSizedBlockImagesDecodeTheirTexels) {
    // 5 x 3: two blocks across, the second covering only column 4.
    Bytes twoBlocks = SolidDxt1(kRed565);
    const Bytes green = SolidDxt1(kGreen565);
    twoBlocks.insert(twoBlocks.end(), green.begin(), green.end());
    const Bytes wide = Decode(PIXEL_FORMAT_DXT1, twoBlocks, 5, 3);
    ASSERT_EQ(wide.size(), 5u * 3 * 4);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) {
            // Columns 0 to 3 come from the red block and column 4 from the green one. The other
            // columns of the second block and the fourth row of both must not reach the output.
            const std::array<uint8_t, 4> expected =
                x < 4 ? std::array<uint8_t, 4>{0, 0, 255, 255} : std::array<uint8_t, 4>{0, 255, 0, 255};
            EXPECT_EQ(TexelAt(wide, 5, x, y), expected) << x << "," << y;
        }

    // 1 x 1 and 2 x 2 take the top-left texels of their block.
    const Bytes block = ColourBlock(kRed565, kBlue565, {1, 2, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Decode(PIXEL_FORMAT_DXT1, block, 1, 1), Bgra({{255, 0, 0, 255}}));
    // The second output row starts with index 3, the first texel of the block's second row.
    // Reading the indexes on without a break would give index 0 there.
    EXPECT_EQ(Decode(PIXEL_FORMAT_DXT1, block, 2, 2),
              Bgra({{255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}, {0, 0, 255, 255}}));
}

TEST(TextureFormatsTest, RectangleAcrossBlocks) {
    // An 8 x 8 DXT1 image of four solid blocks; the centre 4 x 4 touches all four.
    const uint16_t colours[4] = {kRed565, kGreen565, kBlue565, 0xFFFF};
    Bytes image;
    for (uint16_t c : colours) {
        const Bytes b = SolidDxt1(c);
        image.insert(image.end(), b.begin(), b.end());
    }
    // The fill value makes a texel that was never written show up as a mismatch.
    Bytes out(4 * 4 * 4, 0xCD);
    // The source pitch counts bytes per block row: 2 blocks of 8 bytes are 16. The rectangle's
    // right and bottom edges are exclusive, so 2 to 6 gives 4 texels each way. The final 0 asks
    // for tightly packed output rows.
    ASSERT_TRUE(ConvertToBgra(PIXEL_FORMAT_DXT1, image, 16, 8, 8, sTexelRect{2, 2, 6, 6}, out.data(), 0));
    const std::array<uint8_t, 4> expected[4] = {
        {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(TexelAt(out, 4, x, y), expected[(y / 2) * 2 + x / 2]) << x << "," << y;

    // The same for a padded uncompressed image written into a wider target.
    const Bytes texels = {1, 2, 3, 4,  5,  6,  9, 9,  // R8G8B8, pitch 8
                          7, 8, 9, 10, 11, 12, 9, 9};
    Bytes wideOut(2 * 12, 0);
    // Only column 1 is asked for, so each row yields one texel, written at the start of an output
    // row of 12 bytes. In the source it begins at byte 3 of the first row and at 8 + 3 = 11 in the
    // second, which skips the two pad bytes.
    ASSERT_TRUE(
        ConvertToBgra(PIXEL_FORMAT_R8G8B8, texels, 8, 2, 2, sTexelRect{1, 0, 2, 2}, wideOut.data(), 12));
    EXPECT_EQ(Bytes(wideOut.begin(), wideOut.begin() + 4), Bytes({4, 5, 6, 255}));
    EXPECT_EQ(Bytes(wideOut.begin() + 12, wideOut.begin() + 16), Bytes({10, 11, 12, 255}));
}

TEST(TextureFormatsTest, BadInputIsRefusedWithOneError) {
    struct Case {
        const char* what;
        int format;
        size_t bytes;
        uint32_t pitch, width, height;
        sTexelRect rect;
    };
    // Each case breaks one rule. A 2 x 2 image of 4 byte texels needs 16 bytes and has 15. Two
    // R8G8B8 texels need a pitch of 6, not 5. A right edge of 3 lies beyond width 2. DXT5 at 4 x 5
    // needs two block rows of 16 bytes, and the rectangle lies in the second, which isn't there.
    const Case kCases[] = {
        {"one byte short", PIXEL_FORMAT_A8R8G8B8, 15, 0, 2, 2, {0, 0, 2, 2}},
        {"pitch below a row", PIXEL_FORMAT_R8G8B8, 64, 5, 2, 2, {0, 0, 2, 2}},
        {"rectangle outside", PIXEL_FORMAT_A8R8G8B8, 64, 0, 2, 2, {1, 1, 3, 2}},
        {"last block row missing", PIXEL_FORMAT_DXT5, 16, 0, 4, 5, {0, 4, 1, 5}},
        {"not a texture format", PIXEL_FORMAT_PVRTC2, 64, 0, 2, 2, {0, 0, 1, 1}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        cLogCapture log;
        // The source bytes differ from the fill of out, so the last check notices even a partly
        // written result: a refusal must leave the target untouched.
        const Bytes source(c.bytes, 0x55);
        Bytes out(256, 0xCD);
        EXPECT_FALSE(ConvertToBgra(c.format, source, c.pitch, c.width, c.height, c.rect, out.data(), 0));
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_EQ(out, Bytes(256, 0xCD));
    }
}

TEST(TextureFormatsTest, BgraIsSolidOnlyWhenEveryAlphaIs255) {
    // Two rows of two texels, rows 12 bytes apart: the pad is never read.
    struct sCase {
        const char* what;
        std::array<uint8_t, 24> bytes;
        bool solid;
    };
    const sCase kCases[] = {
        {"all 255", {1, 2, 3, 255, 4, 5, 6, 255, 0, 0, 0, 0, 7, 8, 9, 255, 1, 1, 1, 255, 0, 0, 0, 0}, true},
        {"last texel 254",
         {1, 2, 3, 255, 4, 5, 6, 255, 0, 0, 0, 0, 7, 8, 9, 255, 1, 1, 1, 254, 0, 0, 0, 0},
         false},
        {"first texel 0",
         {1, 2, 3, 0, 4, 5, 6, 255, 0, 0, 0, 0, 7, 8, 9, 255, 1, 1, 1, 255, 0, 0, 0, 0},
         false},
    };
    // A row is 8 bytes of texels and 4 of padding. The padding is zero, so taking its last byte
    // for an alpha would turn the first case false. Alpha 254 already counts as not solid.
    for (const sCase& c : kCases)
        EXPECT_EQ(IsBgraSolid(c.bytes.data(), 2, 2, 12), c.solid) << c.what;
}
