// Image scaling and the 24-bit BMP writer.

#include "core/BinaryReader.h"
#include "core/FileSystem.h"
#include "platform/gpu/BgraImage.h"
#include "platform/gpu/BmpWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A grey ramp: the blue channel carries the values, alpha 255.
sBgraImage Ramp(uint32_t width, uint32_t height, const std::vector<uint8_t>& values) {
    sBgraImage image;
    image.Allocate(width, height);
    // The values list must hold at least width * height entries, because the index is not checked.
    // A pixel takes four bytes in blue, green, red, alpha order, so pixel i starts at i * 4 and
    // its alpha sits at i * 4 + 3.
    for (uint32_t i = 0; i < width * height; ++i) {
        image.pixels[i * 4] = values[i];
        image.pixels[i * 4 + 3] = 255;
    }
    return image;
}

// Widening the bytes to int makes a failed comparison print numbers instead of characters.
std::vector<int> Blues(const sBgraImage& image) {
    std::vector<int> out;
    for (uint32_t i = 0; i < image.width * image.height; ++i)
        out.push_back(image.pixels[i * 4]);
    return out;
}

}  // namespace

TEST(BgraImageTest, ScalingFilters) {
    struct Case {
        const char* what;
        uint32_t sw, sh;
        std::vector<uint8_t> source;
        uint32_t w, h;
        eScaleFilter filter;
        std::vector<int> expected;
    };
    // Shrinking 3 texels to 2 gives each output 1.5 texels: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 +
    // 180) / 1.5 = 150. Doubling 2 texels samples at -0.25, 0.25, 0.75 and 1.25; the outer two
    // clamp to the end texels, the inner two give 63.75 and 191.25, rounded to 64 and 191.
    const Case kCases[] = {
        {"box halves", 4, 1, {0, 0, 255, 255}, 2, 1, eScaleFilter::Box, {0, 255}},
        {"box averages a square", 2, 2, {0, 100, 200, 100}, 1, 1, eScaleFilter::Box, {100}},
        {"box by a third covers parts of texels", 3, 1, {0, 90, 180}, 2, 1, eScaleFilter::Box, {30, 150}},
        {"bilinear doubles with clamped edges",
         2,
         1,
         {0, 255},
         4,
         1,
         eScaleFilter::Bilinear,
         {0, 64, 191, 255}},
        {"same size is a copy", 2, 1, {7, 9}, 2, 1, eScaleFilter::Bilinear, {7, 9}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const sBgraImage out = ScaleBgra(Ramp(c.sw, c.sh, c.source), c.w, c.h, c.filter);
        ASSERT_EQ(out.width, c.w);
        EXPECT_EQ(Blues(out), c.expected);
        EXPECT_EQ(out.pixels[3], 255);
    }
}

TEST(BgraImageTest, ScaleIntoLeavesBarsAlone) {
    const sBgraImage source = Ramp(2, 2, {200, 200, 200, 200});
    sBgraImage target;
    ASSERT_TRUE(target.Allocate(4, 4));
    // The rectangle is left, top, right, bottom with the last two exclusive, so it covers rows 1
    // and 2 at full width. Rows 0 and 3 must keep the zeros they got from Allocate.
    ASSERT_TRUE(ScaleBgraInto(source, target, sTexelRect{0, 1, 4, 3}, eScaleFilter::Box));
    EXPECT_EQ(Blues(target),
              (std::vector<int>{0, 0, 0, 0, 200, 200, 200, 200, 200, 200, 200, 200, 0, 0, 0, 0}));

    cLogCapture log;
    // A right edge of 5 lies outside the 4 texel wide target, which is refused with one logged
    // error.
    EXPECT_FALSE(ScaleBgraInto(source, target, sTexelRect{0, 1, 5, 3}, eScaleFilter::Box));
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST(BgraImageTest, BmpRoundTrip) {
    // 3 x 2: rows of 9 bytes padded to 12, stored bottom row first.
    sBgraImage image;
    ASSERT_TRUE(image.Allocate(3, 2));
    for (uint32_t i = 0; i < 6; ++i) {
        image.pixels[i * 4 + 0] = uint8_t(i);       // blue
        image.pixels[i * 4 + 1] = uint8_t(10 + i);  // green
        image.pixels[i * 4 + 2] = uint8_t(20 + i);  // red
        image.pixels[i * 4 + 3] = 0x7F;             // dropped
    }
    cTempFolder folder;
    const std::string path = folder / "Tessarys Wallpaper.bmp";
    // A file already exists under the final name, so the write has to replace it, and its
    // temporary neighbour must be gone afterwards.
    folder.WriteFile("Tessarys Wallpaper.bmp", "old contents");
    ASSERT_TRUE(WriteBmp24(path, image));
    const std::string file = folder.ReadFile("Tessarys Wallpaper.bmp");
    EXPECT_FALSE(PathExists(path + ".tmp"));

    cBinaryReader in(file.data(), file.size(), "wallpaper");
    uint8_t b = 0, m = 0;
    uint16_t planes = 0, bits = 0;
    // Fields expected to be 0 start at 1, so a read that stored nothing could not pass for a
    // correct value.
    uint32_t fileSize = 0, reserved = 1, offset = 0, infoSize = 0, compression = 1, dataSize = 0;
    int32_t width = 0, height = 0;
    // The reads must follow the order of the header fields, as each one moves the reader on; &&
    // keeps that order and stops at the first failure.
    ASSERT_TRUE(in.ReadU8(b) && in.ReadU8(m) && in.ReadU32(fileSize) && in.ReadU32(reserved) &&
                in.ReadU32(offset) && in.ReadU32(infoSize) && in.ReadI32(width) && in.ReadI32(height) &&
                in.ReadU16(planes) && in.ReadU16(bits) && in.ReadU32(compression) && in.ReadU32(dataSize));
    EXPECT_EQ(b, 'B');
    EXPECT_EQ(m, 'M');
    EXPECT_EQ(fileSize, file.size());
    // 14 bytes of file header and 40 of info header make 54; two padded rows of 12 bytes add 24.
    EXPECT_EQ(fileSize, 54u + 24);
    EXPECT_EQ(reserved, 0u);
    EXPECT_EQ(offset, 54u);
    EXPECT_EQ(infoSize, 40u);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(planes, 1);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(compression, 0u);
    EXPECT_EQ(dataSize, 24u);

    const Bytes rows(file.begin() + 54, file.end());
    const Bytes expected = {3, 13, 23, 4, 14, 24, 5, 15, 25, 0, 0, 0,  // bottom row (y = 1) first
                            0, 10, 20, 1, 11, 21, 2, 12, 22, 0, 0, 0};
    EXPECT_EQ(rows, expected);
}

TEST(BgraImageTest, BmpWriterRefusals) {
    cLogCapture log;
    cTempFolder folder;
    EXPECT_FALSE(WriteBmp24(folder / "empty.bmp", sBgraImage{}));
    sBgraImage image;
    ASSERT_TRUE(image.Allocate(1, 1));
    EXPECT_FALSE(WriteBmp24(folder / "missing/folder/x.bmp", image));
    // At least one error per refusal is required, but a failed write may log more than one.
    EXPECT_GE(log.ErrorCount(), 2);
}
