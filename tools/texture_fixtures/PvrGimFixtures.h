#pragma once
// PVR and GIM files built byte by byte: the fixtures the PVR and GIM tests
// decode and the texture_fixtures program writes.

#include "tools/texture_fixtures/FixtureImages.h"

#include "engine/image/GimFormat.h"

#include <cstdint>
#include <vector>

// Legacy PVR header (52 bytes with the tag and the surface count, 44
// without either) and the texels as given, right behind the header. flags holds the pixel type (ePvrPixelType) and flag bits.
tBytes MakePvr(uint32_t flags, uint32_t width, uint32_t height, const tBytes& texels, uint32_t alphaMask = 0,
               uint32_t headerSize = 52);
// PVRTC data of one block (modulation word, colour word) repeated over the whole grid.
tBytes UniformPvrtc(bool twoBit, uint32_t width, uint32_t height, uint32_t modulation, uint32_t colours);
// An uncompressed PVR of the pattern (FixtureImages.h) in one of the accepted
// uncompressed pixel types, behind a header of 52 or 44 bytes.
tBytes MakePatternPvr(uint32_t type, uint32_t width, uint32_t height, uint32_t headerSize = 52);

struct sGimSpec {
    uint16_t format = GIM_RGBA_8888;
    uint16_t order = 0;  // 1: the level is swizzled (see Swizzle)
    uint16_t width = 1;
    uint16_t height = 1;
    uint16_t bits = 32;
    uint16_t rowAlignment = 16;
    uint16_t heightAlignment = 8;
    tBytes level;
    bool palette = false;
    uint16_t paletteFormat = GIM_RGBA_8888;
    uint16_t paletteCount = 0;
    tBytes paletteLevel;
};

// Layout: root at 16, picture at 32, image block at 48, image data at 64
// (its level-table offset at 88, the table at 112, the level at 128).
tBytes MakeGim(const sGimSpec& spec);
// An RGBA 8888 palette of n entries: entry i is (B, G, R, A) = (i, 2i, 3i, 255).
tBytes Palette(uint32_t n);
// Lays linear rows of stride bytes out as 16-byte x 8-row tiles.
tBytes Swizzle(const tBytes& linear, uint32_t stride, uint32_t rows);
