/*
 * Writes decoded 4:2:0 pictures into a frame target as RGB, alpha, raw planes or YUY2 pairs.
 * ConvertFrame picks a converter from the target's kind, its format and whether the movie shader
 * is in use; the converter checks the texel format, then the planes and the size, and locks the
 * target before it touches a row. A picture that fails a check leaves the texels as they were. The
 * lock stays in place for the target's owner to release, so several passes can share it.
 */
#include "engine/video/FrameConvert.h"

#include "engine/video/ColourTables.h"
#include "engine/video/FrameTarget.h"
#include "platform/gpu/TextureFormats.h"

#include <cstring>

namespace {

// Locks the target when a picture of that size fits it and its texels have
// the size the converter writes; null bits otherwise.
sFrameLockedRect LockFor(int width, int height, cFrameTarget& target, uint32_t bytesPerPixel) {
    sFrameLockedRect rect;
    if (width <= 0 || height <= 0)
        return rect;
    if (target.GetImageWidth() < width || target.GetImageHeight() < height)
        return rect;
    // The height is asked again because a texture, once locked, may report fewer rows than before.
    // The row size is computed in 64 bits so that a large width cannot wrap and pass the test.
    if (!target.GetLockedRect(rect) || target.GetImageHeight() < height ||
        rect.pitch < static_cast<uint64_t>(width) * bytesPerPixel)
        return {};
    return rect;
}

sFrameLockedRect Prepare(const sYuvPicture& picture, cFrameTarget& target, uint32_t bytesPerPixel) {
    if (!picture.planes[0] || !picture.planes[1] || !picture.planes[2])
        return {};
    return LockFor(picture.width, picture.height, target, bytesPerPixel);
}

// Calls pixel(out, y, u, v) for every pixel of a four-byte target, rows and
// columns sharing their chroma samples in pairs; nothing when the target has
// other texels or the picture does not fit it.
template <class Pixel>
void ForEachPixel(const sYuvPicture& picture, cFrameTarget& target, Pixel pixel) {
    // Tested before Prepare, so a target with other texels is not even locked.
    if (GetBytesPerTexel(target.GetFormat()) != 4)
        return;
    const sFrameLockedRect rect = Prepare(picture, target, 4);
    if (!rect.bits)
        return;
    for (int row = 0; row < picture.height; ++row) {
        const uint8_t* y = picture.planes[0] + static_cast<ptrdiff_t>(row) * picture.strides[0];
        // One chroma row serves two luma rows: rows 4 and 5 both read chroma row 2. The cast to
        // ptrdiff_t does the product in the pointer's width, which keeps large offsets from
        // overflowing an int.
        const uint8_t* u = picture.planes[1] + static_cast<ptrdiff_t>(row >> 1) * picture.strides[1];
        const uint8_t* v = picture.planes[2] + static_cast<ptrdiff_t>(row >> 1) * picture.strides[2];
        uint32_t* out = reinterpret_cast<uint32_t*>(rect.bits + static_cast<size_t>(row) * rect.pitch);
        for (int x = 0; x < picture.width; ++x)
            pixel(out[x], y[x], u[x >> 1], v[x >> 1]);
    }
}

// The chroma terms of one sample, shared by the pixels of its pair.
struct sChromaTerms {
    int red, green, blue;
};

// Green is kept as the amount to subtract, the sum of its U and V parts.
sChromaTerms Chroma(const sConversionTables& t, uint8_t u, uint8_t v) {
    return {t.redV[v], t.greenU[u] + t.greenV[v], t.blueU[u]};
}

// With Y 81, U 90 and V 240 the luma term is 75 and the chroma terms are 178, 76 and -77; the
// results 253, -1 and -2 clamp to 0xFD0000.
uint32_t Rgb(const sConversionTables& t, uint8_t y, const sChromaTerms& c) {
    int l = t.luma[y];
    return static_cast<uint32_t>(t.Clamp(l + c.red)) << 16 |
           static_cast<uint32_t>(t.Clamp(l - c.green)) << 8 | t.Clamp(l + c.blue);
}

template <bool kKeepAlpha>
uint32_t WithAlpha(uint32_t old, uint32_t rgb) {
    if constexpr (kKeepAlpha)
        return (old & 0xFF000000u) | rgb;
    else
        return 0xFF000000u | rgb;
}

// Red, green and blue into a four-byte target under an opaque alpha byte, or
// under the target's own (read back only then). The chroma terms are looked up once
// per pair of columns: the hot loop of movie playback.
template <bool kKeepAlpha>
void CopyRgb(const sYuvPicture& picture, cFrameTarget& target) {
    if (GetBytesPerTexel(target.GetFormat()) != 4)
        return;
    const sFrameLockedRect rect = Prepare(picture, target, 4);
    if (!rect.bits)
        return;
    const sConversionTables& t = GetConversionTables();
    // Whole pairs only: a width of 5 gives 2 pairs for columns 0 to 3, and the tail after the loop
    // takes column 4 with chroma sample 2.
    const int pairs = picture.width / 2;
    for (int row = 0; row < picture.height; ++row) {
        const uint8_t* y = picture.planes[0] + static_cast<ptrdiff_t>(row) * picture.strides[0];
        const uint8_t* u = picture.planes[1] + static_cast<ptrdiff_t>(row >> 1) * picture.strides[1];
        const uint8_t* v = picture.planes[2] + static_cast<ptrdiff_t>(row >> 1) * picture.strides[2];
        uint32_t* out = reinterpret_cast<uint32_t*>(rect.bits + static_cast<size_t>(row) * rect.pitch);
        for (int pair = 0; pair < pairs; ++pair) {
            const sChromaTerms c = Chroma(t, u[pair], v[pair]);
            const int x = pair * 2;
            const uint32_t first = Rgb(t, y[x], c);
            const uint32_t second = Rgb(t, y[x + 1], c);
            out[x] = WithAlpha<kKeepAlpha>(out[x], first);
            out[x + 1] = WithAlpha<kKeepAlpha>(out[x + 1], second);
        }
        if (picture.width % 2 != 0) {
            const int x = picture.width - 1;
            out[x] = WithAlpha<kKeepAlpha>(out[x], Rgb(t, y[x], Chroma(t, u[pairs], v[pairs])));
        }
    }
}

}  // namespace

