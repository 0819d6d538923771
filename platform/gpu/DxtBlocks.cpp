/*
 * Decodes one 4 x 4 block of DXT1, DXT3 or DXT5 data into 16 BGRA texels (64 bytes). The formats
 * share the colour part: two 16-bit endpoints give a palette of four, and a 2-bit index per texel
 * picks from it. DXT3 and DXT5 keep alpha in the first 8 bytes and colour in the next 8; their
 * colours are decoded first and the alpha bytes then overwritten. No lengths are checked, so the
 * caller supplies 8 bytes for DXT1 and 16 for the others.
 */
#include "platform/gpu/DxtBlocks.h"

#include "platform/gpu/TexelBits.h"
#include "platform/gpu/TextureFormats.h"

namespace {

// (a x wa + b x wb) / (wa + wb), rounded to nearest.
uint8_t Mix(uint32_t a, uint32_t wa, uint32_t b, uint32_t wb) {
    const uint32_t total = wa + wb;
    // Adding half the total rounds the division: 100 and 0 mixed 2 to 1 give 201 / 3 = 67, not 66.
    return uint8_t((a * wa + b * wb + total / 2) / total);
}

// Fills the four BGRA palette entries of a colour block.
void ColourPalette(const uint8_t* block, bool allowTransparent, uint8_t palette[4][4]) {
    const uint16_t c0 = ReadLe16(block);
    const uint16_t c1 = ReadLe16(block + 2);
    // Blue sits in the low 5 bits, green in the middle 6 and red in the top 5, so the entries come
    // out in B, G, R order.
    const uint8_t e[2][3] = {
        {Expand5(c0 & 0x1F), Expand6((c0 >> 5) & 0x3F), Expand5(c0 >> 11)},
        {Expand5(c1 & 0x1F), Expand6((c1 >> 5) & 0x3F), Expand5(c1 >> 11)},
    };
    for (int ch = 0; ch < 3; ++ch) {
        palette[0][ch] = e[0][ch];
        palette[1][ch] = e[1][ch];
    }
    palette[0][3] = palette[1][3] = 255;
    // The endpoint order selects the mode: c0 above c1 gives two blends at thirds, otherwise one
    // midpoint and a transparent black. DXT3 and DXT5 pass false and get the thirds whatever the
    // order.
    if (c0 > c1 || !allowTransparent) {
        for (int ch = 0; ch < 3; ++ch) {
            palette[2][ch] = Mix(e[0][ch], 2, e[1][ch], 1);
            palette[3][ch] = Mix(e[0][ch], 1, e[1][ch], 2);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int ch = 0; ch < 3; ++ch) {
            palette[2][ch] = Mix(e[0][ch], 1, e[1][ch], 1);
            palette[3][ch] = 0;
        }
        palette[2][3] = 255;
        palette[3][3] = 0;
    }
}

// Writes the colours of a colour block; alphas come from the palette.
void DecodeColours(const uint8_t* block, bool allowTransparent, uint8_t* bgra) {
    uint8_t palette[4][4];
    ColourPalette(block, allowTransparent, palette);
    const uint32_t indexes = ReadLe32(block + 4);
    for (int i = 0; i < 16; ++i) {
        // Texel 0 uses the lowest two bits; texel 5 uses bits 10 and 11.
        const uint8_t* c = palette[(indexes >> (2 * i)) & 3];
        uint8_t* out = bgra + 4 * i;
        out[0] = c[0];
        out[1] = c[1];
        out[2] = c[2];
        out[3] = c[3];
    }
}

}  // namespace

void DecodeDxt1Block(const uint8_t* block, uint8_t* bgra) {
    DecodeColours(block, true, bgra);
}

void DecodeDxt3Block(const uint8_t* block, uint8_t* bgra) {
    DecodeColours(block + 8, false, bgra);
    // This must follow DecodeColours, which writes alpha 255. Even texels take the low nibble, and
    // the factor 17 spreads 0..15 over 0..255, so 8 becomes 136.
    for (int i = 0; i < 16; ++i) {
        const uint8_t nibble = (block[i / 2] >> (4 * (i & 1))) & 0x0F;
        bgra[4 * i + 3] = uint8_t(nibble * 17);
    }
}

void DecodeDxt5Block(const uint8_t* block, uint8_t* bgra) {
    DecodeColours(block + 8, false, bgra);
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint8_t alphas[8];
    alphas[0] = uint8_t(a0);
    alphas[1] = uint8_t(a1);
    // With a0 above a1 there are six blends: 200 and 60 give 180 for entry 2. Otherwise there are
    // four, and entries 6 and 7 are fixed at 0 and 255.
    if (a0 > a1) {
        for (uint32_t k = 1; k <= 6; ++k)
            alphas[1 + k] = Mix(a0, 7 - k, a1, k);
    } else {
        for (uint32_t k = 1; k <= 4; ++k)
            alphas[1 + k] = Mix(a0, 5 - k, a1, k);
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // The 3-bit indexes cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are gathered
    // into one integer first.
    uint64_t indexes = 0;
    for (int b = 0; b < 6; ++b)
        indexes |= uint64_t(block[2 + b]) << (8 * b);
    for (int i = 0; i < 16; ++i)
        bgra[4 * i + 3] = alphas[(indexes >> (3 * i)) & 7];
}

bool DecodeDxtBlock(int format, const uint8_t* block, uint8_t* bgra) {
    switch (format) {
    case PIXEL_FORMAT_DXT1:
        DecodeDxt1Block(block, bgra);
        return true;
    case PIXEL_FORMAT_DXT3:
        DecodeDxt3Block(block, bgra);
        return true;
    case PIXEL_FORMAT_DXT5:
        DecodeDxt5Block(block, bgra);
        return true;
    default:
        // An unlisted format leaves bgra unwritten.
        return false;
    }
}
