// PVR (uncompressed and PVRTC) and GIM files from the fixture writers, decoded
// to texels, and damaged files refused with one error each.

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/image/GimFormat.h"
#include "engine/image/PvrFormat.h"
#include "engine/image/PvrtcDecoder.h"
#include "engine/image/TextureFile.h"
#include "engine/image/TextureResource.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/support/LogCapture.h"
#include "tools/texture_fixtures/PvrGimFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using tBgra = std::array<uint8_t, 4>;

// Colour word: A opaque red, B opaque blue.
constexpr uint32_t kRedBlue = (0x801Fu << 16) | 0xFC00u;
// In a PVRTC colour word the low half is colour A and its bit 0 is the modulation mode. A's blue
// therefore has only four bits, and full blue is 0x801E here while B's is 0x801F. A set bit 0
// would switch the mode instead of adding blue, which is why the cases below write "| 1" when they
// want the other mode.
constexpr uint32_t kBlueBlue = (0x801Fu << 16) | 0x801Eu;

// The four bytes come back as an array in the order blue, green, red, alpha, so one EXPECT_EQ
// compares a whole texel and prints it on failure.
tBgra TexelOf(const sBgraImage& image, uint32_t x, uint32_t y) {
    const uint8_t* t = image.Texel(x, y);
    return {t[0], t[1], t[2], t[3]};
}

// ReadPvrImage only parses the file and PvrImageToBgra does the conversion, so both are checked
// for each type without creating a texture.
TEST(PvrRead, EveryUncompressedTypeDecodesItsTexels) {
    struct Case {
        uint32_t type;
        tBytes texel;
        int format;
        tBgra bgra;
    };
    // Texels are little-endian words with red in the top bits. Bytes 14 F8 are 0xF814: red F,
    // green 8, blue 1, alpha 4, and each nibble is doubled, giving 11 88 FF 44 as BGRA. In 0xF821
    // blue is 16 of 31, which widens to 16 * 8 + 16 / 4 = 0x84, and bit 0 is the alpha. Types
    // without alpha must decode as opaque.
    const Case kCases[] = {
        {PVR_RGBA_4444, {0x14, 0xF8}, PIXEL_FORMAT_A4R4G4B4, {0x11, 0x88, 0xFF, 0x44}},
        {PVR_RGBA_5551, {0x21, 0xF8}, PIXEL_FORMAT_A1R5G5B5, {0x84, 0x00, 0xFF, 0xFF}},
        {PVR_RGBA_5551, {0x20, 0xF8}, PIXEL_FORMAT_A1R5G5B5, {0x84, 0x00, 0xFF, 0x00}},
        {PVR_RGBA_8888, {0x10, 0x20, 0x30, 0x40}, PIXEL_FORMAT_A8R8G8B8, {0x30, 0x20, 0x10, 0x40}},
        {PVR_RGB_565, {0xFF, 0x07}, PIXEL_FORMAT_R5G6B5, {0xFF, 0xFF, 0x00, 0xFF}},
        {PVR_RGB_565, {0x00, 0xF8}, PIXEL_FORMAT_R5G6B5, {0x00, 0x00, 0xFF, 0xFF}},
        {PVR_RGB_888, {0x10, 0x20, 0x30}, PIXEL_FORMAT_R8G8B8, {0x30, 0x20, 0x10, 0xFF}},
    };
    for (const Case& c : kCases) {
        // Three texels: the last one is the case's, the others zero.
        tBytes texels(c.texel.size() * 2, 0);
        // With the value at x = 2, a wrong texel size or a skipped column offset reads zeros and
        // fails. At x = 0 such a mistake would pass.
        texels.insert(texels.end(), c.texel.begin(), c.texel.end());
        // The image views the file's bytes: they must outlive it.
        const tBytes file = MakePvr(c.type, 3, 1, texels);
        sPvrImage image;
        ASSERT_EQ(ReadPvrImage(file, "t.pvr", image), ePvrRead::Read) << c.type;
        EXPECT_EQ(image.format, c.format) << c.type;
        EXPECT_FALSE(image.pvrtc);
        sBgraImage bgra;
        ASSERT_TRUE(PvrImageToBgra(image, bgra));
        EXPECT_EQ(TexelOf(bgra, 2, 0), c.bgra) << std::hex << c.type;
    }
}

