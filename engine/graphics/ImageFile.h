#pragma once
// Image files read into plain texels before they become textures: DDS
// (our reader of the published header, top level only) and PNG, BMP, TGA
// and JPEG through stb_image.

#include "engine/graphics/Texture.h"

#include <cstdint>
#include <span>
#include <vector>

struct sDecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int format = PIXEL_FORMAT_UNKNOWN;  // engine format of texels
    int fileFormat = IMAGE_FILE_UNKNOWN;
    uint32_t pitch = 0;                 // bytes between rows (block rows for DXT)
    std::vector<uint8_t> texels;
};

enum eImageProbe {
    IMAGE_NOT_RECOGNISED,  // not a format read here; nothing logged
    IMAGE_DECODED,
    IMAGE_DAMAGED,         // recognised but unreadable; one error logged
};

enum eImageProbeKinds : uint32_t {
    IMAGE_PROBE_SIGNED = 1,    // formats with a signature: DDS, PNG, BMP, JPEG, GIF ...
    IMAGE_PROBE_TGA = 2,       // TGA, which has none (tried last)
    IMAGE_PROBE_ALL = 3,
};

eImageProbe DecodeImageFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out,
                            uint32_t kinds = IMAGE_PROBE_ALL);

// DDS header: the engine format, size and texel bytes of the top level.
// strict: only what the "dds_texture" type takes (DXT1/3/5 and exactly the
// A8R8G8B8 masks); otherwise also X8R8G8B8, R8G8B8, R5G6B5, A1R5G5B5,
// A4R4G4B4 by their masks. An unknown pixel format gives format 0 and true
// (the caller reports it); a short file or lying size gives false, logged.
struct sDdsLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    int format = PIXEL_FORMAT_UNKNOWN;
    uint32_t pitch = 0;
    std::span<const uint8_t> texels;  // exactly pitch x row count bytes
};
bool IsDdsFile(std::span<const uint8_t> bytes);
bool ReadDdsLevel(std::span<const uint8_t> bytes, const char* name, bool strict, sDdsLevel& out);
