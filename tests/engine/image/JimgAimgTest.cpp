// The two-image texture files: JIMG (colour JPEG + grey alpha JPEG) and AIMG
// (colour image + alpha image), decoded on the recording device and read
// back; damaged files are refused with one error and an empty texture.

#include "core/MemoryStream.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/image/AimgFormat.h"
#include "engine/image/JimgFormat.h"
#include "engine/image/TextureFile.h"
#include "engine/image/TextureResource.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Quality 100 without subsampling on flat 8 x 8 blocks: what remains is the
// colour conversion's rounding.
constexpr int kJpegTolerance = 4;

// Colours are written 0xRRGGBB, while a read-back texel holds blue first. For the left half the
// checks therefore expect byte 0 = 30, byte 1 = 40 and byte 2 = 200.
constexpr uint32_t kLeftRgb = 0xC8281E;   // (200, 40, 30)
constexpr uint32_t kRightRgb = 0x143CDC;  // (20, 60, 220)
// Each alpha lies at least 24 away from the colour channels of its own half, well over the JPEG
// tolerance of 4, so a colour channel copied into the alpha byte would fail the comparison.
constexpr uint32_t kLeftAlpha = 64;
constexpr uint32_t kRightAlpha = 192;

// The change at x = 8 falls on a JPEG block edge, which keeps each 8 x 8 block flat. Moving it
// would put ringing around the edge and break the tolerance. Past x = 15, as in the 24 wide
// images, the right value simply goes on.
uint32_t HalvesColour(uint32_t x, uint32_t) {
    return x < 8 ? kLeftRgb : kRightRgb;
}
// The value sits in the red byte, so 64 becomes 0x400000; a test that wants the plain alpha shifts
// it down by 16 again.
uint32_t HalvesAlpha(uint32_t x, uint32_t) {
    return (x < 8 ? kLeftAlpha : kRightAlpha) << 16;
}

// A copy of a file with one 32-bit little-endian field overwritten.
tBytes WithU32At(tBytes bytes, size_t offset, uint32_t value) {
    PutU32At(bytes, offset, value);
    return bytes;
}

tBytes Grey(uint32_t width, uint32_t height) {
    return EncodeJpeg(width, height, 1, HalvesAlpha);
}
tBytes Colour(uint32_t width, uint32_t height) {
    return EncodeJpeg(width, height, 3, HalvesColour);
}

class JimgAimg : public cRecordingDeviceTest {
protected:
    // A googletest ASSERT can't be used in a function that returns a value, so a failed read-back
    // is only recorded and the image is returned as it is. Callers check its size before they
    // index texels.
    static sBgraImage Read(cDirectXTexture& texture) {
        sBgraImage image;
        EXPECT_TRUE(texture.ReadBack(image));
        return image;
    }
};

}  // namespace

TEST_F(JimgAimg, JimgTakesColourFromTheFirstImageAndAlphaFromTheGrey) {
    const tBytes file = WriteJimg(Colour(16, 8), Grey(16, 8));
    cDirectXTexture texture;
    cLogCapture log;
    // The third argument asks for the managed pool, which is checked below; the next test passes
    // false and gets system memory.
    ASSERT_TRUE(DecodeJimg(file, "halves.jimg", true, texture));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(texture.GetWidth(), 16);
    EXPECT_EQ(texture.GetHeight(), 8);
    EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_A8R8G8B8);
    EXPECT_EQ(texture.GetPool(), eTexturePool::Managed);
    sBgraImage image = Read(texture);
    // These two must stop the test, because the loops below index the pixels by the expected size.
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 8u);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const uint8_t* t = image.Texel(x, y);
            uint32_t rgb = HalvesColour(x, y);
            uint32_t alpha = HalvesAlpha(x, y) >> 16;
            EXPECT_NEAR(t[0], int(rgb & 0xFF), kJpegTolerance) << x << "," << y;
            EXPECT_NEAR(t[1], int((rgb >> 8) & 0xFF), kJpegTolerance) << x << "," << y;
            EXPECT_NEAR(t[2], int((rgb >> 16) & 0xFF), kJpegTolerance) << x << "," << y;
            EXPECT_NEAR(t[3], int(alpha), kJpegTolerance) << x << "," << y;
        }
    }
}