// All blocks of a file are equal, so blending between neighbouring blocks changes nothing and the
// result depends on the colour word, the modulation codes and the mode bit alone.
TEST(PvrRead, UniformPvrtcBlocksDecodeToTheirColour) {
    struct Case {
        const char* what;
        bool twoBit;
        uint32_t modulation;
        uint32_t colours;
        tBgra bgra;
    };
    // In 4 bpp mode 0 the codes 0 to 3 weigh B by 0, 3/8, 5/8 and 1. 0x55555555 is code 1
    // everywhere: red 255 * 5/8 = 159, blue 255 * 3/8 = 95. With the mode bit set, code 2 is the
    // half-way colour with alpha 0. 0x1B holds all four codes, which must not matter when A equals
    // B. In 0x4844 bit 15 is clear, so A has 3 bits of alpha, 4 of red, 4 of green and 3 of blue:
    // 4, 8, 4, 2 widen to 136, 140, 66, 74.
    const Case kCases[] = {
        {"4 bpp all A", false, 0x00000000, kRedBlue, {0, 0, 255, 255}},
        {"4 bpp all B", false, 0xFFFFFFFF, kRedBlue, {255, 0, 0, 255}},
        {"4 bpp 3/8 of B", false, 0x55555555, kRedBlue, {95, 0, 159, 255}},
        {"4 bpp punch-through", false, 0xAAAAAAAA, kRedBlue | 1, {127, 0, 127, 0}},
        {"4 bpp A equals B", false, 0x1B1B1B1B, kBlueBlue, {255, 0, 0, 255}},
        {"4 bpp translucent A", false, 0, 0x801F4844, {74, 66, 140, 136}},
        {"2 bpp direct all A", true, 0x00000000, kRedBlue, {0, 0, 255, 255}},
        {"2 bpp direct all B", true, 0xFFFFFFFF, kRedBlue, {255, 0, 0, 255}},
        {"2 bpp interpolated all B", true, 0xFFFFFFFF, kRedBlue | 1, {255, 0, 0, 255}},
        {"2 bpp interpolated all A", true, 0x00000000, kRedBlue | 1, {0, 0, 255, 255}},
    };
    for (const Case& c : kCases) {
        const uint32_t type = c.twoBit ? PVR_PVRTC_2 : PVR_PVRTC_4;
        // The same 16 x 8 size gives 4 x 2 blocks at 4 bpp, where a block covers 4 x 4 texels, and
        // 2 x 2 blocks at 2 bpp, where it covers 8 x 4.
        const tBytes file =
            MakePvr(type, 16, 8, UniformPvrtc(c.twoBit, 16, 8, c.modulation, c.colours), 0xFF);
        sPvrImage image;
        ASSERT_EQ(ReadPvrImage(file, "t.pvr", image), ePvrRead::Read) << c.what;
        sBgraImage bgra;
        ASSERT_TRUE(PvrImageToBgra(image, bgra));
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                ASSERT_EQ(TexelOf(bgra, x, y), c.bgra) << c.what << " at " << x << "," << y;
    }
}

