/*
 * Unpacks a file made of two length-prefixed JPEGs into one image of four bytes per texel.
 * SplitJimg finds the parts as views into the caller's bytes, ReadJimgFile opens both, compares
 * them and decodes them into the same rows, and DecodeJimg makes a texture from the resulting
 * record. The header and size checks come before the texel buffer is allocated.
 */
#include "engine/image/JimgFormat.h"

#include "core/BinaryReader.h"
#include "core/Log.h"
#include "engine/image/JpegDecoder.h"
#include "engine/image/TextureFile.h"

bool SplitJimg(std::span<const uint8_t> bytes, const char* name, sJimgParts& out) {
    out = {};
    cBinaryReader in(bytes, name ? name : "jimg");
    uint32_t colourSize = 0;
    // The size word is already consumed when Remaining is compared. In a 20-byte file a colour
    // size of 16 passes here, but then no alpha size can follow and the next check refuses the
    // file.
    if (!in.ReadU32(colourSize) || colourSize == 0 || colourSize > in.Remaining())
        return in.Fail("colour image size");
    in.ReadView(out.colour, colourSize);
    uint32_t alphaSize = 0;
    if (!in.ReadU32(alphaSize) || alphaSize == 0 || alphaSize > in.Remaining()) {
        out = {};
        return in.Fail("alpha image size");
    }
    in.ReadView(out.alpha, alphaSize);
    return true;
}

eImageProbe ReadJimgFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    if (!name)
        name = "jimg";
    sJimgParts parts;
    if (!SplitJimg(bytes, name, parts))
        return IMAGE_DAMAGED;

    cJpegDecoder colour;
    cJpegDecoder alpha;
    if (!colour.Open(parts.colour, name) || !alpha.Open(parts.alpha, name))
        return IMAGE_DAMAGED;
    // Grey colour images decode to equal blue, green and red, which is still
    // a colour; four components would be CMYK and mean nothing here.
    if (colour.GetComponents() != 3 && colour.GetComponents() != 1) {
        LOG_ERROR("%s: colour image has %d components", name, colour.GetComponents());
        return IMAGE_DAMAGED;
    }
    // The alpha rows are written into the colour image's rows: a larger
    // alpha image would write past them, a smaller one leave texels unset.
    if (alpha.GetWidth() != colour.GetWidth() || alpha.GetHeight() != colour.GetHeight()) {
        LOG_ERROR("%s: alpha image is %u x %u, colour image %u x %u", name, alpha.GetWidth(),
                  alpha.GetHeight(), colour.GetWidth(), colour.GetHeight());
        return IMAGE_DAMAGED;
    }
    uint64_t levelBytes = 0;
    if (!CheckTextureSize(PIXEL_FORMAT_A8R8G8B8, colour.GetWidth(), colour.GetHeight(), levelBytes, name))
        return IMAGE_DAMAGED;
    out.width = colour.GetWidth();
    out.height = colour.GetHeight();
    out.format = PIXEL_FORMAT_A8R8G8B8;
    out.ownFormat = PIXEL_FORMAT_A8R8G8B8;
    out.fileFormat = IMAGE_FILE_JIMG;
    out.pitch = out.width * 4;
    out.texels.assign(size_t(levelBytes), 0);
    // Colour must go first: it writes whole texels with alpha 255, and the grey pass then replaces
    // only byte 3. In the other order the alpha would be overwritten. Image data damaged after a
    // good header still returns true, so such a file counts as decoded, with zeros in the missing
    // rows.
    if (!colour.DecodeColour(out.texels.data(), out.pitch) ||
        !alpha.DecodeGreyInto(out.texels.data(), out.pitch, 3)) {
        out = sDecodedImage();
        return IMAGE_DAMAGED;
    }
    return IMAGE_DECODED;
}

bool DecodeJimg(std::span<const uint8_t> bytes, const char* name, bool managed, cDirectXTexture& out) {
    out.Clear();
    sDecodedImage image;
    if (ReadJimgFile(bytes, name, image) != IMAGE_DECODED)
        return false;
    return CreateTextureFromImage(out, image, PIXEL_FORMAT_A8R8G8B8,
                                  managed ? eTexturePool::Managed : eTexturePool::SystemMemory);
}