TEST_F(JimgAimg, JimgInSystemMemoryWhenNotManaged) {
    cDirectXTexture texture;
    ASSERT_TRUE(DecodeJimg(WriteJimg(Colour(16, 8), Grey(16, 8)), "sys.jimg", false, texture));
    EXPECT_EQ(texture.GetPool(), eTexturePool::SystemMemory);
}

TEST_F(JimgAimg, DamagedJimgIsRefusedWithOneError) {
    const tBytes colour = Colour(16, 8);
    const tBytes grey = Grey(16, 8);
    const tBytes good = WriteJimg(colour, grey);
    // A JIMG is a four-byte colour size, the colour JPEG, a four-byte alpha size and the alpha
    // JPEG. The second size field therefore starts 4 bytes plus the colour's length into the file.
    const size_t alphaField = 4 + colour.size();

    struct Case {
        const char* what;
        tBytes file;
    };
    // The size cases sit close to the limits. A colour size equal to the whole file is 4 too many,
    // since the field itself takes 4 bytes; an alpha size one too large is the smallest possible
    // overrun. All ones would wrap in a 32-bit sum: 4 + 0xFFFFFFFF gives 3, which looks as if it
    // fits.
    std::vector<Case> cases = {
        {"no bytes", {}},
        {"short colour size", {0x10, 0x00}},
        {"zero colour size", WriteJimg({}, grey)},
        {"colour size past the end", WithU32At(good, 0, uint32_t(good.size()))},
        {"colour size of all ones", WithU32At(good, 0, 0xFFFFFFFFu)},
        {"no alpha size", tBytes(good.begin(), good.begin() + long(alphaField))},
        {"alpha size past the end", WithU32At(good, alphaField, uint32_t(grey.size() + 1))},
        {"zero alpha size", WriteJimg(colour, {})},
        {"colour not a JPEG", WriteJimg(tBytes(64, 0x5A), grey)},
        {"alpha not a JPEG", WriteJimg(colour, tBytes(64, 0x5A))},
        // A larger alpha image would write past the texture's rows.
        {"alpha wider", WriteJimg(colour, Grey(24, 8))},
        {"alpha taller", WriteJimg(colour, Grey(16, 16))},
        {"alpha smaller", WriteJimg(colour, Grey(8, 8))},
    };
    for (const Case& c : cases) {
        // A new texture and a new log for each case, so neither an earlier picture nor an earlier
        // error can count towards this one.
        cDirectXTexture texture;
        cLogCapture log;
        EXPECT_FALSE(DecodeJimg(c.file, "damaged.jimg", true, texture)) << c.what;
        EXPECT_TRUE(texture.IsEmpty()) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
    }
}

TEST_F(JimgAimg, JimgResourceWithoutTextureOnDamage) {
    // Both JPEGs are good here; only the alpha's width of 24 against 16 makes the file unusable.
    tBytes file = WriteJimg(Colour(16, 8), Grey(24, 8));
    cMemoryStream stream;
    stream.Write(file.data(), uint32_t(file.size()));
    // Back to the first byte, so that the decoder meets the colour size and not the end of what
    // was just written.
    stream.Seek(0, eSeekOrigin::Start);
    cLogCapture log;
    EXPECT_EQ(DecodeJimgImage(stream, true), nullptr);
    // At least one rather than exactly one: the single error is demanded of the byte decoder
    // above, not of this stream entry point.
    EXPECT_GE(log.ErrorCount(), 1);
}