// One block is recoloured and found again by its position in the picture, which pins the block
// order. The texels between the centres pin the blending.
TEST(PvrRead, PvrtcBlocksFollowMortonOrderAndBlendBetweenCentres) {
    struct Case {
        // A block's colour applies in full only at its centre, 2 texels in from its left and top
        // edges at 4 bpp. Block (1, 0) starts at x = 4, so its centre is (6, 2); block (2, 0)
        // starts at x = 8, giving (10, 2).
        uint32_t width, height, blueBlock;  // index of the one blue block
        uint32_t blueX, blueY;              // the centre of that block
    };
    // 2 x 2 blocks: (1, 0) is index 2 (y takes the low bit); 4 x 2 blocks:
    // (2, 0) is index 4 (the wider side's extra bit on top).
    const Case kCases[] = {{8, 8, 2, 6, 2}, {16, 8, 4, 10, 2}};
    for (const Case& c : kCases) {
        tBytes data = UniformPvrtc(false, c.width, c.height, 0, kRedBlue);
        // A block is 8 bytes, modulation word first and colour word second, hence the + 4. The
        // modulation stays 0, so the picture shows colour A of each block.
        PutU32At(data, c.blueBlock * 8 + 4, kBlueBlue);
        sPvrImage image;
        const tBytes file = MakePvr(PVR_PVRTC_4, c.width, c.height, data);
        ASSERT_EQ(ReadPvrImage(file, "t.pvr", image), ePvrRead::Read);
        sBgraImage bgra;
        ASSERT_TRUE(PvrImageToBgra(image, bgra));
        // If x took the low bit instead, index 2 of the 8 x 8 image would be block (0, 1), and
        // this texel would be red.
        EXPECT_EQ(TexelOf(bgra, c.blueX, c.blueY), (tBgra{255, 0, 0, 255})) << c.width;
        EXPECT_EQ(TexelOf(bgra, 2, 2), (tBgra{0, 0, 255, 255})) << c.width;
        // Four texels down is the centre of the block below, which must have stayed red.
        EXPECT_EQ(TexelOf(bgra, c.blueX, c.blueY + 4), (tBgra{0, 0, 255, 255})) << c.width;
        // Half way between the blue centre and its red neighbour.
        const tBgra between = TexelOf(bgra, c.blueX - 2, c.blueY);
        // Two of the four texels between the centres gives equal weights, 127.5 of each colour.
        // The tolerance of 1 leaves the rounding direction open.
        EXPECT_NEAR(between[0], 127, 1) << c.width;
        EXPECT_NEAR(between[2], 127, 1) << c.width;
    }
    // The image tiles: texel 0 sits half way between the last and first
    // block columns.
    tBytes data = UniformPvrtc(false, 8, 8, 0, kRedBlue);
    // Indexes 2 and 3 are blocks (1, 0) and (1, 1), so the whole right column is blue. Vertical
    // blending then has no effect, and the row picked below does not matter.
    PutU32At(data, 2 * 8 + 4, kBlueBlue);
    PutU32At(data, 3 * 8 + 4, kBlueBlue);
    sPvrImage image;
    const tBytes file = MakePvr(PVR_PVRTC_4, 8, 8, data);
    ASSERT_EQ(ReadPvrImage(file, "t.pvr", image), ePvrRead::Read);
    sBgraImage bgra;
    ASSERT_TRUE(PvrImageToBgra(image, bgra));
    // The first column's centre is x = 2 and the wrapped last column's is x = -2, so x = 0 takes
    // half of each. Clamping at the edge instead would give a blue of 0.
    EXPECT_NEAR(TexelOf(bgra, 0, 3)[0], 127, 1);
}

// The tests that create textures use this fixture because they need the recording device; those
// that stop at a decoded image are plain TESTs.
class PvrGimTexture : public cRecordingDeviceTest {};

TEST_F(PvrGimTexture, PvrtcWithAlphaBecomesAnA8R8G8B8TextureOfTheHeaderSize) {
    const tBytes file =
        MakePvr(PVR_PVRTC_4, 16, 8, UniformPvrtc(false, 16, 8, 0xAAAAAAAA, kRedBlue | 1), 0xFF, 44);
    sPvrImage image;
    ASSERT_EQ(ReadPvrImage(file, "t.pvr", image), ePvrRead::Read);
    // The file's own format is kept apart from the texture's: PVRTC is unpacked on the processor,
    // so the texture below reports A8R8G8B8.
    EXPECT_EQ(image.fileFormat, PIXEL_FORMAT_PVRTC4_ALPHA);
    cDirectXTexture texture;
    ASSERT_TRUE(CreateTextureFromFile(texture, file, 0, true, GetServiceTextureDefaults(), "t.pvr"));
    EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_A8R8G8B8);
    EXPECT_EQ(texture.GetWidth(), 16);
    EXPECT_EQ(texture.GetHeight(), 8);
    sBgraImage bgra;
    ASSERT_TRUE(texture.ReadBack(bgra));
    // Modulation code 2 with the mode bit set is half red, half blue and fully transparent, so
    // this also shows that alpha 0 survives the upload.
    EXPECT_EQ(TexelOf(bgra, 5, 5), (tBgra{127, 0, 127, 0}));
}

