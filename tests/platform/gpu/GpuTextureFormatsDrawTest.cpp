// Every texture format drawn from hand-made texels and read back as pixels.

#include "tests/platform/gpu/GpuTestContext.h"

#include <gtest/gtest.h>

namespace {

// Channels are listed red first, while the 24 and 32 bit texels in the cases below are stored blue
// first: bytes 0x10, 0x20, 0x30 are expected as r 0x30, g 0x20, b 0x10.
struct sExpect {
    int x, y;
    uint8_t r, g, b, a;
};

struct sFormatCase {
    const char* name;
    int format;
    int width, height;
    std::vector<uint8_t> texels;  // tightly packed rows (block rows for DXT)
    std::vector<sExpect> expect;
};

}  // namespace

TEST(GpuTextureFormatsDrawTest, HandMadeTexelsOfEveryFormat) {
    cGpuTestContext ctx;
    ASSERT_TRUE(ctx.IsReady()) << "no offscreen GL context";
    cGpuDevice& d = ctx.Device();
    // Sixteen-bit texels are stored low byte first: 0x40, 0x8F is 0x8F40, so alpha 8, red 15,
    // green 4, blue 0, each nibble doubled to 0x88, 0xFF, 0x44, 0x00. The first DXT1 index byte
    // 0x24 holds 0, 1, 2, 0 from the low bits up, and index 2 is two thirds red and one third
    // blue, 170 and 85. DXT3 alpha bytes 0x08, 0xF0 give the first row nibbles 8, 0, 0, 15. In
    // DXT5 the index byte 0x01 gives texel 0 the second end alpha, 0, and texel 1 the first, 255.
    const sFormatCase kCases[] = {
        {"R8G8B8",
         PIXEL_FORMAT_R8G8B8,
         2,
         1,
         {0x10, 0x20, 0x30, 0xFF, 0x00, 0x80},
         {{0, 0, 0x30, 0x20, 0x10, 255}, {1, 0, 0x80, 0x00, 0xFF, 255}}},
        {"A8R8G8B8",
         PIXEL_FORMAT_A8R8G8B8,
         1,
         2,
         {0x10, 0x20, 0x30, 0x80, 0xFF, 0, 0, 0x00},
         {{0, 0, 0x30, 0x20, 0x10, 0x80}, {0, 1, 0, 0, 255, 0}}},
        {"X8R8G8B8", PIXEL_FORMAT_X8R8G8B8, 1, 1, {0x10, 0x20, 0x30, 0x00}, {{0, 0, 0x30, 0x20, 0x10, 255}}},
        // 0x801F: red field 16 widens to 132, blue 31 to 255.
        {"R5G6B5",
         PIXEL_FORMAT_R5G6B5,
         2,
         1,
         {0x1F, 0x80, 0xE0, 0x07},
         {{0, 0, 132, 0, 255, 255}, {1, 0, 0, 255, 0, 255}}},
        {"A1R5G5B5",
         PIXEL_FORMAT_A1R5G5B5,
         2,
         1,
         {0xE0, 0x83, 0x00, 0x7C},
         {{0, 0, 0, 255, 0, 255}, {1, 0, 255, 0, 0, 0}}},
        {"A4R4G4B4", PIXEL_FORMAT_A4R4G4B4, 1, 1, {0x40, 0x8F}, {{0, 0, 0xFF, 0x44, 0x00, 0x88}}},
        // c0 red > c1 blue: four colours; texels 0, 1, 2 use indexes 0, 1, 2.
        {"DXT1",
         PIXEL_FORMAT_DXT1,
         4,
         4,
         {0x00, 0xF8, 0x1F, 0x00, 0x24, 0x00, 0x00, 0x00},
         {{0, 0, 255, 0, 0, 255}, {1, 0, 0, 0, 255, 255}, {2, 0, 170, 0, 85, 255}, {3, 3, 255, 0, 0, 255}}},
        // A 2 x 2 texture still takes a whole block; c0 <= c1 gives index 3
        // transparent black.
        {"DXT1 2x2 three colours",
         PIXEL_FORMAT_DXT1,
         2,
         2,
         {0x1F, 0x00, 0x00, 0xF8, 0x03, 0x00, 0x00, 0x00},
         {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 255, 255}, {1, 1, 0, 0, 255, 255}}},
        {"DXT3",
         PIXEL_FORMAT_DXT3,
         4,
         4,
         {0x08, 0xF0, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         {{0, 0, 0, 255, 0, 0x88}, {1, 0, 0, 255, 0, 0}, {3, 0, 0, 255, 0, 0xFF}}},
        {"DXT5",
         PIXEL_FORMAT_DXT5,
         4,
         4,
         {0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         {{0, 0, 255, 255, 255, 0}, {1, 0, 255, 255, 255, 255}}},
        // 6 x 5: a second block column and row, partly outside the image.
        {"DXT1 6x5",
         PIXEL_FORMAT_DXT1,
         6,
         5,
         {0x00, 0xF8, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0, 0, 0, 0, 0, 0,
          0x1F, 0x00, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0},
         {{3, 3, 255, 0, 0, 255},
          {5, 0, 0, 255, 0, 255},
          {0, 4, 0, 0, 255, 255},
          {5, 4, 255, 255, 255, 255}}},
    };
    // Set once for all cases, since the loop changes only the bound texture.
    ctx.TextureState();
    for (const sFormatCase& c : kCases) {
        auto texture = ctx.MakeTexture(c.format, c.width, c.height, c.texels);
        ASSERT_TRUE(texture) << c.name;
        d.SetTexture(0, texture.get());
        // The grey differs from each expected pixel by more than the tolerance in at least one
        // channel, so a quad that left a pixel undrawn fails the case.
        d.Clear(GPU_CLEAR_TARGET, 0x7F7F7F7F, 1.0f, 0);
        // The quad is as large as the texture in pixels and uses the default coordinates 0 to 1,
        // so pixel (x, y) shows texel (x, y). The white vertex colour has no effect, because stage
        // 0 selects the texture alone.
        ASSERT_TRUE(
            ctx.DrawQuad(0, 0, static_cast<float>(c.width), static_cast<float>(c.height), 0xFFFFFFFF));
        for (const sExpect& e : c.expect) {
            sPixel p = ctx.Pixel(e.x, e.y);
            std::string where =
                std::string(c.name) + " at " + std::to_string(e.x) + "," + std::to_string(e.y);
            // One level of difference is allowed for rounding when narrow fields are widened or
            // DXT colours are interpolated.
            EXPECT_NEAR(p.r, e.r, 1) << where;
            EXPECT_NEAR(p.g, e.g, 1) << where;
            EXPECT_NEAR(p.b, e.b, 1) << where;
            EXPECT_NEAR(p.a, e.a, 1) << where;
        }
        // Unbound here because the texture is destroyed at the end of this iteration, and the
        // device shouldn't be left with a pointer to it.
        d.SetTexture(0, nullptr);
    }
}
