/*
 * Turns the bytes of a PVR container into BGRA texels and, if asked, into a texture. ReadPvrImage
 * checks the header and leaves either a view of the uncompressed level in the caller's bytes or a
 * buffer of expanded PVRTC texels. PvrImageToBgra brings both kinds to one 4-byte layout,
 * ReadPvrFile chains the two steps, and DecodePvr passes the result on to CreateTextureFromImage.
 * Because of the view, the file bytes have to stay alive until the conversion is done.
 */
#include "engine/image/PvrFormat.h"

#include "core/BinaryReader.h"
#include "core/Log.h"
#include "engine/image/PvrtcDecoder.h"
#include "engine/image/TextureFile.h"
#include "platform/gpu/TexelBits.h"

#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kShortHeader = 44;
constexpr uint32_t kLongHeader = 52;
constexpr uint32_t kPixelTypeMask = 0xFF;

struct sPvrType {
    uint32_t pixelType;
    int format;         // engine format of the texels handed on
    int formatNoAlpha;  // PVRTC: the file's format without / with alpha
    int formatAlpha;
    uint32_t bytesPerTexel;  // 0 for PVRTC
};

// A zero in the last column is what marks a row as PVRTC: ReadPvrImage picks the size formula and
// the twiddled test by it. A new uncompressed row needs its real texel size here and a case in
// FileTexelToBgra, whose default leaves the output bytes as they were.
constexpr sPvrType kTypes[] = {
    {PVR_RGBA_4444, PIXEL_FORMAT_A4R4G4B4, 0, 0, 2},
    {PVR_RGBA_5551, PIXEL_FORMAT_A1R5G5B5, 0, 0, 2},
    {PVR_RGBA_8888, PIXEL_FORMAT_A8R8G8B8, 0, 0, 4},
    {PVR_RGB_565, PIXEL_FORMAT_R5G6B5, 0, 0, 2},
    {PVR_RGB_888, PIXEL_FORMAT_R8G8B8, 0, 0, 3},
    {PVR_PVRTC_2, PIXEL_FORMAT_A8R8G8B8, PIXEL_FORMAT_PVRTC2, PIXEL_FORMAT_PVRTC2_ALPHA, 0},
    {PVR_PVRTC_4, PIXEL_FORMAT_A8R8G8B8, PIXEL_FORMAT_PVRTC4, PIXEL_FORMAT_PVRTC4_ALPHA, 0},
};

const sPvrType* FindType(uint32_t pixelType) {
    for (const sPvrType& type : kTypes)
        if (type.pixelType == pixelType)
            return &type;
    return nullptr;
}

// Example for RGBA 4444: the bytes 0C F8 give v = 0xF80C, so red 15 widens to 255, green 8 to 136,
// blue stays 0 and alpha 12 becomes 204, written in the order 0, 136, 255, 204.
void FileTexelToBgra(uint32_t pixelType, const uint8_t* in, uint8_t* out) {
    // Read for every pixel type, also those that take their channels straight from the bytes. The
    // smallest texel in kTypes is two bytes, so this stays inside the texel.
    const uint32_t v = uint32_t(in[0]) | (uint32_t(in[1]) << 8);
    switch (pixelType) {
    case PVR_RGBA_4444:
        out[2] = WidenBits(v >> 12, 4);
        out[1] = WidenBits((v >> 8) & 15, 4);
        out[0] = WidenBits((v >> 4) & 15, 4);
        out[3] = WidenBits(v & 15, 4);
        break;
    case PVR_RGBA_5551:
        out[2] = WidenBits(v >> 11, 5);
        out[1] = WidenBits((v >> 6) & 31, 5);
        out[0] = WidenBits((v >> 1) & 31, 5);
        out[3] = (v & 1) ? 255 : 0;
        break;
    case PVR_RGB_565:
        out[2] = WidenBits(v >> 11, 5);
        out[1] = WidenBits((v >> 5) & 63, 6);
        out[0] = WidenBits(v & 31, 5);
        out[3] = 255;
        break;
    case PVR_RGBA_8888:
        out[2] = in[0];
        out[1] = in[1];
        out[0] = in[2];
        out[3] = in[3];
        break;
    case PVR_RGB_888:
        out[2] = in[0];
        out[1] = in[1];
        out[0] = in[2];
        out[3] = 255;
        break;
    default:
        break;
    }
}

}  // namespace

