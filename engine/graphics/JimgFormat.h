#pragma once
// JIMG: a colour JPEG and a grey JPEG holding its alpha, in one file.
//
//   offset      size  field
//   0           4     colour size N1 (u32, little-endian)
//   4           N1    colour image: a three-component JPEG
//   4 + N1      4     alpha size N2
//   8 + N1      N2    alpha image: a one-component JPEG of the same size
//
// The texture is A8R8G8B8: blue, green and red from the colour image, alpha
// from the grey image. Both parts must lie inside the file and both images
// must have the same width and height; anything else refuses the file (one
// logged error, empty texture), since a larger alpha image would run past
// the rows of the texture. The decoder itself is DecodeJimg
// (TextureResource.h).

#include <cstdint>
#include <span>

struct sJimgParts {
    std::span<const uint8_t> colour;
    std::span<const uint8_t> alpha;
};

// Finds the two images through their size fields. False (one logged error
// naming the file) when a size field is missing or promises more bytes than
// the file holds, or a part is empty.
bool SplitJimg(std::span<const uint8_t> bytes, const char* name, sJimgParts& out);
