#include "engine/image/ImageFile.h"

#include "core/BinaryReader.h"
#include "core/Log.h"
#include "engine/image/AimgFormat.h"
#include "engine/image/GimFormat.h"
#include "engine/image/JimgFormat.h"
#include "engine/image/JpegDecoder.h"
#include "engine/image/PvrFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

// stb_image reads only the formats the texture types name (PNG, BMP, TGA):
// JPEG goes through libjpeg-turbo, and no other parser is compiled in.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb/stb_image.h>

namespace {

constexpr uint32_t kDdsHeaderSize = 128;

uint32_t FourCC(const char* text) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

struct sMaskFormat {
    uint32_t bits, red, green, blue, alpha;
    int format;
};

constexpr sMaskFormat kMaskFormats[] = {
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, PIXEL_FORMAT_A8R8G8B8},
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, PIXEL_FORMAT_X8R8G8B8},
    {24, 0xFF0000, 0x00FF00, 0x0000FF, 0, PIXEL_FORMAT_R8G8B8},
    {16, 0xF800, 0x07E0, 0x001F, 0, PIXEL_FORMAT_R5G6B5},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, PIXEL_FORMAT_A1R5G5B5},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, PIXEL_FORMAT_A4R4G4B4},
};

bool HasPrefix(std::span<const uint8_t> bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

// Formats read here that carry a signature of their own.
bool HasStbSignature(std::span<const uint8_t> bytes) {
    return HasPrefix(bytes, "\x89PNG", 4) || HasPrefix(bytes, "BM", 2) || HasPrefix(bytes, "\xFF\xD8", 2);
}

enum class ePngChunks {
    Whole,             // hand the file to stb_image as it is
    EmptyIdatDropped,  // hand it the copy
    RunsPastTheEnd,    // refuse the file
};

// Walks the chunks of a PNG up to IEND (stb_image reads no further) before
// stb_image sees them, for two of its faults:
// - it grows its IDAT buffer to a chunk's stated length before reading the
//   chunk, so a length that runs past the end of the file has a few hundred
//   bytes allocate gigabytes: such a file is refused;
// - it copies every IDAT chunk into a buffer it allocates at the first one
//   that holds bytes, so an empty first chunk has it copy 0 bytes to a null
//   pointer (undefined behaviour). An empty IDAT chunk adds nothing to the
//   image: the copy handed to stb_image leaves them out.
// The CRCs are not needed (stb_image does not check them). The walk ends
// where the next chunk's length and type are cut: stb_image reports that.
ePngChunks ScanPngChunks(std::span<const uint8_t> bytes, std::vector<uint8_t>& withoutEmptyIdat) {
    constexpr size_t kSignatureSize = 8;
    constexpr size_t kChunkHead = 8;  // length, type
    constexpr size_t kChunkCrc = 4;
    std::vector<std::pair<size_t, size_t>> kept;  // byte ranges to copy
    size_t start = 0;
    size_t at = kSignatureSize;
    while (at <= bytes.size() && bytes.size() - at >= kChunkHead) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
        const uint8_t* type = bytes.data() + at + 4;
        if (length > bytes.size() - at - kChunkHead)
            return ePngChunks::RunsPastTheEnd;
        if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) {
            kept.emplace_back(start, at);
            start = std::min(bytes.size(), at + kChunkHead + kChunkCrc);
        }
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at += kChunkHead + size_t(length) + kChunkCrc;
    }
    if (kept.empty())
        return ePngChunks::Whole;
    kept.emplace_back(start, bytes.size());
    withoutEmptyIdat.clear();
    withoutEmptyIdat.reserve(bytes.size());
    for (const auto& [from, to] : kept)
        withoutEmptyIdat.insert(withoutEmptyIdat.end(), bytes.begin() + long(from), bytes.begin() + long(to));
    return ePngChunks::EmptyIdatDropped;
}

// The fewest file bytes that can hold the texels of a width x height image
// of the format, from the header fields that size them. stb_image fills
// what a short file lacks with zeros, so without this bound a hostile file
// of a hundred bytes has it decode (and the texture hold) hundreds of
// megabytes. Deliberately low: every whole file holds at least this much.
//   PNG  rows of filtered texels, deflated at most 1032:1
//   BMP  the rows (stb_image reads no RLE), the last one unpadded
//   TGA  the texels, or RLE packets of at most 128 texels each
// A file too short for the header fields read here is damaged whatever its
// size (stb_image reads zeros past the end of a header too).
constexpr uint64_t kNoFileIsLongEnough = ~0ull;

