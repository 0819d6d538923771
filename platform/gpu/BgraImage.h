#pragma once
// A plain 32-bit BGRA image in memory (texture readback, exports) and its
// scaling.

#include "platform/gpu/TextureFormats.h"

#include <cstdint>
#include <vector>

struct sBgraImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // width x height texels, 4 bytes each (B, G, R, A), rows tightly packed.
    std::vector<uint8_t> pixels;

    bool IsEmpty() const { return width == 0 || height == 0; }
    uint32_t Pitch() const { return width * 4; }
    // Sizes the image (checked against the texture limits) and clears it to
    // zero; false (logged) when the size is refused.
    bool Allocate(uint32_t w, uint32_t h);
    const uint8_t* Texel(uint32_t x, uint32_t y) const { return pixels.data() + (size_t(y) * width + x) * 4; }
    uint8_t* Texel(uint32_t x, uint32_t y) { return pixels.data() + (size_t(y) * width + x) * 4; }
};

enum class eScaleFilter {
    // Each target texel averages the source area it covers, weighted by
    // coverage: the right choice for shrinking.
    Box,
    // Each target texel samples the source at its centre between the four
    // nearest texels, edges clamped: the right choice for enlarging.
    Bilinear,
};

// Scales the whole source into rect of dest (dest keeps its size and its
// texels outside rect). Channels are filtered independently (straight, not
// premultiplied alpha). False (logged) when rect leaves dest or an image is
// empty.
bool ScaleBgraInto(const sBgraImage& source, sBgraImage& dest, const sTexelRect& rect, eScaleFilter filter);

// A new image of width x height holding the scaled source; empty on failure.
sBgraImage ScaleBgra(const sBgraImage& source, uint32_t width, uint32_t height, eScaleFilter filter);
