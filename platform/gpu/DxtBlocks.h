#pragma once
// Decoding of single 4 x 4 blocks of the block-compressed formats.
//
// A colour block is 8 bytes: two 16-bit R5G6B5 end colours c0 and c1, then a
// 32-bit word of 2-bit palette indexes, texel (x, y) at bit 2 x (y x 4 + x).
// The palette is c0, c1 and two colours between them: at one third and two
// thirds when c0 > c1 (or always, in DXT3 and DXT5), else the midpoint and
// transparent black (DXT1's 3-colour mode).
// DXT3 puts 8 bytes of explicit 4-bit alpha before the colour block, texel
// (x, y) in the nibble at bit 4 x (y x 4 + x). DXT5 puts two alpha end values
// a0 and a1 and 48 bits of 3-bit indexes there: eight alphas spread from a0
// to a1 when a0 > a1, else six spread between them plus 0 and 255.
// Interpolated values round to the nearest integer.

#include <cstdint>

// Texels of one decoded block: 16 BGRA texels, row after row.
constexpr int kBlockTexelBytes = 4 * 4 * 4;

void DecodeDxt1Block(const uint8_t* block, uint8_t* bgra);
void DecodeDxt3Block(const uint8_t* block, uint8_t* bgra);
void DecodeDxt5Block(const uint8_t* block, uint8_t* bgra);
// One of the three by engine pixel format (13, 14, 15); false for any other.
bool DecodeDxtBlock(int format, const uint8_t* block, uint8_t* bgra);
