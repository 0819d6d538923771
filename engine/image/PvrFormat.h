#pragma once
// The PVR texture container (version 2 header), as far as the engine reads
// it: the top level of the first surface, uncompressed or PVRTC.
//
// Header: little-endian 32-bit fields from the first byte.
//    0 header size (44 or 52: anything else is not a PVR file)
//    4 height      8 width      12 mip-map count (after level 0)
//   16 flags: low byte pixel type; 0x100 mip-maps, 0x200 twiddled, 0x1000 cube map
//   20 data size  24 bits per texel  28..40 red, green, blue, alpha masks
//   52-byte header only: 44 tag "PVR!" (not checked), 48 surface count
// Level 0 of surface 0 starts where the header size says (byte 44 or 52),
// so the mip-map count, data size and bits per texel are never needed to
// find it.
//
// Pixel types (16-bit values little-endian, red in the high bits):
//   0x10 RGBA 4444 -> A4R4G4B4     0x11 RGBA 5551 -> A1R5G5B5
//   0x12 RGBA 8888 (bytes R G B A) -> A8R8G8B8
//   0x13 RGB 565 -> R5G6B5         0x15 RGB 888 (bytes R G B) -> R8G8B8
//   0x18 / 0x19 PVRTC 2 / 4 bpp (formats 7 / 8, 9 / 10 by the alpha mask),
//   always expanded to A8R8G8B8.
// Twiddled uncompressed data, cube maps and other pixel types are refused.

#include "engine/graphics/Texture.h"
#include "engine/image/DecodedImage.h"
#include "platform/gpu/BgraImage.h"

#include <cstdint>
#include <span>
#include <vector>

enum ePvrPixelType : uint32_t {
    PVR_RGBA_4444 = 0x10,
    PVR_RGBA_5551 = 0x11,
    PVR_RGBA_8888 = 0x12,
    PVR_RGB_565 = 0x13,
    PVR_RGB_555 = 0x14,  // not accepted
    PVR_RGB_888 = 0x15,
    PVR_PVRTC_2 = 0x18,
    PVR_PVRTC_4 = 0x19,
};

constexpr uint32_t kPvrFlagMipMaps = 0x100;
constexpr uint32_t kPvrFlagTwiddled = 0x200;
constexpr uint32_t kPvrFlagCubeMap = 0x1000;

enum class ePvrRead {
    NotPvr,   // the bytes are not a PVR file (nothing logged)
    Refused,  // a PVR file that cannot be used (one error logged)
    Read,
};

// What the reader hands back.
struct sPvrImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // The engine format of the texels: 1, 2, 4, 5, 6, or 2 for PVRTC.
    int format = 0;
    // The file's own engine format: as format, or 7 to 10 for PVRTC.
    int fileFormat = 0;
    uint32_t pixelType = 0;
    bool pvrtc = false;
    // Uncompressed: level 0 inside the file bytes, in the file's layout. A
    // view: the bytes given to ReadPvrImage must outlive the image.
    std::span<const uint8_t> texels;
    // PVRTC: the expanded texels, B G R A, rows tightly packed.
    std::vector<uint8_t> expanded;
};

// Reads a whole PVR file. name is used in log lines.
ePvrRead ReadPvrImage(std::span<const uint8_t> bytes, const char* name, sPvrImage& image);

// The image's texels as BGRA, each channel widened by repeating its top bits.
bool PvrImageToBgra(const sPvrImage& image, sBgraImage& out);

// The PVR reader of the image table: the texels as A8R8G8B8, the file's own
// engine format kept for the texture (DecodedImage.h for the results).
eImageProbe ReadPvrFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);

// A texture of a PVR file: false, logging nothing, when the bytes are not
// PVR (the caller tries the next reader). True when they are: out holds the
// texture (format / pool as asked; format 0 = the file's own), or stays
// empty after one logged error for a damaged file.
bool DecodePvr(std::span<const uint8_t> bytes, const char* name, int format, eTexturePool pool,
               cDirectXTexture& out);
