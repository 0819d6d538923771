// texture_fixtures <folder>: writes one file per fixture into the folder.

#include "tools/texture_fixtures/FixtureImages.h"
#include "tools/texture_fixtures/PvrGimFixtures.h"

#include "engine/image/PvrFormat.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// In the order MakeDds stores them: R, G, B, A. In a little-endian word the first byte of
// PatternBgra, blue, is the lowest, so its texels fit these masks without swapping.
const uint32_t kArgbMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// Filler for compressed levels: 11, 48, 85, 122 and so on, modulo 256. Any bytes form decodable
// DXT blocks, so no encoder is needed.
std::vector<uint8_t> Blocks(size_t bytes) {
    std::vector<uint8_t> out(bytes);
    for (size_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(i * 37 + 11);
    return out;
}

// Partly covered blocks count whole: 7 x 5 at 8 bytes a block is 2 * 2 * 8 = 32.
size_t DxtBytes(uint32_t width, uint32_t height, uint32_t blockBytes) {
    return size_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
}

std::string Text(const tBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// PVRTC colour word: A opaque red, B opaque blue. The modulation mixes
// them: 5/8 of B in every texel at 4 bpp, red and blue texels in turn at 2 bpp.
constexpr uint32_t kRedBlue = (0x801Fu << 16) | 0xFC00u;
// Each bit pair is binary 10. At 4 bpp a pair is one texel with modulation value 2; at 2 bpp, with
// the mode bit (bit 0 of the colour word) clear, each bit is a texel of its own, so 0 and 1
// alternate.
constexpr uint32_t kMixed = 0xAAAAAAAAu;

// 20 x 10 texels of palette indexes (x + 3y) % 40, rows of 32 bytes (the
// 16-byte row alignment), 16 rows (whole 8-row tiles).
constexpr uint32_t kIndexStride = 32;
constexpr uint32_t kIndexRows = 16;

// Bytes outside the 20 x 10 texels stay 0 as padding. Texel (19, 9) is (19 + 27) % 40 = 6; the
// modulus keeps the indexes inside the 40-entry palette of Paletted8.
tBytes IndexRamp() {
    tBytes linear(kIndexStride * kIndexRows, 0);
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 20; ++x)
            linear[y * kIndexStride + x] = uint8_t((x + 3 * y) % 40);
    return linear;
}

// Both variants hold the same picture, so order and the layout of level must change together. The
// spec's default alignments, 16 bytes and 8 rows, turn 20 x 10 into the 32 x 16 that IndexRamp
// fills.
sGimSpec Paletted8(bool swizzled) {
    sGimSpec s;
    s.format = GIM_INDEX_8;
    s.bits = 8;
    s.width = 20;
    s.height = 10;
    s.order = swizzled ? 1 : 0;
    s.level = swizzled ? Swizzle(IndexRamp(), kIndexStride, kIndexRows) : IndexRamp();
    s.palette = true;
    s.paletteCount = 40;
    s.paletteLevel = Palette(40);
    return s;
}

// 6 x 4, two texels a byte (low nibble first): index (x + y) % 16.
sGimSpec Paletted4() {
    sGimSpec s;
    s.format = GIM_INDEX_4;
    s.bits = 4;
    s.width = 6;
    s.height = 4;
    // Six texels take 3 bytes, padded to a 16-byte row of 32 texels, and 4 rows are padded to 8,
    // so the level is 128 bytes. The byte for x = 2, y = 1 is 3 | 4 << 4 = 0x43.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 32; x += 2)
            s.level.push_back(y < 4 ? uint8_t((x + y) % 16 | ((x + 1 + y) % 16) << 4) : 0);
    s.palette = true;
    s.paletteCount = 16;
    s.paletteLevel = Palette(16);
    return s;
}

// The pattern as RGBA 8888, rows already 16-byte aligned.
sGimSpec LinearPattern() {
    // 12 texels are 48 bytes, three times 16, and 8 rows meet the height alignment, so no padding
    // is added.
    sGimSpec s;
    s.width = 12;
    s.height = 8;
    const std::vector<uint8_t> bgra = PatternBgra(12, 8, true);
    for (size_t i = 0; i < bgra.size(); i += 4)
        s.level.insert(s.level.end(), {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]});
    return s;
}