// Unlike PVRTC, a 16-bit PVR is not widened on its way into the texture; only ReadBack expands it
// to 8 bits a channel for the comparison.
TEST_F(PvrGimTexture, UncompressedPvrKeepsItsFormatInTheTexture) {
    const tBytes file = MakePvr(PVR_RGBA_4444, 2, 1, {0x14, 0xF8, 0x00, 0x00});
    cDirectXTexture texture;
    ASSERT_TRUE(DecodePvr(file, "t.pvr", 0, eTexturePool::Managed, texture));
    ASSERT_FALSE(texture.IsEmpty());
    EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_A4R4G4B4);
    sBgraImage bgra;
    ASSERT_TRUE(texture.ReadBack(bgra));
    EXPECT_EQ(TexelOf(bgra, 0, 0), (tBgra{0x11, 0x88, 0xFF, 0x44}));
}

// DecodePvr returns true when it recognises the file as PVR, even if it then refuses it. Success
// therefore shows only in the texture not being empty, and callers must check both.
TEST_F(PvrGimTexture, DamagedPvrFilesLeaveAnEmptyTextureAndOneError) {
    const tBytes good = MakePvr(PVR_RGBA_8888, 2, 2, tBytes(16, 0x7F));
    struct Case {
        const char* what;
        std::function<void(tBytes&)> damage;
    };
    // The patches address header words: height at 4, width at 8, pixel type with flags at 16. The
    // good file holds 16 bytes of texels, so losing one byte makes the level short. For the last
    // case, 64 rows of 2 texels at 4 bpp already need 64 bytes.
    const Case kCases[] = {
        {"twiddled RGBA 8888", [](tBytes& b) { PutU32At(b, 16, PVR_RGBA_8888 | kPvrFlagTwiddled); }},
        {"cube map", [](tBytes& b) { PutU32At(b, 16, PVR_RGBA_8888 | kPvrFlagCubeMap); }},
        {"pixel type 0x14", [](tBytes& b) { PutU32At(b, 16, PVR_RGB_555); }},
        {"header cut short", [](tBytes& b) { b.resize(50); }},
        {"level cut short", [](tBytes& b) { b.pop_back(); }},
        {"zero width", [](tBytes& b) { PutU32At(b, 8, 0); }},
        {"huge height", [](tBytes& b) { PutU32At(b, 4, 0x7FFFFFFF); }},
        {"PVRTC data short",
         [](tBytes& b) {
             PutU32At(b, 16, PVR_PVRTC_4);
             PutU32At(b, 4, 64);
         }},
    };
    for (const Case& c : kCases) {
        tBytes file = good;
        c.damage(file);
        // A new capture for each case keeps the counts apart, so exactly one error has to come
        // from this file.
        cLogCapture log;
        cDirectXTexture texture;
        EXPECT_TRUE(DecodePvr(file, "t.pvr", 0, eTexturePool::Managed, texture)) << c.what;
        EXPECT_TRUE(texture.IsEmpty()) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
    }
    // Not a PVR header at all: silent, for the next reader.
    tBytes other = good;
    // The first word decides whether the file is taken as PVR at all. With 40 there it is
    // declined, although the rest is still a good file.
    PutU32At(other, 0, 40);
    cLogCapture log;
    cDirectXTexture texture;
    EXPECT_FALSE(DecodePvr(other, "t.bin", 0, eTexturePool::Managed, texture));
    EXPECT_EQ(log.ErrorCount(), 0);
}

// ---- GIM -------------------------------------------------------------------

// Palette(n)'s entry i as decoded.
tBgra Entry(uint32_t i) {
    // The order is blue, green, red, alpha, so red is 3 * i. The largest index used here is 39,
    // giving 117, so no channel wraps.
    return {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 255};
}

// ASSERT cannot be used in a function that returns a value, so after a failure the image may come
// back empty. Callers check IsEmpty before they read texels.
sBgraImage DecodeGimBytes(const tBytes& file) {
    sGimPicture picture;
    sBgraImage image;
    EXPECT_EQ(ReadGimPicture(file, "t.gim", picture), eGimRead::Read);
    EXPECT_TRUE(DecodeGimImage(picture, "t.gim", image));
    return image;
}

