#pragma once
// Block compression of decoded texels, for a device default format of DXT3 or
// DXT5 (the low-quality texture option): 32-bit BGRA texels become 4 x 4
// blocks through stb_dxt, on whatever thread decodes the image.
//
// DXT5 blocks are stb_dxt's own (interpolated alpha, then colour). DXT3
// blocks take the explicit 4-bit alpha of each texel (its 8-bit alpha scaled
// to 0..15, rounded) and stb_dxt's colour block, which is always in the
// four-colour mode DXT3 decodes. A side that is not a multiple of 4 still
// fills whole blocks: texels beyond the image repeat its last row or column,
// so filtering at the edge sees the image's own colours.
//
// Threads: no state; any thread.

#include <cstdint>

// True for the formats CompressBgraToDxt writes: DXT3 and DXT5.
bool CanCompressToDxt(int format);

// Compresses width x height BGRA texels (rows sourcePitch bytes apart) into
// blocks of the format, block rows destPitch bytes apart in dest, which must
// hold (height + 3) / 4 block rows of (width + 3) / 4 blocks of 16 bytes.
// False (nothing written) for another format, an empty image or a pitch too
// small for the row.
bool CompressBgraToDxt(int format, const uint8_t* bgra, uint32_t sourcePitch, uint32_t width, uint32_t height,
                       uint8_t* dest, uint32_t destPitch);
