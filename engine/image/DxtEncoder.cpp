/*
 * Packs rows of BGRA texels into 16-byte DXT3 or DXT5 blocks. CompressBgraToDxt checks sizes and
 * pitches, then for each block has GatherBlock copy 4 x 4 texels into a 64-byte RGBA buffer. For
 * DXT5 stb_dxt encodes that buffer whole; for DXT3 WriteExplicitAlpha fills the first 8 bytes and
 * stb_dxt the colour half.
 */
#include "engine/image/DxtEncoder.h"

#include "platform/gpu/TextureFormats.h"

#include <algorithm>
#include <cstring>

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#if __has_include(<stb/stb_dxt.h>)
#include <stb/stb_dxt.h>
#else
#include <stb_dxt.h>
#endif

namespace {

constexpr uint32_t kBlockSide = 4;
constexpr uint32_t kBlockBytes = 16;

// The 16 texels of the block at (bx, by) as R, G, B, A (stb_dxt's order),
// edges repeated past the image.
void GatherBlock(const uint8_t* bgra, uint32_t pitch, uint32_t width, uint32_t height, uint32_t bx,
                 uint32_t by, uint8_t rgba[64]) {
    for (uint32_t y = 0; y < kBlockSide; ++y) {
        // Height and width must be at least 1, which the caller checks, or the subtraction would
        // wrap. With a width of 5, block 1 covers columns 4 to 7 and reads column 4 four times.
        const uint32_t row = std::min(by * kBlockSide + y, height - 1);
        for (uint32_t x = 0; x < kBlockSide; ++x) {
            const uint32_t column = std::min(bx * kBlockSide + x, width - 1);
            const uint8_t* texel = bgra + size_t(row) * pitch + size_t(column) * 4;
            uint8_t* out = rgba + (y * kBlockSide + x) * 4;
            out[0] = texel[2];
            out[1] = texel[1];
            out[2] = texel[0];
            out[3] = texel[3];
        }
    }
}

// DXT3's alpha half: 4 bits a texel, texel i in the nibble at bit 4 i.
void WriteExplicitAlpha(const uint8_t rgba[64], uint8_t* block) {
    // The nibbles are ORed in below, so the block has to start at zero.
    std::memset(block, 0, 8);
    for (uint32_t i = 0; i < 16; ++i) {
        // Adding 127 rounds to the nearest step: alpha 8 gives 247 / 255 = 0, alpha 9 gives 262 /
        // 255 = 1.
        const uint32_t alpha4 = (uint32_t(rgba[i * 4 + 3]) * 15 + 127) / 255;
        block[i / 2] |= uint8_t(alpha4 << ((i & 1) * 4));
    }
}

}  // namespace

bool CanCompressToDxt(int format) {
    return format == PIXEL_FORMAT_DXT3 || format == PIXEL_FORMAT_DXT5;
}

bool CompressBgraToDxt(int format, const uint8_t* bgra, uint32_t sourcePitch, uint32_t width, uint32_t height,
                       uint8_t* dest, uint32_t destPitch) {
    if (!CanCompressToDxt(format) || !bgra || !dest || width == 0 || height == 0 ||
        uint64_t(sourcePitch) < uint64_t(width) * 4)
        return false;
    const uint32_t blocksWide = (width + kBlockSide - 1) / kBlockSide;
    const uint32_t blocksHigh = (height + kBlockSide - 1) / kBlockSide;
    if (uint64_t(destPitch) < uint64_t(blocksWide) * kBlockBytes)
        return false;
    uint8_t rgba[64];
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        uint8_t* block = dest + size_t(by) * destPitch;
        for (uint32_t bx = 0; bx < blocksWide; ++bx, block += kBlockBytes) {
            GatherBlock(bgra, sourcePitch, width, height, bx, by, rgba);
            if (format == PIXEL_FORMAT_DXT5) {
                stb_compress_dxt_block(block, rgba, 1, STB_DXT_HIGHQUAL);
            } else {
                WriteExplicitAlpha(rgba, block);
                // Without alpha stb_dxt writes only the 8-byte colour block, so the alpha half in
                // front of it stays.
                stb_compress_dxt_block(block + 8, rgba, 0, STB_DXT_HIGHQUAL);
            }
        }
    }
    return true;
}
