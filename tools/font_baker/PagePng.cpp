/*
 * Encodes a square coverage page as a PNG in memory: coverage becomes the alpha of white pixels,
 * and stb_image_write passes its output to Append, which gathers it in the caller's vector.
 */
#include "tools/font_baker/FontBaker.h"

// Kept private to this file: other libraries of a program may carry their own copy.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool EncodePagePng(const sBakedPage& page, std::vector<uint8_t>& out) {
    out.clear();
    const size_t texels = size_t(page.size) * size_t(page.size);
    // The coverage must fill the square exactly, or the loop below would read past its end.
    if (page.size <= 0 || page.coverage.size() != texels)
        return false;
    std::vector<uint8_t> rgba(texels * 4, 255);
    for (size_t i = 0; i < texels; ++i)
        rgba[i * 4 + 3] = page.coverage[i];
    return stbi_write_png_to_func(Append, &out, page.size, page.size, 4, rgba.data(), page.size * 4) != 0;
}
