/*
 * Answers questions about the size and layout of pixel formats and turns their texels into B, G,
 * R, A bytes. ConvertImageToBgra allocates the output and calls ConvertToBgra, which checks the
 * format, rectangle, pitch and source length before it hands over to ConvertBlocks for DXT or to
 * ConvertRow, row by row, for the rest. Those two check nothing themselves, so they must be
 * reached through ConvertToBgra. Sizes are computed in 64 bits so that they do not wrap before
 * they are compared with a limit.
 */
#include "platform/gpu/TextureFormats.h"

#include "core/Log.h"
#include "platform/gpu/DxtBlocks.h"
#include "platform/gpu/TexelBits.h"

#include <algorithm>
#include <cstring>

namespace {

// Converts texels [x0, x1) of one texel row (not used for DXT).
void ConvertRow(int format, const uint8_t* row, uint32_t x0, uint32_t x1, uint8_t* out) {
    // The source is indexed from the start of the row, while out already points at the place for
    // texel x0.
    switch (format) {
    case PIXEL_FORMAT_A8R8G8B8:
        std::memcpy(out, row + 4 * x0, size_t(x1 - x0) * 4);
        return;
    case PIXEL_FORMAT_X8R8G8B8:
        std::memcpy(out, row + 4 * x0, size_t(x1 - x0) * 4);
        // The copy brought the unused fourth byte along, so it is overwritten with full alpha
        // here.
        for (uint32_t x = x0; x < x1; ++x, out += 4)
            out[3] = 255;
        return;
    case PIXEL_FORMAT_R8G8B8:
        for (uint32_t x = x0; x < x1; ++x, out += 4) {
            const uint8_t* t = row + 3 * size_t(x);
            out[0] = t[0];
            out[1] = t[1];
            out[2] = t[2];
            out[3] = 255;
        }
        return;
    case PIXEL_FORMAT_R5G6B5:
        for (uint32_t x = x0; x < x1; ++x, out += 4) {
            const uint32_t v = ReadLe16(row + 2 * size_t(x));
            out[0] = Expand5(v & 0x1F);
            out[1] = Expand6((v >> 5) & 0x3F);
            // Pure red, 0xF800, gives 31 here, which Expand5 turns into 248 | 7 = 255.
            out[2] = Expand5(v >> 11);
            out[3] = 255;
        }
        return;
    case PIXEL_FORMAT_A1R5G5B5:
        for (uint32_t x = x0; x < x1; ++x, out += 4) {
            const uint32_t v = ReadLe16(row + 2 * size_t(x));
            out[0] = Expand5(v & 0x1F);
            out[1] = Expand5((v >> 5) & 0x1F);
            out[2] = Expand5((v >> 10) & 0x1F);
            out[3] = (v & 0x8000) ? 255 : 0;
        }
        return;
    case PIXEL_FORMAT_A4R4G4B4:
        for (uint32_t x = x0; x < x1; ++x, out += 4) {
            const uint32_t v = ReadLe16(row + 2 * size_t(x));
            out[0] = Expand4(v & 0xF);
            out[1] = Expand4((v >> 4) & 0xF);
            out[2] = Expand4((v >> 8) & 0xF);
            out[3] = Expand4(v >> 12);
        }
        return;
    case PIXEL_FORMAT_V8U8:
        // Signed U and V, biased so that 0 lands on 128.
        for (uint32_t x = x0; x < x1; ++x, out += 4) {
            const uint8_t* t = row + 2 * size_t(x);
            out[0] = 255;
            // Flipping the top bit adds 128 to a signed byte: -128 (0x80) becomes 0 and 127 (0x7F)
            // becomes 255.
            out[1] = uint8_t(t[1] ^ 0x80);
            out[2] = uint8_t(t[0] ^ 0x80);
            out[3] = 255;
        }
        return;
    case PIXEL_FORMAT_YUY2:
        // Each pair of texels shares its U and V: Y0 U Y1 V.
        for (uint32_t x = x0; x < x1; ++x, out += 4) {
            // Half of x picks the pair and its low bit picks the Y, so a rectangle may start at an
            // odd texel: x = 5 reads the pair at byte 8 and takes the Y at offset 2 in it.
            const uint8_t* pair = row + 4 * size_t(x / 2);
            YuvToBgra(pair[(x & 1) * 2], pair[1], pair[3], out);
        }
        return;
    default:
        return;
    }
}

// Decodes each block that rect touches as a whole and copies only the overlap. With left 3 and
// right 10 the block columns 0 to 2 are visited, giving 1, 4 and 2 texels per row. rect must not
// be empty, since right - 1 and bottom - 1 would wrap at 0.
void ConvertBlocks(int format, const uint8_t* source, uint64_t pitch, const sTexelRect& rect, uint8_t* dest,
                   uint64_t destPitch) {
    const uint32_t blockBytes = GetBytesPerBlock(format);
    uint8_t texels[kBlockTexelBytes];
    for (uint32_t by = rect.top / 4; by <= (rect.bottom - 1) / 4; ++by) {
        const uint8_t* blockRow = source + by * pitch;
        const uint32_t y0 = std::max(rect.top, by * 4);
        const uint32_t y1 = std::min(rect.bottom, by * 4 + 4);
        for (uint32_t bx = rect.left / 4; bx <= (rect.right - 1) / 4; ++bx) {
            DecodeDxtBlock(format, blockRow + size_t(bx) * blockBytes, texels);
            const uint32_t x0 = std::max(rect.left, bx * 4);
            const uint32_t x1 = std::min(rect.right, bx * 4 + 4);
            for (uint32_t y = y0; y < y1; ++y) {
                // The low two bits of x0 and y are the place inside the block, whose decoded rows
                // are 4 texels long: x0 = 3, y = 6 starts at byte (2 * 4 + 3) * 4 = 44.
                std::memcpy(dest + (y - rect.top) * destPitch + size_t(x0 - rect.left) * 4,
                            texels + ((y & 3) * 4 + (x0 & 3)) * 4, size_t(x1 - x0) * 4);
            }
        }
    }
}

}  // namespace

