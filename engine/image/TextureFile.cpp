/*
 * Turns a decoded image, or the bytes of an image file, into a device texture.
 * CreateTextureFromFile decodes and passes the record to CreateTextureFromImage, which settles the
 * pixel format, creates and locks the texture, and fills it by a plain row copy, a conversion
 * through BGRA or DXT compression. An image with a level size of its own takes a separate path
 * that keeps its format. Failures after a successful lock unlock the texture first and then clear
 * it, so the caller gets false with an empty texture.
 */
#include "engine/image/TextureFile.h"

#include "core/Log.h"
#include "engine/image/DxtEncoder.h"
#include "engine/image/ImageFile.h"

#include <cstring>
#include <vector>

int GetDecodedTextureFormat(const sTextureDefaults& defaults) {
    int format = defaults.decodedFormat;
    // DXT3 and DXT5 are compressed here; DXT1 would lose all but one bit of
    // alpha, so a default of DXT1 (never chosen by the service) gets 32 bits.
    if (!IsTextureFormat(format) || (IsBlockCompressed(format) && !CanCompressToDxt(format)))
        format = PIXEL_FORMAT_A8R8G8B8;
    return format;
}

namespace {

// A record with a level of its own: its texels copied row for row.
bool CreateFixedLevel(cDirectXTexture& out, const sDecodedImage& image, eTexturePool pool) {
    // Every row of the level is copied below.
    if (!out.CreateBlankLevel(int(image.levelWidth), int(image.levelHeight), int(image.width),
                              int(image.height), image.format, pool, eTexelStart::Overwritten))
        return false;
    uint32_t pitch = 0, levelHeight = 0;
    uint8_t* bits = out.Lock(pitch, levelHeight);
    if (!bits) {
        out.Clear();
        return false;
    }
    const uint32_t rows = GetRowCount(image.format, image.levelHeight);
    const uint64_t rowBytes = GetRowPitch(image.format, image.levelWidth);
    // Both sides are checked before the copy: the locked level must have enough rows and row
    // width, and the source must hold pitch times rows bytes. With a source pitch of 512 and 16
    // rows, texels needs at least 8192 bytes.
    if (levelHeight < image.levelHeight || pitch < rowBytes || image.pitch < rowBytes ||
        image.texels.size() < size_t(image.pitch) * rows) {
        LOG_ERROR("texture: level %u rows of %u bytes cannot hold the image", levelHeight, pitch);
        out.Unlock();
        out.Clear();
        return false;
    }
    // The two pitches can differ, so each side steps by its own and only rowBytes are copied,
    // without the padding.
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(bits + size_t(row) * pitch, image.texels.data() + size_t(row) * image.pitch,
                    size_t(rowBytes));
    out.Unlock();
    return true;
}

}  // namespace

bool CreateTextureFromImage(cDirectXTexture& out, const sDecodedImage& image, int format, eTexturePool pool,
                            const sTextureDefaults& defaults) {
    out.Clear();
    // This comes before the format choice, so the format asked for has no effect on an image with
    // its own level size.
    if (image.levelWidth != 0 && image.levelHeight != 0)
        return CreateFixedLevel(out, image, pool);
    if (format == PIXEL_FORMAT_UNKNOWN)
        format =
            image.ownFormat != PIXEL_FORMAT_UNKNOWN ? image.ownFormat : GetDecodedTextureFormat(defaults);
    // A DXT1 image asked for as DXT1 passes, since its blocks are copied unchanged. An A8R8G8B8
    // image asked for as DXT1 falls back to A8R8G8B8 and so ends in the plain copy too.
    if (IsBlockCompressed(format) && format != image.format && !CanCompressToDxt(format))
        format = PIXEL_FORMAT_A8R8G8B8;  // see GetDecodedTextureFormat
    // Every texel of the image is written below (copied, converted or
    // compressed).
    if (!out.CreateBlank(int(image.width), int(image.height), format, pool, false, eTexelStart::Overwritten))
        return false;
    uint32_t pitch = 0, levelHeight = 0;
    uint8_t* bits = out.Lock(pitch, levelHeight);
    if (!bits) {
        out.Clear();
        return false;
    }
    if (format == image.format) {
        uint32_t rows = GetRowCount(format, image.height);
        uint64_t rowBytes = GetRowPitch(format, image.width);
        for (uint32_t row = 0; row < rows; ++row)
            std::memcpy(bits + size_t(row) * pitch, image.texels.data() + size_t(row) * image.pitch,
                        size_t(rowBytes));
    } else {
        std::vector<uint8_t> bgra =
            image.format == PIXEL_FORMAT_A8R8G8B8
                ? image.texels
                : ConvertImageToBgra(image.format, image.texels, image.pitch, image.width, image.height);
        // The converted copy is read as tightly packed at 4 bytes per texel, so a width of 100
        // gives 400. An A8R8G8B8 source keeps its own pitch, which may include padding.
        const uint32_t sourcePitch = image.format == PIXEL_FORMAT_A8R8G8B8 ? image.pitch : image.width * 4;
        const bool compress = CanCompressToDxt(format);
        bool convertible = compress || IsWritableTexelFormat(format) || format == PIXEL_FORMAT_X8R8G8B8;
        // Nothing is read from bgra unless the target format can be produced and the buffer covers
        // every row.
        bool ok = convertible && sourcePitch >= image.width * 4 &&
                  bgra.size() >= size_t(sourcePitch) * image.height;
        if (ok && compress)
            ok = CompressBgraToDxt(format, bgra.data(), sourcePitch, image.width, image.height, bits, pitch);
        for (uint32_t y = 0; ok && !compress && y < image.height; ++y) {
            const uint8_t* source = bgra.data() + size_t(y) * sourcePitch;
            uint8_t* dest = bits + size_t(y) * pitch;
            for (uint32_t x = 0; x < image.width; ++x, source += 4) {
                // The fourth byte of X8R8G8B8 carries no alpha, so it is set to 0xFF whatever the
                // source holds.
                if (format == PIXEL_FORMAT_X8R8G8B8) {
                    std::memcpy(dest, source, 3);
                    dest[3] = 0xFF;
                    dest += 4;
                } else {
                    WriteTexel(dest, source[0], source[1], source[2], source[3], format);
                }
            }
        }
        if (!ok) {
            LOG_ERROR("texture: cannot convert %s to %s", GetPixelFormatName(image.format),
                      GetPixelFormatName(format));
            out.Unlock();
            out.Clear();
            return false;
        }
    }
    out.Unlock();
    return true;
}

bool CreateTextureFromFile(cDirectXTexture& out, std::span<const uint8_t> bytes, int format, bool managed,
                           const sTextureDefaults& defaults, const char* name, sImageInfo* info) {
    out.Clear();
    sDecodedImage image;
    if (!ReadImageFile(bytes, name, image))
        return false;
    if (!CreateTextureFromImage(out, image, format,
                                managed ? eTexturePool::Managed : eTexturePool::SystemMemory, defaults))
        return false;
    // The format reported describes the file's image, not the texture: a DXT5 DDS loaded as
    // A8R8G8B8 still reports DXT5. On failure info is left untouched.
    if (info)
        *info = sImageInfo{image.width, image.height,
                           image.ownFormat != PIXEL_FORMAT_UNKNOWN ? image.ownFormat : image.format,
                           image.fileFormat};
    return true;
}