TEST(GimRead, DirectColourFormatsDecode) {
    struct Case {
        uint16_t format;
        uint16_t bits;
        tBytes texel;
        tBgra bgra;
    };
    // GIM keeps red in the low bits, the reverse of the PVR types above: 0x001F is red here.
    // 0x4321 gives red 1, green 2, blue 3, alpha 4. 0x4000 is a blue of 16 with the alpha bit
    // clear, so it decodes to 0x84 with alpha 0.
    const Case kCases[] = {
        {GIM_RGBA_5650, 16, {0x1F, 0x00}, {0x00, 0x00, 0xFF, 0xFF}},
        {GIM_RGBA_5650, 16, {0x00, 0xF8}, {0xFF, 0x00, 0x00, 0xFF}},
        {GIM_RGBA_5551, 16, {0xE0, 0x83}, {0x00, 0xFF, 0x00, 0xFF}},
        {GIM_RGBA_5551, 16, {0x00, 0x40}, {0x84, 0x00, 0x00, 0x00}},
        {GIM_RGBA_4444, 16, {0x21, 0x43}, {0x33, 0x22, 0x11, 0x44}},
        {GIM_RGBA_8888, 32, {0x10, 0x20, 0x30, 0x40}, {0x30, 0x20, 0x10, 0x40}},
    };
    for (const Case& c : kCases) {
        sGimSpec s;
        s.format = c.format;
        s.bits = c.bits;
        s.level = c.texel;
        // Rows are padded to 16 bytes, so even a single texel needs a full row of data.
        s.level.resize(16, 0);
        const sBgraImage image = DecodeGimBytes(MakeGim(s));
        ASSERT_FALSE(image.IsEmpty());
        EXPECT_EQ(TexelOf(image, 0, 0), c.bgra) << c.format;
    }
}

TEST(GimRead, PalettedLinearAndSwizzledDecode) {
    // 4-bit: the byte 0x21 gives entries 1 then 2.
    sGimSpec four;
    four.format = GIM_INDEX_4;
    four.bits = 4;
    four.width = 2;
    // The low nibble is the left texel; reading the high one first would swap the two expected
    // entries.
    four.level = {0x21};
    four.level.resize(16, 0);
    four.palette = true;
    four.paletteCount = 16;
    four.paletteLevel = Palette(16);
    sBgraImage image = DecodeGimBytes(MakeGim(four));
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(TexelOf(image, 0, 0), Entry(1));
    EXPECT_EQ(TexelOf(image, 1, 0), Entry(2));

    // 8-bit, 20 x 10: rows of 32 bytes (aligned to 16), 16 rows stored.
    const uint32_t stride = 32, rows = 16;
    tBytes linear(stride * rows, 0);
    // The value changes with both x and y, so a wrong stride or tile order shows up. The remainder
    // keeps it inside the 40 palette entries: texel (19, 9) is 46, stored as 6.
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 20; ++x)
            linear[y * stride + x] = uint8_t((x + 3 * y) % 40);
    sGimSpec eight;
    eight.format = GIM_INDEX_8;
    eight.bits = 8;
    eight.width = 20;
    eight.height = 10;
    eight.palette = true;
    eight.paletteCount = 40;
    eight.paletteLevel = Palette(40);
    // Order 1 stores the same bytes in tiles 16 bytes wide and 8 rows high, which is why the 10
    // rows are padded to 16. Both orders must decode to the same picture.
    for (uint16_t order : {0, 1}) {
        eight.order = order;
        eight.level = order ? Swizzle(linear, stride, rows) : linear;
        image = DecodeGimBytes(MakeGim(eight));
        ASSERT_FALSE(image.IsEmpty());
        for (uint32_t y = 0; y < 10; ++y)
            for (uint32_t x = 0; x < 20; ++x)
                ASSERT_EQ(TexelOf(image, x, y), Entry((x + 3 * y) % 40)) << order << " " << x << "," << y;
    }
}