const char* GetPixelFormatName(int format) {
    // Indexed by the format number, so the order must follow ePixelFormat.
    static const char* const kNames[kPixelFormatCount] = {
        "unknown",      "R8G8B8", "A8R8G8B8",     "X8R8G8B8", "R5G6B5", "A1R5G5B5", "A4R4G4B4", "PVRTC2",
        "PVRTC2 alpha", "PVRTC4", "PVRTC4 alpha", "V8U8",     "YUY2",   "DXT5",     "DXT3",     "DXT1",
    };
    return format >= 0 && format < kPixelFormatCount ? kNames[format] : "unknown";
}

bool IsTextureFormat(int format) {
    // Relies on the numbering of ePixelFormat: the gap between the two ranges is the PVRTC
    // formats.
    return (format >= PIXEL_FORMAT_R8G8B8 && format <= PIXEL_FORMAT_A4R4G4B4) ||
           (format >= PIXEL_FORMAT_V8U8 && format <= PIXEL_FORMAT_DXT1);
}

bool IsBlockCompressed(int format) {
    return format == PIXEL_FORMAT_DXT1 || format == PIXEL_FORMAT_DXT3 || format == PIXEL_FORMAT_DXT5;
}

bool HasAlpha(int format) {
    switch (format) {
    case PIXEL_FORMAT_A8R8G8B8:
    case PIXEL_FORMAT_A1R5G5B5:
    case PIXEL_FORMAT_A4R4G4B4:
    case PIXEL_FORMAT_DXT1:  // transparent texels of the 3-colour mode
    case PIXEL_FORMAT_DXT3:
    case PIXEL_FORMAT_DXT5:
        return true;
    default:
        return false;
    }
}

uint32_t GetBytesPerTexel(int format) {
    switch (format) {
    case PIXEL_FORMAT_R8G8B8:
        return 3;
    case PIXEL_FORMAT_A8R8G8B8:
    case PIXEL_FORMAT_X8R8G8B8:
        return 4;
    case PIXEL_FORMAT_R5G6B5:
    case PIXEL_FORMAT_A1R5G5B5:
    case PIXEL_FORMAT_A4R4G4B4:
    case PIXEL_FORMAT_V8U8:
    case PIXEL_FORMAT_YUY2:
        return 2;
    default:
        return 0;
    }
}

uint32_t GetBytesPerBlock(int format) {
    switch (format) {
    case PIXEL_FORMAT_DXT1:
        return 8;
    case PIXEL_FORMAT_DXT3:
    case PIXEL_FORMAT_DXT5:
        return 16;
    default:
        return 0;
    }
}

// Not fit for sizing buffers: V8U8 counts 4 here, although its texels take 2 bytes.
uint32_t GetCountedBytesPerTexel(int format) {
    switch (format) {
    case PIXEL_FORMAT_R8G8B8:
        return 3;
    case PIXEL_FORMAT_R5G6B5:
    case PIXEL_FORMAT_A1R5G5B5:
    case PIXEL_FORMAT_A4R4G4B4:
        return 2;
    default:
        return 4;
    }
}

uint64_t GetRowPitch(int format, uint32_t width) {
    // Both roundings go up to a whole unit: at width 5, DXT1 takes two blocks, 16 bytes, and YUY2
    // takes three pairs, 12 bytes.
    if (IsBlockCompressed(format))
        return ((uint64_t(width) + 3) / 4) * GetBytesPerBlock(format);
    if (format == PIXEL_FORMAT_YUY2)
        return ((uint64_t(width) + 1) / 2) * 4;
    return uint64_t(width) * GetBytesPerTexel(format);
}

uint32_t GetRowCount(int format, uint32_t height) {
    if (!IsTextureFormat(format))
        return 0;
    return IsBlockCompressed(format) ? uint32_t((uint64_t(height) + 3) / 4) : height;
}

uint64_t GetLevelSize(int format, uint32_t width, uint32_t height) {
    return GetRowPitch(format, width) * GetRowCount(format, height);
}