// Exact texels through BMP: the alpha is the truncated mean of the alpha
// image's blue, green and red. Odd sizes catch row and pitch slips.
TEST_F(JimgAimg, AimgAlphaIsTheMeanOfTheAlphaImage) {
    auto colour = [](uint32_t x, uint32_t y) { return (x * 40u) << 16 | (y * 70u) << 8 | (x + y) * 9u; };
    // Three different channels make the mean tell them apart and show the truncation: at (1, 0)
    // they are 50, 1 and 200, sum 251, and 251 / 3 gives 83, not 84.
    auto alpha = [](uint32_t x, uint32_t y) { return (x * 50u) << 16 | (y * 31u + 1) << 8 | 200u; };
    const tBytes file = WriteAimg(EncodeBmp24(5, 3, colour), EncodeBmp24(5, 3, alpha));
    cDirectXTexture texture;
    cLogCapture log;
    ASSERT_TRUE(DecodeAimg(file, "mean.aimg", GetServiceTextureDefaults(), texture));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_A8R8G8B8);
    sBgraImage image = Read(texture);
    ASSERT_EQ(image.width, 5u);
    ASSERT_EQ(image.height, 3u);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            const uint32_t c = colour(x, y);
            const uint32_t a = alpha(x, y);
            // The sum needs more than a byte. At (4, 0) it is 200 + 1 + 200 = 401 and the mean
            // 133; wrapped to 8 bits it would be 145 and the mean 48.
            const uint32_t mean = ((a & 0xFF) + ((a >> 8) & 0xFF) + ((a >> 16) & 0xFF)) / 3;
            const uint8_t* t = image.Texel(x, y);
            EXPECT_EQ(t[0], c & 0xFF) << x << "," << y;
            EXPECT_EQ(t[1], (c >> 8) & 0xFF) << x << "," << y;
            EXPECT_EQ(t[2], (c >> 16) & 0xFF) << x << "," << y;
            EXPECT_EQ(t[3], mean) << x << "," << y;
        }
    }
}

TEST_F(JimgAimg, AimgWithoutUsableAlphaStaysOpaque) {
    const tBytes bmp = EncodeBmp24(3, 2, [](uint32_t, uint32_t) { return 0x102030u; });
    tBytes colourOnly = WriteAimg(bmp, {});
    // Cuts the file right behind the colour image, so that even the alpha size field is gone. The
    // second case below keeps that field, with an empty image behind it.
    colourOnly.resize(4 + bmp.size());

    struct Case {
        const char* what;
        tBytes file;
    };
    const Case cases[] = {
        {"no alpha part", colourOnly},
        {"empty alpha image", WriteAimg(bmp, {})},
        {"unreadable alpha image", WriteAimg(bmp, tBytes(40, 0x77))},
    };
    for (const Case& c : cases) {
        cDirectXTexture texture;
        // Unlike a JIMG, an AIMG with a bad alpha part still decodes: only the colour image is
        // essential.
        ASSERT_TRUE(DecodeAimg(c.file, "opaque.aimg", GetServiceTextureDefaults(), texture)) << c.what;
        sBgraImage image = Read(texture);
        ASSERT_EQ(image.width, 3u) << c.what;
        // Six texels of 3 x 2, four bytes each: byte 0 is the blue 0x30 of the colour image, byte
        // 3 the alpha, which must be full.
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(image.pixels[i * 4 + 0], 0x30) << c.what;
            EXPECT_EQ(image.pixels[i * 4 + 3], 0xFF) << c.what;
        }
    }
}

// An undecodable AIMG used to end the game; now it is one error and an
// empty texture, and the caller goes on.
TEST_F(JimgAimg, DamagedAimgIsRefusedWithOneError) {
    const tBytes bmp = EncodeBmp24(3, 2, [](uint32_t, uint32_t) { return 0x102030u; });
    const tBytes good = WriteAimg(bmp, bmp);
    struct Case {
        const char* what;
        tBytes file;
    };
    // In the last two cases the size field matches the bytes that follow, so the container is
    // sound and the refusal has to come from decoding the image itself.
    const Case cases[] = {
        {"no bytes", {}},
        {"short colour size", {0x01}},
        {"zero colour size", WriteAimg({}, bmp)},
        {"colour size past the end", WithU32At(good, 0, uint32_t(good.size()))},
        {"colour size of all ones", WithU32At(good, 0, 0xFFFFFFFFu)},
        {"colour not an image", WriteAimg(tBytes(60, 0x5A), bmp)},
        {"colour image cut short", WriteAimg(tBytes(bmp.begin(), bmp.begin() + 40), bmp)},
    };
    for (const Case& c : cases) {
        cDirectXTexture texture;
        cLogCapture log;
        EXPECT_FALSE(DecodeAimg(c.file, "damaged.aimg", GetServiceTextureDefaults(), texture)) << c.what;
        EXPECT_TRUE(texture.IsEmpty()) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
    }
}