TEST(GimRead, BlockFormatsDecodeWithTheLastBlocksClipped) {
    // GIM colour block: index word, then colour 0 and colour 1.
    auto colourBlock = [](uint32_t indexes, uint16_t c0, uint16_t c1) {
        tBytes b;
        PutU32(b, indexes);
        PutU16(b, c0);
        PutU16(b, c1);
        return b;
    };
    const tBytes red = colourBlock(0, 0xF800, 0x001F);
    // Each texel has a 2-bit index, lowest bits first. 0x55 is 01 four times, so the top row takes
    // colour 1 and the other rows colour 0. This tells the top of a block from its bottom.
    const tBytes blueOnTop = colourBlock(0x55, 0xF800, 0x001F);  // row 0 takes colour 1
    const tBytes green = colourBlock(0, 0x07E0, 0x001F);
    // DXT1, 5 x 5: four blocks, only texel (4, 4) of the last one shows.
    sGimSpec dxt1;
    dxt1.format = GIM_DXT1;
    dxt1.bits = 4;
    dxt1.width = 5;
    dxt1.height = 5;
    // Blocks run left to right, then down: the striped one lands at (0, 0) and the green one at
    // (4, 4).
    for (const tBytes* block : {&blueOnTop, &red, &red, &green})
        dxt1.level.insert(dxt1.level.end(), block->begin(), block->end());
    sBgraImage image = DecodeGimBytes(MakeGim(dxt1));
    ASSERT_EQ(image.width, 5u);
    EXPECT_EQ(TexelOf(image, 0, 0), (tBgra{255, 0, 0, 255}));
    EXPECT_EQ(TexelOf(image, 0, 1), (tBgra{0, 0, 255, 255}));
    EXPECT_EQ(TexelOf(image, 4, 0), (tBgra{0, 0, 255, 255}));
    EXPECT_EQ(TexelOf(image, 4, 4), (tBgra{0, 255, 0, 255}));

    // DXT3: explicit alpha after the colour block, texel 0 in the low bits.
    sGimSpec dxt3;
    dxt3.format = GIM_DXT3;
    dxt3.bits = 8;
    dxt3.width = 4;
    dxt3.height = 4;
    dxt3.level = red;
    // Each texel has 4 bits of alpha. 0x0F makes texel 0 opaque and texel 1 clear, 0xF0 makes
    // texel 2 clear and texel 3 opaque. The high nibble of the last byte is texel 15, where 5
    // widens to 0x55.
    dxt3.level.insert(dxt3.level.end(), {0x0F, 0xF0, 0, 0, 0, 0, 0, 0x50});
    image = DecodeGimBytes(MakeGim(dxt3));
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(TexelOf(image, 0, 0), (tBgra{0, 0, 255, 255}));
    EXPECT_EQ(TexelOf(image, 1, 0)[3], 0);
    EXPECT_EQ(TexelOf(image, 3, 0)[3], 255);
    EXPECT_EQ(TexelOf(image, 3, 3)[3], 0x55);

    // DXT5: indices in bytes 8 to 13, alpha 0 and 1 in bytes 14 and 15.
    sGimSpec dxt5 = dxt3;
    dxt5.format = GIM_DXT5;
    dxt5.level = red;
    // Alpha indices take 3 bits each. The first byte, 0x01, gives texel 0 index 1, which is alpha
    // 1 = 100; the others have index 0, which is alpha 0 = 200.
    dxt5.level.insert(dxt5.level.end(), {0x01, 0, 0, 0, 0, 0, 200, 100});
    image = DecodeGimBytes(MakeGim(dxt5));
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(TexelOf(image, 0, 0)[3], 100);
    EXPECT_EQ(TexelOf(image, 1, 0)[3], 200);
    EXPECT_EQ(TexelOf(image, 0, 0)[2], 255);
}

// The picture's size is kept for callers while the storage is rounded up to 128 x 64. The padding
// is filled so that filtering at the picture's edges does not pick up foreign colours.
TEST_F(PvrGimTexture, GimGoesIntoAPowerOfTwoTextureWithRepeatedEdges) {
    sGimSpec s;
    s.width = 100;
    s.height = 60;
    for (uint32_t y = 0; y < 60; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            s.level.insert(s.level.end(), {uint8_t(x), uint8_t(y), 7, 255});
    const tBytes file = MakeGim(s);
    cDirectXTexture texture;
    ASSERT_TRUE(CreateTextureFromFile(texture, file, 0, true, GetServiceTextureDefaults(), "t.gim"));
    EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_A8R8G8B8);
    EXPECT_EQ(texture.GetWidth(), 100);
    EXPECT_EQ(texture.GetHeight(), 60);
    // The scales map 0 to 1 over the picture onto the used part of the storage: 100 / 128 =
    // 0.78125 and 60 / 64 = 0.9375.
    EXPECT_FLOAT_EQ(texture.GetUScale(), 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(texture.GetVScale(), 60.0f / 64.0f);
    uint32_t pitch = 0, rows = 0;
    const uint8_t* level = texture.LockForRead(pitch, rows);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(rows, 64u);
    // Rows are stepped by the pitch the lock returned, which need not be 128 * 4. The lambda reads
    // through the locked pointer, so it must not be used after Unlock.
    auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* t = level + size_t(y) * pitch + x * 4;
        return tBgra{t[0], t[1], t[2], t[3]};
    };
    // The file stores red, green, blue, alpha as x, y, 7, 255; in BGRA order that is 7, y, x, 255.
    auto image = [](uint32_t x, uint32_t y) { return tBgra{7, uint8_t(y), uint8_t(x), 255}; };
    EXPECT_EQ(at(5, 6), image(5, 6));
    EXPECT_EQ(at(100, 10), image(99, 10));
    // The last padding column repeats column 0, because it is what a wrapping sampler reads to the
    // left of texel 0. The first one, at 100, repeats column 99. Rows 60 and 63 follow the same
    // rule.
    EXPECT_EQ(at(127, 10), image(0, 10));
    EXPECT_EQ(at(10, 60), image(10, 59));
    EXPECT_EQ(at(10, 63), image(10, 0));
    EXPECT_EQ(at(100, 60), image(99, 59));
    texture.Unlock();
}

