/*
 * Builds test images in memory from one arithmetic pattern, so decoded texels can be checked
 * against values computed on the spot. PatternTexel defines the pattern; it reaches the encoders
 * as a whole array handed to stb_image_write, or as a texel callback called by EncodeJpeg and
 * EncodeBmp24. DDS headers and the two-image files are put together by hand, low byte first.
 * MakeTga changes stb's global RLE switch and leaves it off.
 */
#include "tools/texture_fixtures/FixtureImages.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

// stb_image_write may call this many times for one file, so it appends; context is the std::string
// passed beside the callback.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

// stb_image_write takes R, G, B, A.
std::vector<uint8_t> PatternRgba(uint32_t width, uint32_t height, bool alpha) {
    std::vector<uint8_t> texels = PatternBgra(width, height, alpha);
    for (size_t i = 0; i < texels.size(); i += 4)
        std::swap(texels[i], texels[i + 2]);
    return texels;
}

void PutU32InText(std::string& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[offset + i] = char(uint8_t(value >> (8 * i)));
}

}  // namespace

void PutU16(tBytes& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(tBytes& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Both bytes must already exist, since nothing here grows the vector.
void PutU16At(tBytes& out, size_t offset, uint32_t value) {
    out[offset] = uint8_t(value);
    out[offset + 1] = uint8_t(value >> 8);
}

void PutU32At(tBytes& out, size_t offset, uint32_t value) {
    PutU16At(out, offset, value & 0xFFFF);
    PutU16At(out, offset + 2, value >> 16);
}

// Each channel wraps modulo 256 and mixes x and y differently, so swapped channels or flipped rows
// change the values. Texel (1, 2) is B 18, G 67, R 29 and, with alpha, A 255 - 21 = 234.
void PatternTexel(uint32_t x, uint32_t y, bool alpha, uint8_t out[4]) {
    out[0] = uint8_t(x * 16 + y);
    out[1] = uint8_t(y * 32 + x * 3);
    out[2] = uint8_t((x ^ y) * 8 + 5);
    out[3] = alpha ? uint8_t(255 - (x + y) * 7) : 255;
}

std::vector<uint8_t> PatternBgra(uint32_t width, uint32_t height, bool alpha) {
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            PatternTexel(x, y, alpha, &texels[(size_t(y) * width + x) * 4]);
    return texels;
}

std::string MakePng(uint32_t width, uint32_t height, bool alpha) {
    return MakePngOfRgba(width, height, PatternRgba(width, height, alpha));
}

// An array too short for the size gives an empty string, because stb would read past its end;
// extra bytes are ignored.
std::string MakePngOfRgba(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    std::string out;
    if (rgba.size() < size_t(width) * height * 4)
        return out;
    stbi_write_png_to_func(Append, &out, int(width), int(height), 4, rgba.data(), int(width * 4));
    return out;
}

// Alpha is dropped first, because three components make stb write a 24-bit file.
std::string MakeBmp(uint32_t width, uint32_t height) {
    std::string out;
    std::vector<uint8_t> rgba = PatternRgba(width, height, false);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
    stbi_write_bmp_to_func(Append, &out, int(width), int(height), 3, rgb.data());
    return out;
}

std::string MakeBmpTopDown(uint32_t width, uint32_t height) {
    const tBytes file = EncodeBmp24(
        width, height,
        [](uint32_t x, uint32_t y) {
            uint8_t bgra[4];
            PatternTexel(x, y, false, bgra);
            return uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
        },
        true);
    return std::string(file.begin(), file.end());
}

std::string MakePngWithEmptyIdat(uint32_t width, uint32_t height, bool alpha) {
    std::string png = MakePng(width, height, alpha);
    // Length 0, type, and the CRC of the type alone.
    static const char kEmptyIdat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', '\x35', '\xAF', '\x06', '\x1E'};
    // A chunk starts with its 4-byte length, so the new one goes in 4 bytes before the type.
    // Behind the 8-byte signature and the 25-byte IHDR chunk, the type is at 37 and the insertion
    // at 33.
    const size_t firstIdat = png.find("IDAT");
    if (firstIdat != std::string::npos && firstIdat >= 4)
        png.insert(firstIdat - 4, kEmptyIdat, sizeof kEmptyIdat);
    return png;
}

std::string MakeTga(uint32_t width, uint32_t height, bool alpha, bool topDown) {
    std::string out;
    std::vector<uint8_t> rgba = PatternRgba(width, height, alpha);
    // Uncompressed rows all have the same length, which the row reversal below depends on.
    stbi_write_tga_with_rle = 0;
    if (!topDown) {
        stbi_write_tga_to_func(Append, &out, int(width), int(height), 4, rgba.data());
        return out;
    }
    // stb writes bottom-up rows; a top-down file is the same with the rows
    // reversed and the origin bit (0x20 of the descriptor) set.
    std::string bottomUp;
    stbi_write_tga_to_func(Append, &bottomUp, int(width), int(height), 4, rgba.data());
    const size_t header = 18 + uint8_t(bottomUp[0]);
    const size_t row = size_t(width) * 4;
    out = bottomUp.substr(0, header);
    out[17] = char(uint8_t(out[17]) | 0x20);
    // For 6 x 4 a row is 24 bytes, so y = 0 copies from 18 + 3 * 24 = 90, the last row stored.
    for (uint32_t y = 0; y < height; ++y)
        out += bottomUp.substr(header + size_t(height - 1 - y) * row, row);
    out += bottomUp.substr(header + row * height);
    return out;
}

// EncodeJpeg takes a single component from bits 16 to 23, so the grey case moves green there.
std::string MakeJpeg(uint32_t width, uint32_t height, int components) {
    const tBytes bytes = EncodeJpeg(width, height, components, [components](uint32_t x, uint32_t y) {
        uint8_t bgra[4];
        PatternTexel(x, y, false, bgra);
        // The grey image is the pattern's green.
        if (components == 1)
            return uint32_t(bgra[1]) << 16;
        return uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
    });
    return std::string(bytes.begin(), bytes.end());
}

// Offsets count from the file start, with the pixel format at 76. With a fourCC, masks and
// bitCount are not read, so masks may be null; without one, masks must hold the R, G, B and A
// masks in that order. The texels are appended as they are, so their size must suit width, height
// and format.
std::string MakeDds(uint32_t width, uint32_t height, const char* fourCC, const uint32_t masks[4],
                    uint32_t bitCount, const std::vector<uint8_t>& texels) {
    std::string out(128, '\0');
    std::memcpy(&out[0], "DDS ", 4);
    PutU32InText(out, 4, 124);
    PutU32InText(out, 8, 0x1007);
    PutU32InText(out, 12, height);
    PutU32InText(out, 16, width);
    PutU32InText(out, 76, 32);
    if (fourCC) {
        PutU32InText(out, 80, 4);
        std::memcpy(&out[84], fourCC, 4);
    } else {
        PutU32InText(out, 80, masks[3] ? 0x41 : 0x40);
        PutU32InText(out, 88, bitCount);
        for (int i = 0; i < 4; ++i)
            PutU32InText(out, 92 + 4 * i, masks[i]);
    }
    out.append(reinterpret_cast<const char*>(texels.data()), texels.size());
    return out;
}

namespace {

tBytes ToBytes(const std::string& text) {
    return tBytes(text.begin(), text.end());
}

// Parts of 100 and 50 bytes give 158 in all: the second size is at 104, so it can be found only
// through the first.
tBytes Frame(const tBytes& first, const tBytes& second) {
    tBytes out;
    PutU32(out, uint32_t(first.size()));
    out.insert(out.end(), first.begin(), first.end());
    PutU32(out, uint32_t(second.size()));
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

}  // namespace

tBytes WriteJimg(const tBytes& colourJpeg, const tBytes& alphaJpeg) {
    return Frame(colourJpeg, alphaJpeg);
}

tBytes WriteAimg(const tBytes& colourImage, const tBytes& alphaImage) {
    return Frame(colourImage, alphaImage);
}

std::string MakeJimg(uint32_t width, uint32_t height) {
    const tBytes file = WriteJimg(ToBytes(MakeJpeg(width, height, 3)), ToBytes(MakeJpeg(width, height, 1)));
    return std::string(file.begin(), file.end());
}

std::string MakeAimg(uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgba = PatternRgba(width, height, false);
    // The values go into the three colour channels while A stays 255, so this PNG carries them as
    // grey and not in its own alpha channel.
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 2] = rgba[i + 1];  // grey: the pattern's green
    std::string alpha;
    stbi_write_png_to_func(Append, &alpha, int(width), int(height), 4, rgba.data(), int(width * 4));
    const tBytes file = WriteAimg(ToBytes(MakePng(width, height, false)), ToBytes(alpha));
    return std::string(file.begin(), file.end());
}

tBytes EncodeJpeg(uint32_t width, uint32_t height, int components,
                  const std::function<uint32_t(uint32_t, uint32_t)>& texel) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // errors; the standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates the memory itself and grows it as needed; freeing it
    // is left to this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; they also reset quality
    // and sampling, so those are set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * components);
    while (info.next_scanline < height) {
        const uint32_t y = info.next_scanline;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t rgb = texel(x, y);
            for (int c = 0; c < components; ++c)
                row[size_t(x) * components + c] = JSAMPLE(rgb >> (16 - 8 * c));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // buffer and size are final only after this call, and destroying the compressor does not free
    // the buffer, hence the copy and the free below.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    tBytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

tBytes EncodeBmp24(uint32_t width, uint32_t height, const std::function<uint32_t(uint32_t, uint32_t)>& texel,
                   bool topDown) {
    // Rows are padded to a multiple of 4 bytes: width 9 gives (27 + 3) & ~3 = 28, one byte of
    // padding.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    tBytes out = {'B', 'M'};
    PutU32(out, 54 + rowBytes * height);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, width);
    // A negative height stores the rows top-down.
    PutU32(out, topDown ? uint32_t(-int64_t(height)) : height);
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, rowBytes * height);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (uint32_t row = 0; row < height; ++row) {
        // Bottom-up files begin with the last image row: for height 5 the first row written is y =
        // 4.
        const uint32_t y = topDown ? row : height - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t rgb = texel(x, y);
            out.push_back(uint8_t(rgb));
            out.push_back(uint8_t(rgb >> 8));
            out.push_back(uint8_t(rgb >> 16));
        }
        for (uint32_t p = width * 3; p < rowBytes; ++p)
            out.push_back(0);
    }
    return out;
}
