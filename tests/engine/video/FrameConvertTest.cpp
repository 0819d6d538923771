#include "engine/video/FrameConvert.h"
#include "engine/video/FrameTarget.h"
#include "platform/gpu/TextureFormats.h"

#include <gtest/gtest.h>

#include <cstring>

// A 3 x 3 picture, white (Y 235) but for a black last column (Y 16), no
// chroma: every converter must reach the odd last column and row.
TEST(FrameConvert, KindsReachTheOddEdge) {
    const uint8_t y[9] = {235, 235, 16, 235, 235, 16, 235, 235, 16};
    const uint8_t chroma[4] = {128, 128, 128, 128};
    sYuvPicture picture;
    picture.width = 3;
    picture.height = 3;
    picture.planes[0] = y;
    picture.planes[1] = chroma;
    picture.planes[2] = chroma;
    picture.strides[0] = 3;
    picture.strides[1] = picture.strides[2] = 2;

    struct Case {
        eFrameTargetKind kind;
        uint32_t white, black;  // the texels written over 0x11223344
    };
    const Case cases[] = {
        {eFrameTargetKind::Colour, 0x11FEFEFEu, 0x11000000u},
        {eFrameTargetKind::Alpha, 0xFF223344u, 0x00223344u},
        {eFrameTargetKind::Opaque, 0xFFFEFEFEu, 0xFF000000u},
    };
    for (const Case& c : cases) {
        uint32_t texels[3 * 3];
        for (uint32_t& t : texels)
            t = 0x11223344u;
        cFrameTarget target;
        target.SetMemory(reinterpret_cast<uint8_t*>(texels), 12, 3, 3, PIXEL_FORMAT_A8R8G8B8);
        target.SetKind(c.kind);
        ConvertFrame(picture, target);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(texels[i], i % 3 == 2 ? c.black : c.white) << int(c.kind) << " texel " << i;
    }

    // YUY2: an odd width still fills its last pair.
    uint8_t pairs[3 * 8];
    std::memset(pairs, 0xCD, sizeof(pairs));
    cFrameTarget target;
    target.SetMemory(pairs, 8, 3, 3, PIXEL_FORMAT_YUY2);
    target.SetKind(eFrameTargetKind::Opaque);
    ConvertFrame(picture, target);
    const uint8_t row[8] = {235, 128, 235, 128, 16, 128, 16, 128};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(std::memcmp(pairs + r * 8, row, 8), 0) << r;
}

// Each chroma sample colours its own pair of columns, and an odd last column
// takes the sample after the last pair: saturated values that clamp both ways.
TEST(FrameConvert, ChromaSamplesColourTheirPairs) {
    const uint8_t y[3] = {100, 180, 50};
    const uint8_t u[2] = {90, 200};
    const uint8_t v[2] = {240, 60};
    sYuvPicture picture;
    picture.width = 3;
    picture.height = 1;
    picture.planes[0] = y;
    picture.planes[1] = u;
    picture.planes[2] = v;
    picture.strides[0] = 3;
    picture.strides[1] = picture.strides[2] = 2;
    struct Case {
        eFrameTargetKind kind;
        uint32_t alpha;
    };
    const Case cases[] = {{eFrameTargetKind::Colour, 0x11000000u}, {eFrameTargetKind::Opaque, 0xFF000000u}};
    for (const Case& c : cases) {
        uint32_t texels[3] = {0x11223344u, 0x11223344u, 0x11223344u};
        cFrameTarget target;
        target.SetMemory(reinterpret_cast<uint8_t*>(texels), 12, 3, 1, PIXEL_FORMAT_A8R8G8B8);
        target.SetKind(c.kind);
        ConvertFrame(picture, target);
        EXPECT_EQ(texels[0], c.alpha | 0xFF1514u) << int(c.kind);
        EXPECT_EQ(texels[1], c.alpha | 0xFF7271u) << int(c.kind);
        EXPECT_EQ(texels[2], c.alpha | 0x0043B8u) << int(c.kind);
    }
}