TEST_F(PvrGimTexture, DamagedGimFilesLeaveAnEmptyTextureAndOneError) {
    sGimSpec s;
    s.format = GIM_INDEX_8;
    s.bits = 8;
    s.width = 4;
    s.height = 2;
    s.level = {0, 1, 2, 3, 3, 2, 1, 0};
    // Two rows of 16 bytes. The size matters to the patches below: the level lies at bytes 128 to
    // 159 and the next block begins at 160.
    s.level.resize(32, 0);
    s.palette = true;
    s.paletteCount = 4;
    s.paletteLevel = Palette(4);
    const tBytes good = MakeGim(s);
    {
        // The unpatched file has to load, otherwise the cases below could fail for a reason that
        // has nothing to do with their damage.
        cDirectXTexture texture;
        ASSERT_TRUE(DecodeGim(good, "t.gim", texture));
        ASSERT_FALSE(texture.IsEmpty());
    }
    struct Case {
        const char* what;
        std::function<void(tBytes&)> damage;
    };
    // The patches use absolute offsets into this one file, so a change to the spec above or to
    // MakeGim's layout can move their targets. A height of 40 needs 40 * 16 = 640 bytes where 32
    // exist. Index 4 is the first one past a palette of 4. Changing byte 160 alters the type of
    // the block after the level, so no palette is found.
    const Case kCases[] = {
        {"root block past the end", [](tBytes& b) { PutU32At(b, 20, uint32_t(b.size())); }},
        {"picture block of size 0", [](tBytes& b) { PutU32At(b, 36, 0); }},
        {"image data offset past its end", [](tBytes& b) { PutU32At(b, 60, 0x1000); }},
        {"level table past the data", [](tBytes& b) { PutU32At(b, 88, 0x7FFFFFF0); }},
        {"level offset past the data", [](tBytes& b) { PutU32At(b, 112, 0x10000); }},
        {"level short of its rows", [](tBytes& b) { PutU16At(b, 74, 40); }},
        {"palette index past the palette", [](tBytes& b) { b[128] = 4; }},
        {"bits per texel not the format's", [](tBytes& b) { PutU16At(b, 76, 16); }},
        {"zero width", [](tBytes& b) { PutU16At(b, 72, 0); }},
        {"pixel format 11", [](tBytes& b) { PutU16At(b, 68, 11); }},
        {"no palette", [](tBytes& b) { b[160] = 9; }},
    };
    for (const Case& c : kCases) {
        tBytes file = good;
        c.damage(file);
        cLogCapture log;
        cDirectXTexture texture;
        // As with PVR, true means that the file was recognised as GIM, not that it decoded.
        EXPECT_TRUE(DecodeGim(file, "t.gim", texture)) << c.what;
        EXPECT_TRUE(texture.IsEmpty()) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
    }
    // Not GIM: a wrong third signature word, or fewer than 32 bytes.
    tBytes wrongSignature = good;
    // Byte 10 lies in the third 32-bit word, so a reader that compares only the first two words
    // would accept this file.
    wrongSignature[10] = 'Q';
    for (const tBytes& other : {wrongSignature, tBytes(good.begin(), good.begin() + 31)}) {
        cLogCapture log;
        cDirectXTexture texture;
        EXPECT_FALSE(DecodeGim(other, "t.gim", texture));
        EXPECT_EQ(log.ErrorCount(), 0);
    }
}

}  // namespace
