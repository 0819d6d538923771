#pragma once
// The GIM picture container: direct-colour, paletted and block-compressed
// images. Only level 0 of frame 0 of the first image of the first picture
// is used, with frame 0 of that picture's first palette.
//
// File: "MIG." "00.1" "PSP\0", 4 unread bytes, then the root block at 16.
// Every block: u16 type, u16 reserved (image and palette blocks count only
// when it is 0), u32 block size, u32 child offset (from the block start to
// its first child; a leaf's data end), u32 data offset (to its data).
// Children follow each other by their block sizes up to the parent's end.
// Type 3 is a picture (child of the root), 4 an image and 5 a palette
// (children of a picture).
//
// Image and palette data start with a header: u16 header size, reference,
// pixel format, pixel order (0 linear, else swizzled), width (palette:
// entries), height, bits per texel, row alignment (bytes), height alignment
// (rows); u32 level-table offset at 24; u16 level type at 40, level count
// at 42, frame count at 46. The level table holds level count x frame count
// u32 offsets from the data start (level L of frame F at L + count x F).
//
// Pixel formats (little-endian, red in the low bits): 0 RGBA 5650, 1 RGBA
// 5551, 2 RGBA 4444, 3 RGBA 8888, 4 / 5 / 6 / 7 palette index of 4 (low
// nibble first) / 8 / 16 / 32 bits, 8 / 9 / 10 DXT1 / 3 / 5 blocks with the
// colour block first (index word, then the two colours) and the alpha after.
// Rows are (bits x width rounded up to the row alignment) bytes apart;
// swizzled data is a run of 16-byte x 8-row tiles filling each 8-row band
// left to right.
//
// Every offset, size, table entry and palette index is checked against the
// file: a damaged file is refused with one logged error.

#include "engine/image/DecodedImage.h"
#include "platform/gpu/BgraImage.h"

#include <cstdint>
#include <span>
#include <vector>

enum eGimPixelFormat : uint16_t {
    GIM_RGBA_5650 = 0,
    GIM_RGBA_5551 = 1,
    GIM_RGBA_4444 = 2,
    GIM_RGBA_8888 = 3,
    GIM_INDEX_4 = 4,
    GIM_INDEX_8 = 5,
    GIM_INDEX_16 = 6,
    GIM_INDEX_32 = 7,
    GIM_DXT1 = 8,
    GIM_DXT3 = 9,
    GIM_DXT5 = 10,
};

constexpr uint16_t kGimBlockPicture = 3;
constexpr uint16_t kGimBlockImage = 4;
constexpr uint16_t kGimBlockPalette = 5;
// Bytes before the level-table offset can be read in image and palette data.
constexpr uint32_t kGimImageHeaderSize = 48;

enum class eGimRead {
    NotGim,   // not a GIM file (nothing logged)
    Refused,  // a GIM file that cannot be used (one error logged)
    Read,
};

// A copied image or palette block with its checked header.
struct sGimImage {
    std::vector<uint8_t> data;
    uint16_t format = 0;
    uint16_t order = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t bitsPerTexel = 0;
    uint16_t rowAlignment = 0;
    uint16_t heightAlignment = 0;
    uint16_t levelCount = 0;
    uint16_t frameCount = 0;
    // The level table, every entry checked to lie inside data.
    std::vector<uint32_t> levels;
    // Bytes of level 0 of frame 0 that the decoder reads (checked).
    uint32_t rowStride = 0;
};

struct sGimPicture {
    sGimImage image;
    bool hasPalette = false;
    sGimImage palette;
};

// Reads a whole GIM file; name is used in log lines.
eGimRead ReadGimPicture(std::span<const uint8_t> bytes, const char* name, sGimPicture& picture);

// Level 0 of frame 0 as a BGRA image of the picture's size. False (one
// logged error) for a palette index past the palette.
bool DecodeGimImage(const sGimPicture& picture, const char* name, sBgraImage& image);

// The image placed in a level of levelWidth x levelHeight (at least the
// image's size) with the edges the sampler needs beyond it: the column right
// of the image repeats its last column, the level's last column its first
// one; the same for the rows below it. Other texels outside are 0.
bool PadGimLevel(const sBgraImage& image, uint32_t levelWidth, uint32_t levelHeight, sBgraImage& level);

// The GIM reader of the image table: the padded A8R8G8B8 level, with the
// picture's size as the image (DecodedImage.h for the results).
eImageProbe ReadGimFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);

class cDirectXTexture;
// A managed A8R8G8B8 texture of a GIM file; the same contract as DecodePvr.
bool DecodeGim(std::span<const uint8_t> bytes, const char* name, cDirectXTexture& out);
