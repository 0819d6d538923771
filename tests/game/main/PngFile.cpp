/*
 * Both entry points reduce their pixels to packed three-byte RGB and hand them to one shared
 * writer. It checks the size, encodes the whole PNG in memory and only then touches the disk, so a
 * picture refused or not encoded creates no folder or file.
 */
#include "tests/game/main/PngFile.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Stream.h"

#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>

namespace {

// The encoder may deliver its output in several pieces, so each is appended to the vector passed
// as context.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// rgb: width x height pixels of three bytes (red, green, blue), rows top first.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3) {
        LOG_ERROR("%s: %zu bytes are no %d x %d RGB picture", path.c_str(), rgb.size(), width, height);
        return false;
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3)) {
        LOG_ERROR("%s: the picture could not be encoded as PNG", path.c_str());
        return false;
    }
    CreateFolderTree(std::filesystem::path(path).parent_path().string());
    return WriteFileSafely(path, [&png](cStream& out) {
        // A short write returns false, so a truncated PNG is reported as a failure.
        return out.Write(png.data(), static_cast<uint32_t>(png.size())) == png.size();
    });
}

}  // namespace

bool WritePicturePng(const std::string& path, const sXPicture& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    // The cast keeps the low byte after each shift: 0x00FF8040 becomes 255, 128, 64, and the top
    // byte is dropped.
    for (uint32_t pixel : picture.pixels)
        rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    return WriteRgbPng(path, picture.width, picture.height, rgb);
}

bool WriteBgraPng(const std::string& path, int width, int height, const std::vector<uint8_t>& bgra) {
    // Clamping stops a negative size from wrapping to a huge size_t; -1 x 5 with no bytes passes
    // here, then WriteRgbPng refuses it.
    const size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    if (bgra.size() != pixels * 4) {
        LOG_ERROR("%s: %zu bytes are no %d x %d BGRA picture", path.c_str(), bgra.size(), width, height);
        return false;
    }
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
    }
    return WriteRgbPng(path, width, height, rgb);
}
