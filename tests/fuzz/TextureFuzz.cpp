// Feeds the input to every texture decoder that works without a device: the
// DDS header reader, the stb_image formats, the JPEG decoder, the two-image
// containers, PVR (with PVRTC) and GIM. Damaged images must be refused or
// decoded into bounded buffers, never crash or allocate without limit.

#include "engine/image/AimgFormat.h"
#include "engine/image/GimFormat.h"
#include "engine/image/ImageFile.h"
#include "engine/image/JimgFormat.h"
#include "engine/image/JpegDecoder.h"
#include "engine/image/PvrFormat.h"
#include "engine/image/PvrtcDecoder.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// The JPEG decoder accepts sides up to 16384; a fuzzer-made header may
// claim that much for a few bytes, so large claims are only opened.
constexpr uint64_t kMaxDecodedTexels = 1u << 20;

void DecodeJpeg(std::span<const uint8_t> bytes, bool grey) {
    cJpegDecoder jpeg;
    jpeg.SetQuiet(true);
    if (!jpeg.Open(bytes, "fuzz.jpg"))
        return;
    if (uint64_t(jpeg.GetWidth()) * jpeg.GetHeight() > kMaxDecodedTexels)
        return;
    const uint32_t pitch = jpeg.GetWidth() * 4;
    std::vector<uint8_t> texels(size_t(pitch) * jpeg.GetHeight());
    if (grey)
        jpeg.DecodeGreyInto(texels.data(), pitch, 3);
    else
        jpeg.DecodeColour(texels.data(), pitch);
}

void DecodeStb(std::span<const uint8_t> bytes) {
    sDecodedImage image;
    if (DecodeImageFile(bytes, "fuzz.img", image) == IMAGE_DECODED) {
        // A decoded image holds at least its first row.
        if (image.height > 0 && image.texels.size() < image.pitch)
            __builtin_trap();
    }
}

void DecodePvrtc(std::span<const uint8_t> bytes) {
    // The first byte picks a small size and the bit rate; the rest is data.
    if (bytes.empty())
        return;
    const uint8_t pick = bytes[0];
    const bool twoBit = (pick & 0x80) != 0;
    const uint32_t width = 1u + (pick & 0x07) * 5;
    const uint32_t height = 1u + ((pick >> 3) & 0x0F) * 3;
    std::vector<uint8_t> bgra(size_t(width) * height * 4);
    DecompressPvrtc(bytes.subspan(1), twoBit, width, height, bgra.data(), "fuzz.pvrtc");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    sDdsLevel level;
    ReadDdsLevel(bytes, "fuzz.dds", true, level);
    ReadDdsLevel(bytes, "fuzz.dds", false, level);

    DecodeStb(bytes);
    DecodeJpeg(bytes, false);

    sJimgParts jimg;
    if (SplitJimg(bytes, "fuzz.jimg", jimg)) {
        DecodeJpeg(jimg.colour, false);
        DecodeJpeg(jimg.alpha, true);
    }
    sAimgParts aimg;
    if (SplitAimg(bytes, "fuzz.aimg", aimg)) {
        DecodeStb(aimg.colour);
        if (!aimg.alpha.empty())
            DecodeStb(aimg.alpha);
    }

    sPvrImage pvr;
    if (ReadPvrImage(bytes, "fuzz.pvr", pvr) == ePvrRead::Read) {
        sBgraImage bgra;
        PvrImageToBgra(pvr, bgra);
    }
    DecodePvrtc(bytes);

    sGimPicture gim;
    if (ReadGimPicture(bytes, "fuzz.gim", gim) == eGimRead::Read) {
        sBgraImage bgra;
        DecodeGimImage(gim, "fuzz.gim", bgra);
    }
    return 0;
}
