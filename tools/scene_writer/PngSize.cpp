/*
 * Gets a PNG's pixel size from its first 24 bytes alone, after checking the signature and the name
 * of the first chunk; no picture data is decoded.
 */
#include "tools/scene_writer/PngSize.h"

#include <cstdio>
#include <cstring>

bool ReadPngSize(const std::string& path, uint32_t& width, uint32_t& height, std::string& error) {
    // Signature (8 bytes), then the header chunk: length, "IHDR", width and
    // height as big-endian u32.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[24] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    const size_t read = std::fread(header, 1, sizeof(header), file);
    std::fclose(file);
    // The byte count comes first, so a file shorter than 24 bytes is refused here too.
    if (read != sizeof(header) || std::memcmp(header, kSignature, 8) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    // Each byte is widened before its shift: 00 00 04 00 gives 4 << 8 = 1024.
    auto be32 = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               uint32_t(header[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    if (width == 0 || height == 0) {
        error = path + " declares an empty picture";
        return false;
    }
    return true;
}