uint64_t LeastFileBytes(int fileFormat, std::span<const uint8_t> bytes, uint32_t width, uint32_t height) {
    const uint64_t texels = uint64_t(width) * height;
    const size_t headerBytes = fileFormat == IMAGE_FILE_PNG ? 26 : fileFormat == IMAGE_FILE_BMP ? 30 : 18;
    if (bytes.size() < headerBytes)
        return kNoFileIsLongEnough;
    if (fileFormat == IMAGE_FILE_PNG) {
        static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
        const uint8_t depth = bytes[24], colourType = bytes[25];
        const uint64_t bits = uint64_t(depth) * (colourType < 7 ? kChannels[colourType] : 0);
        const uint64_t raw = uint64_t(height) * (1 + (uint64_t(width) * bits + 7) / 8);
        return raw / 1032;
    }
    if (fileFormat == IMAGE_FILE_BMP) {
        const uint64_t bits = uint64_t(bytes[28]) | uint64_t(bytes[29]) << 8;
        if (height == 0)
            return 0;
        const uint64_t row = (uint64_t(width) * bits + 7) / 8;
        const uint64_t paddedRow = (uint64_t(width) * bits + 31) / 32 * 4;
        return paddedRow * (height - 1) + row;
    }
    if (fileFormat == IMAGE_FILE_TGA) {
        const uint8_t type = bytes[2];
        const uint64_t texelBytes = (uint64_t(bytes[16]) + 7) / 8;
        return headerBytes + (type >= 8 ? (texels + 127) / 128 * (1 + texelBytes) : texels * texelBytes);
    }
    return 0;
}

eImageProbe DecodeWithStb(std::span<const uint8_t> bytes, const char* name, int fileFormat,
                          sDecodedImage& out) {
    if (bytes.size() > uint32_t(INT32_MAX))
        return IMAGE_NOT_RECOGNISED;
    int width = 0, height = 0, components = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int length = int(bytes.size());
    if (!stbi_info_from_memory(data, length, &width, &height, &components)) {
        if (fileFormat == IMAGE_FILE_TGA)
            return IMAGE_NOT_RECOGNISED;
        LOG_ERROR("%s: damaged image header (%s)", name, stbi_failure_reason());
        return IMAGE_DAMAGED;
    }
    // A BMP stores a top-down image with a negative height, and stb_image's
    // header call hands that sign on (its loader takes the magnitude).
    const uint32_t rows = height < 0 ? uint32_t(-int64_t(height)) : uint32_t(height);
    uint64_t levelBytes = 0;
    if (!CheckTextureSize(PIXEL_FORMAT_A8R8G8B8, uint32_t(width), rows, levelBytes, name))
        return IMAGE_DAMAGED;
    const uint64_t least = LeastFileBytes(fileFormat, bytes, uint32_t(width), rows);
    if (bytes.size() < least) {
        if (least == kNoFileIsLongEnough)
            LOG_ERROR("%s: the image header is cut short (%zu bytes)", name, bytes.size());
        else
            LOG_ERROR("%s: a %d x %u image needs at least %llu bytes, the file holds %zu", name, width, rows,
                      static_cast<unsigned long long>(least), bytes.size());
        return IMAGE_DAMAGED;
    }
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &components, 4);
    if (!rgba) {
        LOG_ERROR("%s: damaged image (%s)", name, stbi_failure_reason());
        return IMAGE_DAMAGED;
    }
    out.width = uint32_t(width);
    out.height = uint32_t(height);
    out.format = PIXEL_FORMAT_A8R8G8B8;
    out.fileFormat = fileFormat;
    out.pitch = out.width * 4;
    out.texels.assign(rgba, rgba + size_t(out.pitch) * out.height);
    stbi_image_free(rgba);
    // stb gives R, G, B, A; textures hold B, G, R, A.
    for (size_t i = 0; i < out.texels.size(); i += 4)
        std::swap(out.texels[i], out.texels[i + 2]);
    return IMAGE_DECODED;
}

}  // namespace

bool IsDdsFile(std::span<const uint8_t> bytes) {
    return HasPrefix(bytes, "DDS ", 4);
}