TEST_F(JimgAimg, UndecodableAimgThroughTheResourceDecoderGivesNull) {
    const tBytes file = WriteAimg(tBytes(60, 0x5A), tBytes(60, 0x5A));
    cMemoryStream stream;
    stream.Write(file.data(), uint32_t(file.size()));
    stream.Seek(0, eSeekOrigin::Start);
    cLogCapture log;
    // Null, and the process is still here.
    EXPECT_EQ(DecodeAlphaImage(stream, GetServiceTextureDefaults()), nullptr);
    EXPECT_GE(log.ErrorCount(), 1);
}

// Merging reads and writes four-byte texels: a 16- or 24-bit colour texture
// has no alpha byte and would be overrun.
TEST_F(JimgAimg, AlphaMergeRefusesColourFormatsOtherThan32Bit) {
    cDirectXTexture alpha(4, 4, PIXEL_FORMAT_A8R8G8B8, eTexturePool::SystemMemory, false);
    ASSERT_FALSE(alpha.IsEmpty());
    uint32_t pitch = 0, rows = 0;
    uint8_t* a = alpha.Lock(pitch, rows);
    ASSERT_NE(a, nullptr);
    // Every byte gets the same value, so the merged alpha is 0x90 whether one channel is taken or
    // the mean of three.
    std::memset(a, 0x90, size_t(pitch) * rows);
    alpha.Unlock();
    // The same description serves both images and names a 32-bit format even for the narrower
    // textures below. Sizes and described formats agree, so only the colour texture's own format
    // can cause the refusal.
    const sImageInfo info{4, 4, PIXEL_FORMAT_A8R8G8B8, IMAGE_FILE_BMP};

    const int kRefused[] = {PIXEL_FORMAT_R8G8B8, PIXEL_FORMAT_R5G6B5, PIXEL_FORMAT_A1R5G5B5,
                            PIXEL_FORMAT_A4R4G4B4};
    for (int format : kRefused) {
        cDirectXTexture colour(4, 4, format, eTexturePool::SystemMemory, false);
        ASSERT_FALSE(colour.IsEmpty()) << format;
        uint8_t* c = colour.Lock(pitch, rows);
        ASSERT_NE(c, nullptr);
        std::memset(c, 0x11, size_t(pitch) * rows);
        // Kept now because LockForRead below overwrites pitch and rows. A 4 texel row takes 8
        // bytes in the 16-bit formats and 16 in the 32-bit one, so merging as 32-bit would run
        // past the row.
        const size_t bytes = size_t(pitch) * rows;
        // Released before the merge, which needs the texels itself.
        colour.Unlock();
        cLogCapture log;
        EXPECT_FALSE(MergeAlphaTexture(colour, alpha, info, info)) << format;
        EXPECT_EQ(log.ErrorCount(), 1) << format;
        const uint8_t* after = colour.LockForRead(pitch, rows);
        ASSERT_NE(after, nullptr);
        // The fill of 0x11 differs from the alpha's 0x90, so a partial merge before the refusal
        // would be seen.
        for (size_t i = 0; i < bytes; ++i)
            ASSERT_EQ(after[i], 0x11) << format << " byte " << i;
        colour.Unlock();
    }

    // The counterpart: the same alpha and descriptions with a 32-bit colour texture succeed, which
    // pins the refusals above on the format.
    cDirectXTexture colour(4, 4, PIXEL_FORMAT_A8R8G8B8, eTexturePool::SystemMemory, false);
    EXPECT_TRUE(MergeAlphaTexture(colour, alpha, info, info));
    sBgraImage image;
    ASSERT_TRUE(colour.ReadBack(image));
    EXPECT_EQ(image.Texel(3, 3)[3], 0x90);
}

