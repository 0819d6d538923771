#pragma once
// Small bit helpers shared by the texel decoders and converters: reading
// little-endian words from unaligned bytes and widening an n-bit colour field
// to 8 bits by repeating its top bits (so full scale stays full: 31 -> 255).
// The callers have checked the bounds; these only read.

#include <cstdint>

inline uint16_t ReadLe16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The fixed widths of the 16-bit formats, without the general loop.
inline uint8_t Expand4(uint32_t v) {
    return uint8_t(v * 17);
}
inline uint8_t Expand5(uint32_t v) {
    return uint8_t((v << 3) | (v >> 2));
}
inline uint8_t Expand6(uint32_t v) {
    return uint8_t((v << 2) | (v >> 4));
}

// Any width from 1 to 8 bits.
inline uint8_t WidenBits(uint32_t value, int bits) {
    uint32_t out = value << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits)
        out |= out >> filled;
    return uint8_t(out);
}

// The smallest power of two not below value (1 for 0).
inline uint32_t RoundUpPowerOfTwo(uint32_t value) {
    uint32_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}