bool ReadDdsLevel(std::span<const uint8_t> bytes, const char* name, bool strict, sDdsLevel& out) {
    out = sDdsLevel();
    cBinaryReader in(bytes, name);
    uint32_t height = 0, width = 0, bitCount = 0, fourCC = 0, masks[4] = {};
    if (!in.Seek(12) || !in.ReadU32(height) || !in.ReadU32(width) || !in.Seek(84) || !in.ReadU32(fourCC) ||
        !in.ReadU32(bitCount) || !in.ReadU32(masks[0]) || !in.ReadU32(masks[1]) || !in.ReadU32(masks[2]) ||
        !in.ReadU32(masks[3]) || !in.Seek(kDdsHeaderSize))
        return in.Fail("DDS header");
    int format = PIXEL_FORMAT_UNKNOWN;
    if (fourCC == FourCC("DXT1"))
        format = PIXEL_FORMAT_DXT1;
    else if (fourCC == FourCC("DXT3"))
        format = PIXEL_FORMAT_DXT3;
    else if (fourCC == FourCC("DXT5"))
        format = PIXEL_FORMAT_DXT5;
    else {
        for (const sMaskFormat& m : kMaskFormats) {
            bool masksMatch =
                masks[0] == m.red && masks[1] == m.green && masks[2] == m.blue && masks[3] == m.alpha;
            if (strict ? (masksMatch && m.format == PIXEL_FORMAT_A8R8G8B8)
                       : (masksMatch && bitCount == m.bits)) {
                format = m.format;
                break;
            }
        }
    }
    out.width = width;
    out.height = height;
    out.format = format;
    out.fourCC = fourCC;
    out.bitCount = bitCount;
    std::memcpy(out.masks, masks, sizeof masks);
    if (format == PIXEL_FORMAT_UNKNOWN)
        return true;
    uint64_t levelBytes = 0;
    if (width == 0 || height == 0 || !CheckTextureSize(format, width, height, levelBytes, name)) {
        if (width == 0 || height == 0)
            LOG_ERROR("%s: bad DDS size %u x %u", name, width, height);
        out = sDdsLevel();
        return false;
    }
    std::span<const uint8_t> texels;
    if (!in.ReadView(texels, size_t(levelBytes))) {
        out = sDdsLevel();
        return in.Fail("DDS texels");
    }
    out.pitch = uint32_t(GetRowPitch(format, width));
    out.texels = texels;
    return true;
}

std::string DescribeDdsPixelFormat(const sDdsLevel& level) {
    char text[160];
    if (level.fourCC != 0) {
        char code[5] = {};
        bool printable = true;
        for (int i = 0; i < 4; ++i) {
            code[i] = char(level.fourCC >> (8 * i));
            printable = printable && code[i] >= 32 && code[i] < 127;
        }
        if (printable)
            std::snprintf(text, sizeof text, "FourCC \"%s\"", code);
        else
            std::snprintf(text, sizeof text, "FourCC 0x%08x", level.fourCC);
        return text;
    }
    const char* known = nullptr;
    for (const sMaskFormat& m : kMaskFormats)
        if (level.bitCount == m.bits && level.masks[0] == m.red && level.masks[1] == m.green &&
            level.masks[2] == m.blue && level.masks[3] == m.alpha)
            known = GetPixelFormatName(m.format);
    std::snprintf(text, sizeof text, "%u-bit %s%stexels (masks %08x %08x %08x %08x)", level.bitCount,
                  known ? known : "", known ? " " : "", level.masks[0], level.masks[1], level.masks[2],
                  level.masks[3]);
    return text;
}

eImageProbe ReadJpegFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    if (!HasPrefix(bytes, "\xFF\xD8", 2))
        return IMAGE_NOT_RECOGNISED;
    cJpegDecoder decoder;
    if (!decoder.Open(bytes, name))
        return IMAGE_DAMAGED;
    uint64_t levelBytes = 0;
    if (!CheckTextureSize(PIXEL_FORMAT_A8R8G8B8, decoder.GetWidth(), decoder.GetHeight(), levelBytes, name))
        return IMAGE_DAMAGED;
    out.width = decoder.GetWidth();
    out.height = decoder.GetHeight();
    out.format = PIXEL_FORMAT_A8R8G8B8;
    out.fileFormat = IMAGE_FILE_JPG;
    out.ownFormat = PIXEL_FORMAT_UNKNOWN;
    out.pitch = out.width * 4;
    out.texels.assign(size_t(levelBytes), 0);
    if (!decoder.DecodeColour(out.texels.data(), out.pitch)) {
        out = sDecodedImage();
        return IMAGE_DAMAGED;
    }
    return IMAGE_DECODED;
}

eImageProbe ReadDdsFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    if (!IsDdsFile(bytes))
        return IMAGE_NOT_RECOGNISED;
    sDdsLevel level;
    if (!ReadDdsLevel(bytes, name, false, level))
        return IMAGE_DAMAGED;
    if (level.format == PIXEL_FORMAT_UNKNOWN) {
        LOG_ERROR("%s: DDS pixel format not supported", name);
        return IMAGE_DAMAGED;
    }
    out.width = level.width;
    out.height = level.height;
    out.format = level.format;
    out.ownFormat = level.format;
    out.fileFormat = IMAGE_FILE_DDS;
    out.pitch = level.pitch;
    out.texels.assign(level.texels.begin(), level.texels.end());
    return IMAGE_DECODED;
}