// With the DXT3 default the merged texels are compressed to DXT3 blocks,
// whose explicit 4-bit alpha must keep the merged alpha.
TEST_F(JimgAimg, AimgFollowsTheDxt3DefaultFormat) {
    GetGraphics()->SetHighQualityTextures(false);
    ASSERT_EQ(GetGraphics()->GetDefaultTextureFormat(), PIXEL_FORMAT_DXT3);
    const tBytes white = EncodeBmp24(8, 4, [](uint32_t, uint32_t) { return 0xFFFFFFu; });
    // Only black and white are used, since 0 and 255 are exact 4-bit alpha levels (0 and 15 x 17).
    // The alpha can then be compared without a tolerance.
    const tBytes alpha =
        EncodeBmp24(8, 4, [](uint32_t x, uint32_t) { return x < 4 ? 0x000000u : 0xFFFFFFu; });
    cDirectXTexture texture;
    ASSERT_TRUE(DecodeAimg(WriteAimg(white, alpha), "dxt.aimg", GetServiceTextureDefaults(), texture));
    EXPECT_EQ(texture.GetFormat(), PIXEL_FORMAT_DXT3);
    EXPECT_EQ(texture.GetPool(), eTexturePool::Managed);
    EXPECT_EQ(texture.GetWidth(), 8);
    EXPECT_EQ(texture.GetHeight(), 4);
    sBgraImage image = Read(texture);
    ASSERT_EQ(image.width, 8u);
    EXPECT_EQ(image.Texel(0, 0)[3], 0);
    EXPECT_EQ(image.Texel(7, 3)[3], 0xFF);
    EXPECT_EQ(image.Texel(7, 3)[0], 0xFF);
    // The alpha edge is the edge between the two blocks.
    EXPECT_EQ(image.Texel(3, 2)[3], 0);
    // Texels 3 and 4 are neighbours in different 4 x 4 blocks; alpha written to the wrong block
    // would show up here.
    EXPECT_EQ(image.Texel(4, 2)[3], 0xFF);
}

// The alpha-texture resource over a loose file: a file that cannot be
// decoded leaves the resource loaded without a texture (a fatal message
// would end this test program), a good one gives the merged texture.
TEST_F(JimgAimg, AlphaTextureResourceSurvivesAnUndecodableFile) {
    const tBytes bmp = EncodeBmp24(3, 2, [](uint32_t, uint32_t) { return 0x808080u; });
    struct Case {
        const char* name;
        tBytes file;
        bool texture;
    };
    const Case cases[] = {
        {"broken.aimg", WriteAimg(tBytes(60, 0x5A), bmp), false},
        {"lying.aimg",
         [] {
             tBytes b(8, 0);
             // Little-endian, the first four bytes claim a colour image of 255 bytes, but only
             // four bytes follow.
             b[0] = 0xFF;
             return b;
         }(),
         false},
        {"good.aimg", WriteAimg(bmp, bmp), true},
    };
    cTempFolder folder;
    for (const Case& c : cases) {
        // Built from the iterator range, so zero bytes within the image don't end the string
        // early.
        folder.WriteFile(c.name, std::string(c.file.begin(), c.file.end()));
        // The defaults are handed over as a function, not as its result as in the DecodeAimg calls
        // above.
        cResourceAlphaTexture resource(c.name, cResourceSource(folder / c.name, 1),
                                       GetServiceTextureDefaults);
        cLogCapture log;
        // Load reports success for the broken files too, so its result doesn't tell whether there
        // is a picture; users have to test GetTexture for null.
        EXPECT_TRUE(resource.Load()) << c.name;
        EXPECT_EQ(resource.GetTexture() != nullptr, c.texture) << c.name;
        // Holds in both directions: a good file logs no error, and a file without a texture must
        // log at least one.
        EXPECT_EQ(log.ErrorCount() == 0, c.texture) << c.name;
        EXPECT_FALSE(log.Contains("ABORTING")) << c.name;
        if (c.texture) {
            sBgraImage image = Read(*resource.GetTexture());
            ASSERT_EQ(image.width, 3u);
            // The same grey image serves as colour and alpha, so the mean is 3 x 128 / 3 = 128, or
            // 0x80.
            EXPECT_EQ(image.Texel(2, 1)[3], 0x80);
        }
    }
}
