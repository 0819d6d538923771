#pragma once
// Conversion of decoded 4:2:0 pictures into frame targets through the
// integer tables of ColourTables.h. Texels are 32-bit A << 24 | R << 16 |
// G << 8 | B, except on YUY2 targets (pairs of Y0 U Y1 V). Every row and
// column is written, the last ones of odd sizes too. Nothing is written
// when the target's image is smaller than the picture.

#include <cstdint>

class cFrameTarget;

// A decoded picture: Y at full size, U and V at half size both ways
// (rounded up).
struct sYuvPicture {
    int width = 0;
    int height = 0;
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
};

void CopyFrameRgb(const sYuvPicture& picture, cFrameTarget& target);
void CopyFrameAlpha(const sYuvPicture& picture, cFrameTarget& target);
void CopyFrameYuy2(const sYuvPicture& picture, cFrameTarget& target);
void CopyFrameRgbOpaque(const sYuvPicture& picture, cFrameTarget& target);
// Opaque, each pixel through YuvToBgra (TextureFormats.h).
void CopyFrameRounded(const sYuvPicture& picture, cFrameTarget& target);
// Raw planes for the movie shader: Y << 16 | U << 8 | V.
void CopyFramePlanes(const sYuvPicture& picture, cFrameTarget& target);
void CopyFramePlanesOpaque(const sYuvPicture& picture, cFrameTarget& target);

// The converter the target's kind and format call for.
void ConvertFrame(const sYuvPicture& picture, cFrameTarget& target);

// A picture converted ahead of time (width x height four-byte texels, rows
// tightly packed) copied into a four-byte target; false, writing nothing,
// when it does not fit the target.
bool CopyConvertedFrame(const uint8_t* texels, int width, int height, cFrameTarget& target);