eImageProbe ReadPngFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    if (!HasPrefix(bytes, "\x89PNG", 4))
        return IMAGE_NOT_RECOGNISED;
    std::vector<uint8_t> withoutEmptyIdat;
    switch (ScanPngChunks(bytes, withoutEmptyIdat)) {
    case ePngChunks::RunsPastTheEnd:
        LOG_ERROR("%s: damaged PNG: a chunk runs past the end of the file", name);
        return IMAGE_DAMAGED;
    case ePngChunks::EmptyIdatDropped:
        return DecodeWithStb(withoutEmptyIdat, name, IMAGE_FILE_PNG, out);
    case ePngChunks::Whole:
        break;
    }
    return DecodeWithStb(bytes, name, IMAGE_FILE_PNG, out);
}

eImageProbe ReadBmpFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    if (!HasPrefix(bytes, "BM", 2))
        return IMAGE_NOT_RECOGNISED;
    return DecodeWithStb(bytes, name, IMAGE_FILE_BMP, out);
}

eImageProbe ReadTgaFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    // No signature: only bytes that no signed format claims.
    if (HasStbSignature(bytes) || IsDdsFile(bytes))
        return IMAGE_NOT_RECOGNISED;
    return DecodeWithStb(bytes, name, IMAGE_FILE_TGA, out);
}

// ---- the reader table ---------------------------------------------------------------

namespace {

// Every reader, in the order DecodeImageFile tries them: the formats with a
// signature (DDS, JPEG, PNG, BMP), then the PVR and GIM headers, then TGA,
// which has no signature and would take almost anything, then the two
// named-only containers.
constexpr sImageReader kReaders[] = {
    {IMAGE_FILE_DDS, "DDS", true, ReadDdsFile},     {IMAGE_FILE_JPG, "JPEG", true, ReadJpegFile},
    {IMAGE_FILE_PNG, "PNG", true, ReadPngFile},     {IMAGE_FILE_BMP, "BMP", true, ReadBmpFile},
    {IMAGE_FILE_PVR, "PVR", true, ReadPvrFile},     {IMAGE_FILE_GIM, "GIM", true, ReadGimFile},
    {IMAGE_FILE_TGA, "TGA", true, ReadTgaFile},     {IMAGE_FILE_JIMG, "JIMG", false, ReadJimgFile},
    {IMAGE_FILE_AIMG, "AIMG", false, ReadAimgFile},
};

}  // namespace

eImageProbe DecodeImageFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    for (const sImageReader& reader : kReaders) {
        if (!reader.probed)
            continue;
        eImageProbe probe = reader.read(bytes, name, out);
        if (probe != IMAGE_NOT_RECOGNISED)
            return probe;
    }
    return IMAGE_NOT_RECOGNISED;
}

eImageProbe DecodeImageFileAs(int fileFormat, std::span<const uint8_t> bytes, const char* name,
                              sDecodedImage& out) {
    out = sDecodedImage();
    for (const sImageReader& reader : kReaders)
        if (reader.fileFormat == fileFormat)
            return reader.read(bytes, name, out);
    return IMAGE_NOT_RECOGNISED;
}

bool ReadImageFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    eImageProbe probe = DecodeImageFile(bytes, name, out);
    if (probe == IMAGE_NOT_RECOGNISED)
        LOG_ERROR("Loading image failed: %x\n", 0x88760b59u);
    return probe == IMAGE_DECODED;
}

bool FlattenToBgra(sDecodedImage& image, const char* name) {
    const size_t rowBytes = size_t(image.width) * 4;
    std::vector<uint8_t> bgra;
    if (image.format == PIXEL_FORMAT_A8R8G8B8) {
        if (image.pitch == rowBytes && image.texels.size() == rowBytes * image.height &&
            image.levelWidth == 0)
            return true;
        if (image.pitch < rowBytes || image.texels.size() < size_t(image.pitch) * image.height) {
            LOG_ERROR("%s: image rows shorter than the image", name);
            return false;
        }
        bgra.resize(rowBytes * image.height);
        for (uint32_t y = 0; y < image.height; ++y)
            std::memcpy(bgra.data() + y * rowBytes, image.texels.data() + size_t(y) * image.pitch, rowBytes);
    } else {
        bgra = ConvertImageToBgra(image.format, image.texels, image.pitch, image.width, image.height);
        if (bgra.size() != rowBytes * image.height) {
            LOG_ERROR("%s: cannot convert %s texels", name, GetPixelFormatName(image.format));
            return false;
        }
    }
    image.texels = std::move(bgra);
    image.format = PIXEL_FORMAT_A8R8G8B8;
    image.pitch = uint32_t(rowBytes);
    image.levelWidth = image.levelHeight = 0;
    return true;
}