void CopyFrameRgb(const sYuvPicture& picture, cFrameTarget& target) {
    CopyRgb<true>(picture, target);
}

void CopyFrameRgbOpaque(const sYuvPicture& picture, cFrameTarget& target) {
    CopyRgb<false>(picture, target);
}

// Replaces the top byte and keeps the colour, so the luma of a second picture can become the alpha
// of a frame already written; chroma is ignored.
void CopyFrameAlpha(const sYuvPicture& picture, cFrameTarget& target) {
    const sConversionTables& t = GetConversionTables();
    ForEachPixel(picture, target, [&t](uint32_t& out, uint8_t y, uint8_t, uint8_t) {
        out = (out & 0x00FFFFFFu) | static_cast<uint32_t>(t.alpha[y]) << 24;
    });
}

// The top byte survives, so an alpha pass may run before or after this one.
void CopyFramePlanes(const sYuvPicture& picture, cFrameTarget& target) {
    ForEachPixel(picture, target, [](uint32_t& out, uint8_t y, uint8_t u, uint8_t v) {
        out = (out & 0xFF000000u) | static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(u) << 8 | v;
    });
}

void CopyFramePlanesOpaque(const sYuvPicture& picture, cFrameTarget& target) {
    ForEachPixel(picture, target, [](uint32_t& out, uint8_t y, uint8_t u, uint8_t v) {
        out = 0xFF000000u | static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(u) << 8 | v;
    });
}

void CopyFrameRounded(const sYuvPicture& picture, cFrameTarget& target) {
    ForEachPixel(picture, target, [](uint32_t& out, uint8_t y, uint8_t u, uint8_t v) {
        // No table is used here; YuvToBgra gets the bytes of the pixel itself as its output.
        YuvToBgra(y, u, v, reinterpret_cast<uint8_t*>(&out));
    });
}

void CopyFrameYuy2(const sYuvPicture& picture, cFrameTarget& target) {
    if (target.GetFormat() != PIXEL_FORMAT_YUY2)
        return;
    // An odd width still takes a whole pair.
    int pairs = (picture.width + 1) / 2;
    sFrameLockedRect rect = Prepare(picture, target, 2);
    // Prepare asked for width * 2 bytes, too few for an odd width: 5 columns need 3 pairs, which
    // is 12 bytes and not 10.
    if (!rect.bits || rect.pitch < static_cast<uint32_t>(pairs) * 4)
        return;
    for (int row = 0; row < picture.height; ++row) {
        const uint8_t* y = picture.planes[0] + static_cast<ptrdiff_t>(row) * picture.strides[0];
        const uint8_t* u = picture.planes[1] + static_cast<ptrdiff_t>(row >> 1) * picture.strides[1];
        const uint8_t* v = picture.planes[2] + static_cast<ptrdiff_t>(row >> 1) * picture.strides[2];
        uint8_t* out = rect.bits + static_cast<size_t>(row) * rect.pitch;
        for (int pair = 0; pair < pairs; ++pair) {
            int x = pair * 2;
            out[pair * 4 + 0] = y[x];
            out[pair * 4 + 1] = u[pair];
            // The last column of an odd width has no right neighbour, so its luma fills both
            // halves of the pair.
            out[pair * 4 + 2] = x + 1 < picture.width ? y[x + 1] : y[x];
            out[pair * 4 + 3] = v[pair];
        }
    }
}

bool CopyConvertedFrame(const uint8_t* texels, int width, int height, cFrameTarget& target) {
    if (!texels || GetBytesPerTexel(target.GetFormat()) != 4)
        return false;
    const sFrameLockedRect rect = LockFor(width, height, target, 4);
    if (!rect.bits)
        return false;
    // The source rows are packed while the target's pitch may be larger, so rows are copied one by
    // one: 640 texels take 2560 bytes, whatever the pitch.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
        std::memcpy(rect.bits + static_cast<size_t>(row) * rect.pitch, texels + row * rowBytes, rowBytes);
    return true;
}

void ConvertFrame(const sYuvPicture& picture, cFrameTarget& target) {
    switch (target.GetKind()) {
    case eFrameTargetKind::Colour:
        // The shader does the conversion when it is in use, so it must get raw planes here;
        // without it the texels must already be RGB.
        if (UseMovieShader())
            CopyFramePlanes(picture, target);
        else
            CopyFrameRgb(picture, target);
        break;
    case eFrameTargetKind::Alpha:
        CopyFrameAlpha(picture, target);
        break;
    case eFrameTargetKind::Opaque:
        // YUY2 comes first, since the other two converters of this kind write four-byte texels.
        if (target.GetFormat() == PIXEL_FORMAT_YUY2)
            CopyFrameYuy2(picture, target);
        else if (UseMovieShader())
            CopyFramePlanesOpaque(picture, target);
        else
            CopyFrameRgbOpaque(picture, target);
        break;
    case eFrameTargetKind::OpaqueRounded:
        // Finished colour, whether or not a movie shader is in use.
        CopyFrameRounded(picture, target);
        break;
    }
}
