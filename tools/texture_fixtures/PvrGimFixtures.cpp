/*
 * Assembles PVR and GIM files as byte vectors with the little-endian helpers of FixtureImages.
 * MakePvr puts a header before given texels, and MakePatternPvr calls it with the packed pattern.
 * MakeGim nests GimBlock calls from the inside out, since each block header stores a size that
 * includes its payload; GimData forms the image and palette payloads. Nothing checks that sizes
 * and formats agree with the level bytes, so the caller must see to that.
 */
#include "tools/texture_fixtures/PvrGimFixtures.h"

#include "engine/image/PvrFormat.h"
#include "engine/image/PvrtcDecoder.h"

namespace {

// Header, one-entry level table at 48, the level at 64.
tBytes GimData(uint16_t format, uint16_t order, uint16_t width, uint16_t height, uint16_t bits,
               uint16_t rowAlign, uint16_t heightAlign, const tBytes& level) {
    tBytes b;
    for (uint16_t v : {uint16_t(48), uint16_t(0), format, order, width, height, bits, rowAlign, heightAlign})
        PutU16(b, v);
    // The padding moves on to the next field with a fixed place: the nine values end at 18, the
    // table's offset belongs at 24. Offsets count from the start of this data, not of the file.
    b.resize(24, 0);
    PutU32(b, 48);
    b.resize(40, 0);
    PutU16(b, 1);  // level type
    PutU16(b, 1);  // level count
    PutU16(b, 0);
    PutU16(b, 1);  // frame count
    PutU32(b, 64);
    b.resize(64, 0);
    b.insert(b.end(), level.begin(), level.end());
    return b;
}

// A leaf repeats its whole size in the third field, where a sibling would start; a container puts
// 16 there, where its first child starts. A 100-byte payload gives 116 and 116 for a leaf, 116 and
// 16 for a container.
tBytes GimBlock(uint16_t type, const tBytes& payload, bool leaf) {
    tBytes b;
    PutU16(b, type);
    PutU16(b, 0);
    PutU32(b, uint32_t(16 + payload.size()));
    PutU32(b, leaf ? uint32_t(16 + payload.size()) : 16u);
    PutU32(b, 16);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

}  // namespace

// headerSize is stored as passed, but only 52 adds the two extra fields, so 52 and 44 are the
// values that match the bytes written. Height is stored before width.
tBytes MakePvr(uint32_t flags, uint32_t width, uint32_t height, const tBytes& texels, uint32_t alphaMask,
               uint32_t headerSize) {
    tBytes b;
    for (uint32_t v :
         {headerSize, height, width, 0u, flags, uint32_t(texels.size()), 0u, 0u, 0u, 0u, alphaMask})
        PutU32(b, v);
    // The tag and the surface count are the 8 bytes of the longer header.
    if (headerSize == 52) {
        b.insert(b.end(), {'P', 'V', 'R', '!'});
        PutU32(b, 1);
    }
    b.insert(b.end(), texels.begin(), texels.end());
    return b;
}

tBytes UniformPvrtc(bool twoBit, uint32_t width, uint32_t height, uint32_t modulation, uint32_t colours) {
    tBytes b;
    for (uint64_t i = 0; i < GetPvrtcDataSize(twoBit, width, height) / 8; ++i) {
        PutU32(b, modulation);
        PutU32(b, colours);
    }
    return b;
}

tBytes MakePatternPvr(uint32_t type, uint32_t width, uint32_t height, uint32_t headerSize) {
    const std::vector<uint8_t> bgra = PatternBgra(width, height, true);
    tBytes texels;
    for (size_t i = 0; i < bgra.size(); i += 4) {
        const uint32_t b = bgra[i], g = bgra[i + 1], r = bgra[i + 2], a = bgra[i + 3];
        // Channels are cut to their top bits. Texel (1, 0) is R 13, G 3, B 16, A 248, which
        // becomes 0x001F in 4444, 0x0805 in 5551 and 0x0802 in 565. A type without a case is
        // written as four bytes per texel.
        switch (type) {
        case PVR_RGBA_4444:
            PutU16(texels, (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4);
            break;
        case PVR_RGBA_5551:
            PutU16(texels, (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | a >> 7);
            break;
        case PVR_RGB_565:
            PutU16(texels, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
            break;
        case PVR_RGB_888:
            texels.insert(texels.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
            break;
        default:
            texels.insert(texels.end(), {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)});
            break;
        }
    }
    return MakePvr(type, width, height, texels, type == PVR_RGB_565 || type == PVR_RGB_888 ? 0 : 0xFF,
                   headerSize);
}

tBytes MakeGim(const sGimSpec& s) {
    tBytes children = GimBlock(
        kGimBlockImage,
        GimData(s.format, s.order, s.width, s.height, s.bits, s.rowAlignment, s.heightAlignment, s.level),
        true);
    if (s.palette) {
        const uint16_t bits = s.paletteFormat == GIM_RGBA_8888 ? 32 : 16;
        const tBytes palette =
            GimBlock(kGimBlockPalette,
                     GimData(s.paletteFormat, 0, s.paletteCount, 1, bits, 16, 1, s.paletteLevel), true);
        children.insert(children.end(), palette.begin(), palette.end());
    }
    tBytes b = {'M', 'I', 'G', '.', '0', '0', '.', '1', 'P', 'S', 'P', 0, 0, 0, 0, 0};
    const tBytes root = GimBlock(2, GimBlock(kGimBlockPicture, children, false), false);
    b.insert(b.end(), root.begin(), root.end());
    return b;
}

tBytes Palette(uint32_t n) {
    tBytes b;
    for (uint32_t i = 0; i < n; ++i)
        b.insert(b.end(), {uint8_t(3 * i), uint8_t(2 * i), uint8_t(i), 255});
    return b;
}

// stride must be a multiple of 16 and rows of 8, as the divisions drop any remainder. With stride
// 32 and 16 rows, the tile at band 0, column 1 is read from byte 16 on and fills bytes 128 to 255
// of the result.
tBytes Swizzle(const tBytes& linear, uint32_t stride, uint32_t rows) {
    tBytes out;
    for (uint32_t band = 0; band < rows / 8; ++band)
        for (uint32_t column = 0; column < stride / 16; ++column)
            for (uint32_t y = 0; y < 8; ++y) {
                const size_t at = size_t(band * 8 + y) * stride + column * 16;
                out.insert(out.end(), linear.begin() + long(at), linear.begin() + long(at) + 16);
            }
    return out;
}