ePvrRead ReadPvrImage(std::span<const uint8_t> bytes, const char* name, sPvrImage& image) {
    image = sPvrImage();
    cBinaryReader in(bytes, name);
    uint32_t headerSize = 0;
    // Input shorter than the size field ends as NotPvr, not as a damaged file. Once the size has
    // matched, each later failure is Refused instead.
    if (bytes.size() < 4 || !in.ReadU32(headerSize) ||
        (headerSize != kShortHeader && headerSize != kLongHeader))
        return ePvrRead::NotPvr;

    uint32_t height = 0, width = 0, mipMaps = 0, flags = 0, dataSize = 0, bitsPerTexel = 0;
    uint32_t masks[4] = {};
    uint32_t tag = 0, surfaces = 0;
    if (!in.ReadU32(height) || !in.ReadU32(width) || !in.ReadU32(mipMaps) || !in.ReadU32(flags) ||
        !in.ReadU32(dataSize) || !in.ReadU32(bitsPerTexel) || !in.ReadU32(masks[0]) ||
        !in.ReadU32(masks[1]) || !in.ReadU32(masks[2]) || !in.ReadU32(masks[3]) ||
        (headerSize == kLongHeader && (!in.ReadU32(tag) || !in.ReadU32(surfaces)))) {
        in.Fail("PVR header");
        return ePvrRead::Refused;
    }
    const uint32_t pixelType = flags & kPixelTypeMask;
    const sPvrType* type = FindType(pixelType);
    if (!type) {
        LOG_ERROR("%s: PVR pixel type 0x%x is not supported", name, pixelType);
        return ePvrRead::Refused;
    }
    if (flags & kPvrFlagCubeMap) {
        LOG_ERROR("%s: PVR cube maps are not supported", name);
        return ePvrRead::Refused;
    }
    // The flag is refused for uncompressed texels only; PVRTC passes with it, since the decoder
    // reads its blocks in Morton order either way.
    if (type->bytesPerTexel != 0 && (flags & kPvrFlagTwiddled)) {
        LOG_ERROR("%s: twiddled uncompressed PVR data is not supported", name);
        return ePvrRead::Refused;
    }
    uint64_t levelBytes = 0;
    // A zero side would make the needed size 0, which the test against the remaining bytes below
    // would let through.
    if (width == 0 || height == 0) {
        LOG_ERROR("%s: PVR image of %u x %u", name, width, height);
        return ePvrRead::Refused;
    }
    // Tested with the 4-byte format whatever the file holds, because that is the size the texels
    // grow to. It comes before the allocation below.
    if (!CheckTextureSize(PIXEL_FORMAT_A8R8G8B8, width, height, levelBytes, name))
        return ePvrRead::Refused;

    const bool pvrtc = type->bytesPerTexel == 0;
    const bool twoBit = pixelType == PVR_PVRTC_2;
    // A 5 x 3 RGB 565 image needs 5 * 3 * 2 = 30 bytes; as 4 bpp PVRTC it takes 2 x 2 blocks of 8
    // bytes, so 32. The cast on width makes the whole product 64-bit.
    const uint64_t needed =
        pvrtc ? GetPvrtcDataSize(twoBit, width, height) : uint64_t(width) * height * type->bytesPerTexel;
    std::span<const uint8_t> texels;
    // The comparison is made in 64 bits before the cast to size_t, so the cast cannot cut the
    // number short.
    if (needed > in.Remaining() || !in.ReadView(texels, size_t(needed))) {
        in.Fail("PVR level size");
        return ePvrRead::Refused;
    }

    image.width = width;
    image.height = height;
    image.pixelType = pixelType;
    image.format = type->format;
    image.fileFormat = pvrtc ? (masks[3] != 0 ? type->formatAlpha : type->formatNoAlpha) : type->format;
    image.pvrtc = pvrtc;
    if (!pvrtc) {
        image.texels = texels;
        return ePvrRead::Read;
    }
    // No device holds PVRTC texels: they are always expanded here.
    image.expanded.assign(size_t(width) * height * 4, 0);
    // The fields are already filled in at this point, so a failed expansion has to reset the
    // image.
    if (!DecompressPvrtc(texels, twoBit, width, height, image.expanded.data(), name)) {
        image = sPvrImage();
        return ePvrRead::Refused;
    }
    return ePvrRead::Read;
}

bool PvrImageToBgra(const sPvrImage& image, sBgraImage& out) {
    if (!out.Allocate(image.width, image.height))
        return false;
    if (image.pvrtc) {
        // The copy below takes its length from the output, so the two buffers must agree exactly.
        if (image.expanded.size() != out.pixels.size())
            return false;
        std::memcpy(out.pixels.data(), image.expanded.data(), out.pixels.size());
        return true;
    }
    const sPvrType* type = FindType(image.pixelType);
    if (!type || image.texels.size() < size_t(image.width) * image.height * type->bytesPerTexel)
        return false;
    const uint8_t* in = image.texels.data();
    uint8_t* dest = out.pixels.data();
    for (size_t i = 0, n = size_t(image.width) * image.height; i < n;
         ++i, in += type->bytesPerTexel, dest += 4)
        FileTexelToBgra(image.pixelType, in, dest);
    return true;
}

eImageProbe ReadPvrFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    sPvrImage image;
    const ePvrRead read = ReadPvrImage(bytes, name, image);
    if (read == ePvrRead::NotPvr)
        return IMAGE_NOT_RECOGNISED;
    if (read == ePvrRead::Refused)
        return IMAGE_DAMAGED;
    // This buffer has its own pixels, so the result handed out no longer depends on the file
    // bytes. out is filled only after the conversion has succeeded and stays empty on the failure
    // paths.
    sBgraImage bgra;
    if (!PvrImageToBgra(image, bgra)) {
        LOG_ERROR("%s: PVR texels could not be converted", name);
        return IMAGE_DAMAGED;
    }
    out.width = image.width;
    out.height = image.height;
    out.format = PIXEL_FORMAT_A8R8G8B8;
    // For PVRTC this is A8R8G8B8, the format of the expanded texels, not the PVRTC format kept in
    // image.fileFormat.
    out.ownFormat = image.format;
    out.fileFormat = IMAGE_FILE_PVR;
    out.pitch = image.width * 4;
    out.texels = std::move(bgra.pixels);
    return IMAGE_DECODED;
}

bool DecodePvr(std::span<const uint8_t> bytes, const char* name, int format, eTexturePool pool,
               cDirectXTexture& out) {
    out.Clear();
    sDecodedImage image;
    const eImageProbe probe = ReadPvrFile(bytes, name, image);
    if (probe == IMAGE_NOT_RECOGNISED)
        return false;
    // A damaged file skips this and still returns true with out cleared, which tells the caller
    // that the bytes were PVR.
    if (probe == IMAGE_DECODED)
        CreateTextureFromImage(out, image, format, pool);
    return true;
}
