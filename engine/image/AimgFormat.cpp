#include "engine/image/AimgFormat.h"

#include "core/BinaryReader.h"
#include "core/Log.h"
#include "engine/image/ImageFile.h"
#include "engine/image/TextureFile.h"

#include <algorithm>

namespace {

// The alpha of each colour texel (4 bytes, alpha last) from the mean of the
// alpha texel's blue, green and red.
void MergeAlphaRows(uint8_t* colour, size_t colourPitch, const uint8_t* alpha, size_t alphaPitch,
                    uint32_t alphaBytes, uint32_t columns, uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t* a = alpha + y * alphaPitch;
        uint8_t* c = colour + y * colourPitch;
        for (uint32_t x = 0; x < columns; ++x, a += alphaBytes, c += 4)
            c[3] = uint8_t((uint32_t(a[0]) + a[1] + a[2]) / 3);
    }
}

}  // namespace

uint32_t GetMergeBitsPerTexel(int format) {
    switch (format) {
    case PIXEL_FORMAT_R8G8B8:
        return 24;
    case PIXEL_FORMAT_A8R8G8B8:
        return 32;
    case PIXEL_FORMAT_R5G6B5:
    case PIXEL_FORMAT_A1R5G5B5:
    case PIXEL_FORMAT_A4R4G4B4:
        return 16;
    default:
        return 0;
    }
}

bool MergeAlphaTexture(cDirectXTexture& colour, cDirectXTexture& alpha, const sImageInfo& colourInfo,
                       const sImageInfo& alphaInfo) {
    int colourFormat = colour.GetDesc().format;
    int alphaFormat = alpha.GetDesc().format;
    uint32_t colourBits = GetMergeBitsPerTexel(colourFormat);
    uint32_t alphaBits = GetMergeBitsPerTexel(alphaFormat);
    if (colourBits < 8 || alphaBits < 8)
        return false;
    // Only a 32-bit texel has an alpha byte to write; 16- and 24-bit colour
    // would be overrun reading them as 4 bytes wide.
    if (colourBits != 32) {
        LOG_ERROR("alpha merge: colour texture format %s has no 8-bit alpha",
                  GetPixelFormatName(colourFormat));
        return false;
    }
    if (alphaBits != 24 && alphaBits != 32) {
        LOG_ERROR("alpha merge: alpha texture format %s is not 24 or 32 bit",
                  GetPixelFormatName(alphaFormat));
        return false;
    }
    uint32_t alphaPitch = 0, alphaLevelHeight = 0, colourPitch = 0, colourLevelHeight = 0;
    const uint8_t* alphaBitsPtr = alpha.LockForRead(alphaPitch, alphaLevelHeight);
    if (!alphaBitsPtr)
        return false;
    uint8_t* colourBitsPtr = colour.Lock(colourPitch, colourLevelHeight);
    if (!colourBitsPtr) {
        alpha.Unlock();
        return false;
    }
    uint32_t alphaBytes = alphaBits / 8;
    uint32_t columns = std::min(alphaPitch / alphaBytes, colourPitch / 4);
    columns = std::min({columns, uint32_t(alpha.GetDesc().width), uint32_t(colour.GetDesc().width)});
    uint32_t rows = std::min(colourInfo.height, alphaInfo.height);
    rows = std::min({rows, alphaLevelHeight, colourLevelHeight});
    MergeAlphaRows(colourBitsPtr, colourPitch, alphaBitsPtr, alphaPitch, alphaBytes, columns, rows);
    colour.Unlock();
    alpha.Unlock();
    return true;
}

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

eImageProbe ReadAimgFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    if (!name)
        name = "aimg";
    sAimgParts parts;
    if (!SplitAimg(bytes, name, parts))
        return IMAGE_DAMAGED;
    // The colour image decides; both parts are read by the probed readers.
    if (!ReadImageFile(parts.colour, name, out) || !FlattenToBgra(out, name)) {
        out = sDecodedImage();
        return IMAGE_DAMAGED;
    }
    out.fileFormat = IMAGE_FILE_AIMG;
    // Merged texels are plain A8R8G8B8: the texture takes the device's
    // default format like any decoded image.
    out.ownFormat = PIXEL_FORMAT_UNKNOWN;
    if (parts.alpha.empty())
        return IMAGE_DECODED;
    // A failed alpha image is not fatal to the texture: it stays opaque.
    sDecodedImage alpha;
    if (!ReadImageFile(parts.alpha, name, alpha) || !FlattenToBgra(alpha, name)) {
        LOG_WARNING("%s: alpha image not readable; texture stays opaque", name);
        return IMAGE_DECODED;
    }
    MergeAlphaRows(out.texels.data(), out.pitch, alpha.texels.data(), alpha.pitch, 4,
                   std::min(out.width, alpha.width), std::min(out.height, alpha.height));
    return IMAGE_DECODED;
}

bool DecodeAimg(std::span<const uint8_t> bytes, const char* name, const sTextureDefaults& defaults,
                cDirectXTexture& out) {
    out.Clear();
    sDecodedImage image;
    if (ReadAimgFile(bytes, name, image) != IMAGE_DECODED)
        return false;
    return CreateTextureFromImage(out, image, PIXEL_FORMAT_UNKNOWN, eTexturePool::Managed, defaults);
}
