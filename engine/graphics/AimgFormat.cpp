#include "engine/graphics/AimgFormat.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureResource.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDdsHeaderSize = 128;

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

int DefaultFormat() {
    return cGraphics::IsCreated() ? GetGraphics()->GetDefaultTextureFormat() : PIXEL_FORMAT_A8R8G8B8;
}

// The merged A8R8G8B8 image as an uncompressed DDS file, so the loader can
// bring it into the default format the same way it brings any DDS file.
bool MakeDdsOfImage(cDirectXTexture& texture, const char* name, std::vector<uint8_t>& dds) {
    const uint32_t width = uint32_t(texture.GetWidth());
    const uint32_t height = uint32_t(texture.GetHeight());
    uint32_t pitch = 0;
    uint32_t levelHeight = 0;
    const uint8_t* texels = texture.LockForRead(pitch, levelHeight);
    if (!texels)
        return false;
    if (levelHeight < height || pitch / 4 < width) {
        texture.Unlock();
        LOG_ERROR("%s: texture level smaller than the image", name);
        return false;
    }
    dds.assign(kDdsHeaderSize + size_t(width) * height * 4, 0);
    std::memcpy(dds.data(), "DDS ", 4);
    PutU32(dds, 4, 124);                     // header size
    PutU32(dds, 8, 0x100F);                  // caps, height, width, pitch, pixel format
    PutU32(dds, 12, height);
    PutU32(dds, 16, width);
    PutU32(dds, 20, width * 4);
    PutU32(dds, 76, 32);                     // pixel-format size
    PutU32(dds, 80, 0x41);                   // RGB with alpha
    PutU32(dds, 88, 32);
    PutU32(dds, 92, 0x00FF0000);
    PutU32(dds, 96, 0x0000FF00);
    PutU32(dds, 100, 0x000000FF);
    PutU32(dds, 104, 0xFF000000);
    PutU32(dds, 108, 0x1000);                // texture
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(dds.data() + kDdsHeaderSize + size_t(y) * width * 4, texels + size_t(y) * pitch,
                    size_t(width) * 4);
    texture.Unlock();
    return true;
}

}  // namespace

bool SplitAimg(std::span<const uint8_t> bytes, const char* name, sAimgParts& out) {
    out = {};
    cBinaryReader in(bytes, name ? name : "aimg");
    uint32_t colourSize = 0;
    if (!in.ReadU32(colourSize) || colourSize == 0 || colourSize > in.Remaining())
        return in.Fail("colour image size");
    in.ReadView(out.colour, colourSize);
    // The alpha size field is not trusted (writers have left it wrong): the
    // alpha image is whatever follows it. No field, no alpha.
    uint32_t alphaSize = 0;
    if (in.Remaining() >= 4 && in.ReadU32(alphaSize))
        in.ReadView(out.alpha, in.Remaining());
    return true;
}

bool DecodeAimg(std::span<const uint8_t> bytes, const char* name, cDirectXTexture& out) {
    out.Clear();
    if (!name)
        name = "aimg";
    sAimgParts parts;
    if (!SplitAimg(bytes, name, parts))
        return false;

    // A failed alpha image is not fatal to the texture: it stays opaque.
    cDirectXTexture alpha;
    sImageInfo alphaInfo;
    bool haveAlpha = !parts.alpha.empty() &&
                     alpha.CreateFromFileBytes(parts.alpha, PIXEL_FORMAT_A8R8G8B8, false, name, &alphaInfo);
    if (!haveAlpha && !parts.alpha.empty())
        LOG_WARNING("%s: alpha image not readable; texture stays opaque", name);

    // The alpha goes into a 32-bit colour texture; a block-compressed default
    // format is made from the merged texels afterwards.
    const int finalFormat = DefaultFormat();
    const bool compress = finalFormat == PIXEL_FORMAT_DXT3;
    cDirectXTexture staging;
    cDirectXTexture& colour = compress ? staging : out;
    sImageInfo colourInfo;
    if (!colour.CreateFromFileBytes(parts.colour, PIXEL_FORMAT_A8R8G8B8, !compress, name, &colourInfo)) {
        out.Clear();
        return false;  // the loader logged why
    }
    if (haveAlpha) {
        colourInfo.height = uint32_t(colour.GetHeight());
        // Only four-byte texels have an alpha byte to write.
        if (GetMergeBitsPerTexel(colour.GetDesc().format) != 32) {
            LOG_ERROR("%s: cannot merge alpha into a %s texture", name,
                      GetPixelFormatName(colour.GetDesc().format));
            out.Clear();
            return false;
        }
        if (!MergeAlphaTexture(colour, alpha, colourInfo, alphaInfo)) {
            out.Clear();
            return false;
        }
    }
    if (!compress)
        return true;

    std::vector<uint8_t> dds;
    if (!MakeDdsOfImage(staging, name, dds) ||
        !out.CreateFromFileBytes(dds, finalFormat, true, name)) {
        out.Clear();
        return false;
    }
    return true;
}
