#pragma once
// The engine's pixel formats: their numbers, sizes and layout in memory, and
// the conversion of any of them into 32-bit BGRA for upload and readback.
//
// Layout rules every function here shares:
// - Multi-byte texels are little-endian: A8R8G8B8 is the bytes B, G, R, A;
//   R8G8B8 is B, G, R; R5G6B5 keeps blue in the low bits of its 16-bit word.
// - Block-compressed formats (DXT1/3/5) store 4 x 4 texel blocks; a side that
//   is not a multiple of 4 still takes a whole block, (n + 3) / 4 of them, and
//   the "row pitch" of these formats is the pitch of one row of blocks.
// - YUY2 stores texel pairs (Y0 U Y1 V); an odd width still takes a whole pair.
// - PVRTC (7 to 10) never reaches a texture: its loaders expand it to
//   A8R8G8B8, so it has no size here and is rejected as a texture format.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Whether a new level starts zeroed or is left as it comes: the latter for
// a caller that writes every texel before the first upload (a decoded
// image as large as the level), which would otherwise pay for the zeroing.
enum class eTexelStart { Zeroed, Overwritten };

enum ePixelFormat : int {
    PIXEL_FORMAT_UNKNOWN = 0,
    PIXEL_FORMAT_R8G8B8 = 1,
    PIXEL_FORMAT_A8R8G8B8 = 2,
    PIXEL_FORMAT_X8R8G8B8 = 3,
    PIXEL_FORMAT_R5G6B5 = 4,
    PIXEL_FORMAT_A1R5G5B5 = 5,
    PIXEL_FORMAT_A4R4G4B4 = 6,
    PIXEL_FORMAT_PVRTC2 = 7,
    PIXEL_FORMAT_PVRTC2_ALPHA = 8,
    PIXEL_FORMAT_PVRTC4 = 9,
    PIXEL_FORMAT_PVRTC4_ALPHA = 10,
    PIXEL_FORMAT_V8U8 = 11,
    PIXEL_FORMAT_YUY2 = 12,
    PIXEL_FORMAT_DXT5 = 13,
    PIXEL_FORMAT_DXT3 = 14,
    PIXEL_FORMAT_DXT1 = 15,
};

// One past the highest engine pixel format number.
constexpr int kPixelFormatCount = 16;

// Largest side of a texture we accept, and largest level in bytes: a lying
// header or a wrong size computation must not turn into a huge allocation.
constexpr uint32_t kMaxTextureSide = 16384;
constexpr uint64_t kMaxTextureBytes = 256ull * 1024 * 1024;

// A rectangle of texels; right and bottom are exclusive.
struct sTexelRect {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;
    uint32_t bottom = 0;

    uint32_t Width() const { return right > left ? right - left : 0; }
    uint32_t Height() const { return bottom > top ? bottom - top : 0; }
    bool IsEmpty() const { return Width() == 0 || Height() == 0; }
    bool operator==(const sTexelRect&) const = default;
};

// Short name for log lines ("A8R8G8B8", "DXT1", "unknown" ...).
const char* GetPixelFormatName(int format);

// True for the formats a texture can hold: 1 to 6 and 11 to 15.
bool IsTextureFormat(int format);
bool IsBlockCompressed(int format);
// True when the format stores an alpha channel (X8R8G8B8 does not).
bool HasAlpha(int format);

// Bytes of one texel: 3, 4 or 2; YUY2 counts 2 (half a pair). 0 for the
// block-compressed formats and for anything that is not a texture format.
uint32_t GetBytesPerTexel(int format);
// Bytes of one 4 x 4 block: 8 for DXT1, 16 for DXT3 and DXT5, else 0.
uint32_t GetBytesPerBlock(int format);
// Bytes per texel as the engine counts texture memory for its statistics:
// 3 for R8G8B8, 2 for the 16-bit formats, 4 for everything else.
uint32_t GetCountedBytesPerTexel(int format);

// Bytes of one row of texels (one row of blocks for DXT) of a tightly packed
// level; 0 for a non-texture format.
uint64_t GetRowPitch(int format, uint32_t width);
// Rows of that pitch in a level: height, or (height + 3) / 4 block rows.
uint32_t GetRowCount(int format, uint32_t height);
// Bytes of a tightly packed level: pitch x rows; 0 for a non-texture format.
uint64_t GetLevelSize(int format, uint32_t width, uint32_t height);

// Checks a texture format and size against the limits above. A zero side is
// allowed (an empty texture, 0 bytes). Logs one error naming what (a texture
// or file name) and returns false when the format is not a texture format,
// a side is above kMaxTextureSide or the level above kMaxTextureBytes.
bool CheckTextureSize(int format, uint32_t width, uint32_t height, uint64_t& bytes, const char* what);

// One Y, U, V sample as the bytes B, G, R, A: the ITU-R BT.601 studio-range
// matrix in 8-bit fixed point, rounded to nearest, alpha 255. YUY2 texels
// convert through it, and so does anything that must look exactly like them.
inline void YuvToBgra(int y, int u, int v, uint8_t* out) {
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    out[0] = uint8_t(std::clamp((c + 516 * d + 128) >> 8, 0, 255));
    out[1] = uint8_t(std::clamp((c - 100 * d - 208 * e + 128) >> 8, 0, 255));
    out[2] = uint8_t(std::clamp((c + 409 * e + 128) >> 8, 0, 255));
    out[3] = 255;
}

// Converts the texels of rect from a source image into 32-bit BGRA.
// source: the image's bytes, rows pitch bytes apart (block rows for DXT;
// pitch 0 means tightly packed); width and height: the whole image's size.
// dest: rect.Width() x rect.Height() texels, destPitch bytes apart (0 means
// rect.Width() x 4). Fails with a logged error, writing nothing, when the
// format is not a texture format, rect leaves the image, the pitch is smaller
// than a row or the source bytes do not reach the last texel of rect.
// A8R8G8B8 is copied; X8R8G8B8 and R8G8B8 get alpha 255; the 16-bit formats
// widen each field by repeating its top bits into the low bits (so 0x1F
// becomes 0xFF); V8U8 is biased to unsigned (red = U + 128, green = V + 128,
// blue and alpha 255); YUY2 uses the ITU-R BT.601 studio-range matrix.
bool ConvertToBgra(int format, std::span<const uint8_t> source, uint32_t pitch, uint32_t width,
                   uint32_t height, const sTexelRect& rect, uint8_t* dest, uint32_t destPitch);

// Whether every texel of BGRA rows (width x height, rows pitch bytes apart)
// has alpha 255.
bool IsBgraSolid(const uint8_t* bgra, int width, int height, size_t pitch);

// The whole image as tightly packed BGRA; empty on failure (logged) or for
// an empty image.
std::vector<uint8_t> ConvertImageToBgra(int format, std::span<const uint8_t> source, uint32_t pitch,
                                        uint32_t width, uint32_t height);
