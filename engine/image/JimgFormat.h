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
// the rows of the texture.

#include "engine/image/DecodedImage.h"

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

// The JIMG reader of the image table (read when named, never probed): an
// A8R8G8B8 record; every refusal is IMAGE_DAMAGED with one logged error.
eImageProbe ReadJimgFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);

class cDirectXTexture;
// An A8R8G8B8 texture of a JIMG file: true with a texture in out; false
// after one logged error, out empty.
bool DecodeJimg(std::span<const uint8_t> bytes, const char* name, bool managed, cDirectXTexture& out);
