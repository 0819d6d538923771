/*
 * Builds a complete BMP file in one byte vector and passes it to the safe file writer. Header
 * fields are stored byte by byte in little-endian order at fixed offsets, so neither the host's
 * byte order nor struct padding matters. The encoder reports a refusal as an empty vector, which
 * WriteBmp24 turns into false before path is touched.
 */
#include "platform/gpu/BmpWriter.h"

#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Log.h"

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

constexpr uint32_t kHeaderBytes = 14 + 40;
constexpr uint32_t kTexelsPerMetre = 2835;  // 72 per inch

}  // namespace

std::vector<uint8_t> EncodeBmp24(const sBgraImage& image) {
    if (image.IsEmpty() || image.width > kMaxTextureSide || image.height > kMaxTextureSide ||
        image.pixels.size() < size_t(image.width) * image.height * 4) {
        LOG_ERROR("BMP writer: empty or inconsistent image of %u x %u", image.width, image.height);
        return {};
    }
    // Rounds the row up to a multiple of 4: width 5 gives 15 bytes, stored as 16. The padding
    // keeps the zero the vector is filled with.
    const uint32_t rowBytes = (image.width * 3 + 3) & ~3u;
    const uint64_t dataBytes = uint64_t(rowBytes) * image.height;
    // The size fields in the header hold 32 bits, and this limit also keeps the cast in WriteBmp24
    // lossless.
    if (dataBytes + kHeaderBytes > 0xFFFFFFFFull) {
        LOG_ERROR("BMP writer: image of %u x %u too large", image.width, image.height);
        return {};
    }
    std::vector<uint8_t> out(kHeaderBytes + dataBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, uint32_t(out.size()));
    Put32(out, 10, kHeaderBytes);
    Put32(out, 14, 40);
    Put32(out, 18, image.width);
    Put32(out, 22, image.height);
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    Put32(out, 30, 0);
    Put32(out, 34, uint32_t(dataBytes));
    Put32(out, 38, kTexelsPerMetre);
    Put32(out, 42, kTexelsPerMetre);
    for (uint32_t y = 0; y < image.height; ++y) {
        // Rows are stored bottom-up: with height 3, image row 0 goes to file row 2.
        uint8_t* row = out.data() + kHeaderBytes + size_t(image.height - 1 - y) * rowBytes;
        const uint8_t* texel = image.Texel(0, y);
        for (uint32_t x = 0; x < image.width; ++x, texel += 4, row += 3) {
            row[0] = texel[0];
            row[1] = texel[1];
            row[2] = texel[2];
        }
    }
    return out;
}

bool WriteBmp24(const std::string& path, const sBgraImage& image) {
    const std::vector<uint8_t> bytes = EncodeBmp24(image);
    if (bytes.empty())
        return false;
    return WriteFileSafely(path, [&bytes](cStream& file) {
        return file.Write(bytes.data(), uint32_t(bytes.size())) == bytes.size();
    });
}
