#pragma once
// AIMG: a colour image and a second image whose grey level is the alpha.
//
//   offset      size  field
//   0           4     colour size N1 (u32, little-endian)
//   4           N1    colour image in any format the texture loader reads
//   4 + N1      4     alpha size (not trusted: the alpha image is the rest)
//   8 + N1      rest  alpha image in any format the texture loader reads
//
// Each texel's alpha is the integer mean of the alpha image's blue, green
// and red. A missing or unreadable alpha image leaves the colour texture as
// it is (opaque unless the colour image has alpha of its own). A colour
// image that cannot be decoded refuses the whole file: one logged error and
// an empty texture, never more (the game goes on without the texture).

#include "engine/image/DecodedImage.h"

#include <cstdint>
#include <span>

struct sAimgParts {
    std::span<const uint8_t> colour;
    std::span<const uint8_t> alpha;  // empty when the file has none
};

// Finds the two images. False (one logged error naming the file) when the
// colour size field is missing, zero or larger than the file.
bool SplitAimg(std::span<const uint8_t> bytes, const char* name, sAimgParts& out);

// The AIMG reader of the image table (read when named, never probed): the
// colour image as A8R8G8B8 with the merged alpha; the texture takes the
// device's default format.
eImageProbe ReadAimgFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);

class cDirectXTexture;
struct sTextureDefaults;
// A managed texture of an AIMG file in the default format of the defaults
// given: true with a texture in out; false after one logged error, out empty.
bool DecodeAimg(std::span<const uint8_t> bytes, const char* name, const sTextureDefaults& defaults,
                cDirectXTexture& out);

// Bits per texel of a level-0 format as the alpha merge sees it: 24, 32 or
// 16 for formats 1, 2, 4 to 6; else 0.
uint32_t GetMergeBitsPerTexel(int format);

// Writes into the colour texture's alpha bytes the integer mean of blue,
// green and red of the alpha texture's texels, over the smaller of the two
// images. Only a 32-bit colour texture (A8R8G8B8, X8R8G8B8) can take an
// alpha channel: other colour formats are refused (false, logged).
bool MergeAlphaTexture(cDirectXTexture& colour, cDirectXTexture& alpha, const sImageInfo& colourInfo,
                       const sImageInfo& alphaInfo);