bool CheckTextureSize(int format, uint32_t width, uint32_t height, uint64_t& bytes, const char* what) {
    bytes = 0;
    if (!IsTextureFormat(format)) {
        LOG_ERROR("%s: pixel format %d cannot be a texture", what, format);
        return false;
    }
    // Comes before the size is computed, so the product below stays far from the 64-bit range. The
    // byte limit is still needed: at 16384 x 16384 DXT1 takes 128 MiB and passes, while A8R8G8B8
    // would take 1 GiB and fails.
    if (width > kMaxTextureSide || height > kMaxTextureSide) {
        LOG_ERROR("%s: texture size %u x %u is above the limit of %u", what, width, height, kMaxTextureSide);
        return false;
    }
    const uint64_t size = GetLevelSize(format, width, height);
    if (size > kMaxTextureBytes) {
        LOG_ERROR("%s: texture of %u x %u %s needs %llu bytes, above the limit", what, width, height,
                  GetPixelFormatName(format), static_cast<unsigned long long>(size));
        return false;
    }
    bytes = size;
    return true;
}

bool ConvertToBgra(int format, std::span<const uint8_t> source, uint32_t pitch, uint32_t width,
                   uint32_t height, const sTexelRect& rect, uint8_t* dest, uint32_t destPitch) {
    if (!IsTextureFormat(format)) {
        LOG_ERROR("texel conversion: pixel format %d is not a texture format", format);
        return false;
    }
    if (rect.right > width || rect.bottom > height || rect.left > rect.right || rect.top > rect.bottom) {
        LOG_ERROR("texel conversion: rectangle (%u, %u, %u, %u) outside the %u x %u image", rect.left,
                  rect.top, rect.right, rect.bottom, width, height);
        return false;
    }
    // Succeeds without looking at source or dest. It has to come before the last row is worked
    // out, because bottom - 1 would wrap for a bottom of 0.
    if (rect.IsEmpty())
        return true;
    const uint64_t rowBytes = GetRowPitch(format, width);
    const uint64_t sourcePitch = pitch ? pitch : rowBytes;
    if (sourcePitch < rowBytes) {
        LOG_ERROR("texel conversion: pitch %u is below the %llu bytes of a %s row", pitch,
                  static_cast<unsigned long long>(rowBytes), GetPixelFormatName(format));
        return false;
    }
    const uint32_t lastRow = IsBlockCompressed(format) ? (rect.bottom - 1) / 4 : rect.bottom - 1;
    // The last row counts without its padding, but in full width even if rect ends further left.
    // For R5G6B5 at width 10, pitch 32 and bottom 4 this is 3 * 32 + 20 = 116 bytes.
    const uint64_t needed = uint64_t(lastRow) * sourcePitch + rowBytes;
    if (needed > source.size()) {
        LOG_ERROR("texel conversion: %zu bytes of %s texels, %llu needed", source.size(),
                  GetPixelFormatName(format), static_cast<unsigned long long>(needed));
        return false;
    }
    if (!dest)
        return false;
    // A nonzero destPitch is used as given, so the caller must have room for rows spaced that way.
    const uint64_t outPitch = destPitch ? destPitch : uint64_t(rect.Width()) * 4;
    if (IsBlockCompressed(format)) {
        ConvertBlocks(format, source.data(), sourcePitch, rect, dest, outPitch);
        return true;
    }
    for (uint32_t y = rect.top; y < rect.bottom; ++y)
        ConvertRow(format, source.data() + y * sourcePitch, rect.left, rect.right,
                   dest + (y - rect.top) * outPitch);
    return true;
}

std::vector<uint8_t> ConvertImageToBgra(int format, std::span<const uint8_t> source, uint32_t pitch,
                                        uint32_t width, uint32_t height) {
    uint64_t bytes = 0;
    // Checks the output, not the source: a 16384 x 8192 DXT1 image takes 64 MiB itself but is
    // refused, because its BGRA form needs 512 MiB. The source format is left to ConvertToBgra.
    if (!CheckTextureSize(PIXEL_FORMAT_A8R8G8B8, width, height, bytes, "texel conversion") || bytes == 0)
        return {};
    std::vector<uint8_t> out(bytes);
    if (!ConvertToBgra(format, source, pitch, width, height, sTexelRect{0, 0, width, height}, out.data(), 0))
        return {};
    return out;
}

// An image without texels counts as solid, as no row can fail. Padding between width and pitch is
// not looked at.
bool IsBgraSolid(const uint8_t* bgra, int width, int height, size_t pitch) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bgra + size_t(y) * pitch;
        // Alpha is every fourth byte: AND them row by row, stop at the first
        // row that is not solid.
        uint8_t all = 0xFF;
        // One alpha below 255 clears at least one bit of all, and no later texel can set it again.
        for (int x = 0; x < width; ++x)
            all &= row[size_t(x) * 4 + 3];
        if (all != 0xFF)
            return false;
    }
    return true;
}
