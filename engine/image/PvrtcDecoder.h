#pragma once
// PVRTC expansion (PowerVR texture compression, 2 and 4 bits per texel).
//
// The data is a grid of 8-byte blocks, each covering 4 x 4 texels (4 bits
// per texel) or 8 x 4 texels (2 bits per texel): a 32-bit modulation word,
// then a 32-bit colour word holding two colours, A (bits 1-15) and B (bits
// 16-31), and the modulation mode (bit 0). Each colour is opaque (top bit
// set: RGB 555, A's blue 4 bits) or translucent (ARGB 3444, A's blue 3 bits).
//
// The colours of all blocks form two low-resolution images, A and B, whose
// samples sit at the block centres; both are enlarged to full size by
// bilinear filtering between the four nearest block centres, the image
// tiling (neighbours wrap around the edges). Every texel then mixes its A
// and B colours by its modulation weight (0 to 8 eighths of B):
// - 4 bpp: 2 bits per texel, texel (x, y) at bit 2 x (4y + x); weights 0, 3,
//   5, 8, or with the mode bit set 0, 4, 4 (alpha 0: "punch-through"), 8.
// - 2 bpp, mode 0: 1 bit per texel (bit 8y + x): weight 0 or 8.
// - 2 bpp, mode 1: 2-bit weights (0, 3, 5, 8) for the texels where x + y is
//   even, taken in row order; the others are the rounded mean of their four
//   neighbours, or of the left and right ones only, or of those above and
//   below only. Bit 0 of the word chooses a one-direction mode, bit 20 which
//   one (set: above and below); the stored values then take those bits from
//   their neighbours (bit 1 into bit 0, bit 21 into bit 20).
//
// Blocks are stored in Morton order: block (x, y)'s index interleaves the
// bits of y (even bit positions) and x (odd), over the smaller side's bit
// count; the larger side's remaining bits go on top. Each side has at least
// two blocks and is rounded up to a power of two blocks.

#include <cstdint>
#include <span>

// Blocks across and down for an image (at least 2, powers of two).
void GetPvrtcBlockCounts(bool twoBit, uint32_t width, uint32_t height, uint32_t& blocksX, uint32_t& blocksY);
// Bytes of level-0 data for an image; 0 for a zero side.
uint64_t GetPvrtcDataSize(bool twoBit, uint32_t width, uint32_t height);
// Index of block (x, y) in a grid of blocksX x blocksY (powers of two).
uint32_t GetPvrtcBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY);

// Expands the data into width x height texels of 4 bytes B, G, R, A, rows
// width x 4 bytes apart. False (one logged error naming name, nothing
// written) when a side is 0 or above the texture limits, or the data is
// shorter than GetPvrtcDataSize.
bool DecompressPvrtc(std::span<const uint8_t> data, bool twoBit, uint32_t width, uint32_t height,
                     uint8_t* bgra, const char* name);