// 5 x 5 DXT1 (GIM block order: index word, then the two colours): the
// last row and column of blocks clipped.
sGimSpec OddDxt1() {
    sGimSpec s;
    s.format = GIM_DXT1;
    s.bits = 4;
    s.width = 5;
    s.height = 5;
    // 2 x 2 blocks, 32 bytes: two 8-byte blocks already fill a 16-byte aligned row.
    s.level = Blocks(DxtBytes(5, 5, 8));
    return s;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "texture_fixtures: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered bytes.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "texture_fixtures: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texture_fixtures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    // The error is not examined: if the folder cannot be made, the writes below fail and report
    // it.
    std::filesystem::create_directories(folder, error);
    struct sFixture {
        const char* name;
        std::string bytes;
    };
    const sFixture fixtures[] = {
        {"pattern.png", MakePng(13, 7, true)},
        {"pattern.bmp", MakeBmp(9, 5)},
        {"pattern_down.bmp", MakeBmpTopDown(4, 4)},
        {"empty_idat.png", MakePngWithEmptyIdat(5, 3, true)},
        {"pattern_up.tga", MakeTga(6, 4, true, false)},
        {"pattern_down.tga", MakeTga(6, 4, true, true)},
        {"pattern.jpg", MakeJpeg(16, 8, 3)},
        {"pattern.jimg", MakeJimg(16, 8)},
        {"pattern.aimg", MakeAimg(12, 6)},
        {"pattern_argb.dds", MakeDds(5, 3, nullptr, kArgbMasks, 32, PatternBgra(5, 3, true))},
        {"odd_dxt1.dds", MakeDds(7, 5, "DXT1", nullptr, 0, Blocks(DxtBytes(7, 5, 8)))},
        {"odd_dxt3.dds", MakeDds(6, 3, "DXT3", nullptr, 0, Blocks(DxtBytes(6, 3, 16)))},
        {"odd_dxt5.dds", MakeDds(9, 9, "DXT5", nullptr, 0, Blocks(DxtBytes(9, 9, 16)))},
        {"tiny_dxt1.dds", MakeDds(2, 2, "DXT1", nullptr, 0, Blocks(8))},
        {"pattern_rgba4444.pvr", Text(MakePatternPvr(PVR_RGBA_4444, 5, 3))},
        {"pattern_rgba5551.pvr", Text(MakePatternPvr(PVR_RGBA_5551, 5, 3))},
        {"pattern_rgba8888.pvr", Text(MakePatternPvr(PVR_RGBA_8888, 5, 3))},
        {"pattern_rgb565.pvr", Text(MakePatternPvr(PVR_RGB_565, 5, 3))},
        {"pattern_rgb888.pvr", Text(MakePatternPvr(PVR_RGB_888, 5, 3))},
        {"pattern_short_header.pvr", Text(MakePatternPvr(PVR_RGBA_8888, 5, 3, 44))},
        {"red_blue_pvrtc2.pvr",
         Text(MakePvr(PVR_PVRTC_2, 16, 8, UniformPvrtc(true, 16, 8, kMixed, kRedBlue), 0xFF))},
        {"red_blue_pvrtc4.pvr",
         Text(MakePvr(PVR_PVRTC_4, 16, 8, UniformPvrtc(false, 16, 8, kMixed, kRedBlue), 0xFF))},
        {"pattern_linear.gim", Text(MakeGim(LinearPattern()))},
        {"ramp_index8.gim", Text(MakeGim(Paletted8(false)))},
        {"ramp_index8_swizzled.gim", Text(MakeGim(Paletted8(true)))},
        {"ramp_index4.gim", Text(MakeGim(Paletted4()))},
        {"odd_dxt1.gim", Text(MakeGim(OddDxt1()))},
    };
    // A failed file does not stop the rest. The exit code is 1 if at least one failed, and 2 is
    // kept for wrong usage.
    int failures = 0;
    for (const sFixture& fixture : fixtures)
        failures += WriteFile(folder + "/" + fixture.name, fixture.bytes) ? 0 : 1;
    return failures == 0 ? 0 : 1;
}
