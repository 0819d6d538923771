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
// The decoder itself is DecodeAimg (TextureResource.h).

#include <cstdint>
#include <span>

struct sAimgParts {
    std::span<const uint8_t> colour;
    std::span<const uint8_t> alpha;  // empty when the file has none
};

// Finds the two images. False (one logged error naming the file) when the
// colour size field is missing, zero or larger than the file.
bool SplitAimg(std::span<const uint8_t> bytes, const char* name, sAimgParts& out);
