/*
 * Builds one texture from a file that holds two JPEGs. SplitJimg finds the two parts, and
 * DecodeJimg opens both decoders and compares their sizes before it creates and locks the texture,
 * so a mismatched file never gets that far. Colour is then decoded into the rows and alpha laid
 * over it.
 */
#include "engine/graphics/JimgFormat.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Log.h"
#include "engine/graphics/JpegDecoder.h"
#include "engine/graphics/TextureResource.h"

bool SplitJimg(std::span<const uint8_t> bytes, const char* name, sJimgParts& out) {
    out = {};
    cBinaryReader in(bytes, name ? name : "jimg");
    uint32_t colourSize = 0;
    // Comparing with what remains needs no offset sum that could overflow. In a 108-byte file with
    // a colour size of 60, 104 bytes remain at this check and 40 at the alpha check. Bytes after
    // the alpha image are ignored.
    if (!in.ReadU32(colourSize) || colourSize == 0 || colourSize > in.Remaining())
        return in.Fail("colour image size");
    in.ReadView(out.colour, colourSize);
    uint32_t alphaSize = 0;
    if (!in.ReadU32(alphaSize) || alphaSize == 0 || alphaSize > in.Remaining()) {
        // Drops the colour view already set, so a refused file leaves both parts empty.
        out = {};
        return in.Fail("alpha image size");
    }
    in.ReadView(out.alpha, alphaSize);
    return true;
}

bool DecodeJimg(std::span<const uint8_t> bytes, const char* name, bool managed, cDirectXTexture& out) {
    out.Clear();
    if (!name)
        name = "jimg";
    sJimgParts parts;
    if (!SplitJimg(bytes, name, parts))
        return false;

    // Both decoders read from views, so bytes must stay alive until decoding ends.
    cJpegDecoder colour;
    cJpegDecoder alpha;
    if (!colour.Open(parts.colour, name) || !alpha.Open(parts.alpha, name))
        return false;
    // Grey colour images decode to equal blue, green and red, which is still
    // a colour; four components would be CMYK and mean nothing here.
    if (colour.GetComponents() != 3 && colour.GetComponents() != 1) {
        LOG_ERROR("%s: colour image has %d components", name, colour.GetComponents());
        return false;
    }
    // The alpha rows are written into the colour texture's rows: a larger
    // alpha image would write past them, a smaller one leave texels unset.
    if (alpha.GetWidth() != colour.GetWidth() || alpha.GetHeight() != colour.GetHeight()) {
        LOG_ERROR("%s: alpha image is %u x %u, colour image %u x %u", name, alpha.GetWidth(),
                  alpha.GetHeight(), colour.GetWidth(), colour.GetHeight());
        return false;
    }

    const int pool = managed ? TEXTURE_POOL_MANAGED : TEXTURE_POOL_SYSTEMMEM;
    if (!out.CreateBlank(static_cast<int>(colour.GetWidth()), static_cast<int>(colour.GetHeight()),
                         PIXEL_FORMAT_A8R8G8B8, pool))
        return false;
    uint32_t pitch = 0;
    uint32_t levelHeight = 0;
    uint8_t* texels = out.Lock(pitch, levelHeight);
    if (!texels) {
        out.Clear();
        return false;
    }
    bool decoded = false;
    // A texel takes 4 bytes, so a width of 100 needs a pitch of at least 400; 399 / 4 gives 99 and
    // is refused.
    if (levelHeight >= colour.GetHeight() && pitch / 4 >= colour.GetWidth())
        decoded = colour.DecodeColour(texels, pitch) && alpha.DecodeGreyInto(texels, pitch, 3);
    else
        LOG_ERROR("%s: texture level smaller than the image", name);
    // Reached on failure too, so the texture is unlocked before Clear.
    out.Unlock();
    if (!decoded) {
        out.Clear();
        return false;
    }
    return true;
}
