#pragma once
// The one table of image readers and the readers of the common formats: DDS
// (our reader of the published header, top level only), JPEG through
// libjpeg-turbo, and PNG, BMP and TGA through stb_image. Each fills the
// decoded-image record (DecodedImage.h); the PVR, GIM, JIMG and AIMG
// readers live beside their formats.
//
// stb_image trusts its input more than a game may: before it sees a file, a
// PNG's chunks must lie inside the file (empty IDAT chunks are left out), a
// file must be long enough for the texels its header claims, and a BMP's
// top-down (negative) height counts by its magnitude.

#include "engine/image/DecodedImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One entry of the reader table.
struct sImageReader {
    int fileFormat;    // eImageFileFormat
    const char* name;  // for log lines and tests
    // Tried on files of unnamed format. JIMG and AIMG have no signature
    // (their first word is a size) and are read only when named.
    bool probed;
    tImageReadFn read;
};

// The first probed reader that recognises the bytes decodes them;
// IMAGE_NOT_RECOGNISED (nothing logged) when none does.
eImageProbe DecodeImageFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);
// The reader of one file format; IMAGE_NOT_RECOGNISED for a format without one.
eImageProbe DecodeImageFileAs(int fileFormat, std::span<const uint8_t> bytes, const char* name,
                              sDecodedImage& out);
// DecodeImageFile with the error logged for bytes no reader knows: true only
// with a decoded record (one logged error otherwise).
bool ReadImageFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);

// Turns the record into tightly packed A8R8G8B8 rows of the image (no level
// padding). False (logged) when its format cannot be converted.
bool FlattenToBgra(sDecodedImage& image, const char* name);

// The readers of this file (see the table for the others).
eImageProbe ReadDdsFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);
eImageProbe ReadJpegFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);
eImageProbe ReadPngFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);
eImageProbe ReadBmpFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);
eImageProbe ReadTgaFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);

// The DDS header: the engine format, size and texel bytes of the top level.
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
    // The header's pixel format as stored, to name a format that is refused.
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha
};
bool IsDdsFile(std::span<const uint8_t> bytes);
bool ReadDdsLevel(std::span<const uint8_t> bytes, const char* name, bool strict, sDdsLevel& out);
// The stored pixel format of a DDS header in words, for log lines: its
// FourCC, or its bit count and masks (with the engine format they make
// where one does), e.g. "32-bit X8R8G8B8 texels (masks 00ff0000 ...)".
std::string DescribeDdsPixelFormat(const sDdsLevel& level);
