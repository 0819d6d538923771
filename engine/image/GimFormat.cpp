/*
 * Turns a GIM file into a padded BGRA level or a device texture. ReadGimPicture walks the block
 * tree, copies the first image and palette out of the file and has ParseImage check their headers
 * and set the image's row stride. DecodeGimImage relies on those checks and reads the copies
 * without bounds tests of its own, apart from palette indices, so it must only get a picture that
 * was read successfully. ReadGimFile chains reading, decoding and PadGimLevel, and DecodeGim puts
 * its result on the device.
 */
#include "engine/image/GimFormat.h"

#include "core/BinaryReader.h"
#include "core/Log.h"
#include "engine/image/TextureFile.h"
#include "platform/gpu/DxtBlocks.h"
#include "platform/gpu/TexelBits.h"
#include "platform/gpu/TextureFormats.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr uint8_t kSignature[12] = {'M', 'I', 'G', '.', '0', '0', '.', '1', 'P', 'S', 'P', 0};
// The root block's offset of 16 plus its 16-byte header: a shorter file cannot hold a root.
constexpr size_t kMinimumFileSize = 32;
constexpr size_t kRootOffset = 16;
constexpr uint32_t kBlockHeaderSize = 16;
constexpr uint32_t kSwizzleTileWidth = 16;
constexpr uint32_t kSwizzleTileHeight = 8;
// Only the low byte of an index is used, so entries past 256 could not be reached.
constexpr uint32_t kMaxPaletteEntries = 256;

// A block header as stored. start is a position in the file, while childOffset and dataOffset
// count from start.
struct sBlock {
    size_t start = 0;
    uint16_t type = 0;
    uint16_t reserved = 0;
    uint32_t size = 0;
    uint32_t childOffset = 0;
    uint32_t dataOffset = 0;
};

// Reads the block header at start; the block must lie inside [start, end).
bool ReadBlock(cBinaryReader& in, size_t start, size_t end, sBlock& block) {
    block.start = start;
    if (!in.Seek(start) || !in.ReadU16(block.type) || !in.ReadU16(block.reserved) ||
        !in.ReadU32(block.size) || !in.ReadU32(block.childOffset) || !in.ReadU32(block.dataOffset))
        return in.Fail("GIM block header");
    // The minimum size of 16 also makes the sibling walks advance on every step, so a zero size
    // cannot loop for ever. Callers pass a start no greater than end, which keeps end - start from
    // wrapping.
    if (block.size < kBlockHeaderSize || block.size > end - start || block.childOffset < kBlockHeaderSize ||
        block.childOffset > block.size || block.dataOffset > block.size)
        return in.Fail("GIM block size");
    return true;
}

// The multiple must not be 0, so callers raise stored alignments to at least 1. RoundUp(40, 128)
// is 167 / 128 * 128 = 128.
uint32_t RoundUp(uint32_t value, uint32_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// Bits per texel each direct or indexed format stores; 0 for the blocks.
uint32_t FormatBits(uint16_t format) {
    switch (format) {
    case GIM_RGBA_5650:
    case GIM_RGBA_5551:
    case GIM_RGBA_4444:
    case GIM_INDEX_16:
        return 16;
    case GIM_RGBA_8888:
    case GIM_INDEX_32:
        return 32;
    case GIM_INDEX_4:
        return 4;
    case GIM_INDEX_8:
        return 8;
    default:
        return 0;
    }
}

uint32_t DxtBlockBytes(uint16_t format) {
    return format == GIM_DXT1 ? 8 : 16;
}

// Bytes level 0 of frame 0 must hold for the decoder; sets rowStride.
uint64_t LevelBytes(sGimImage& image) {
    if (image.format >= GIM_DXT1) {
        // Blocks are counted with partial ones included: a DXT5 image 10 texels wide has 3 blocks
        // across, a stride of 48 bytes.
        image.rowStride = ((image.width + 3u) / 4) * DxtBlockBytes(image.format);
        return uint64_t(image.rowStride) * ((image.height + 3u) / 4);
    }
    // Rounding is done in bits so that 4-bit rows come out as whole bytes. Ten 4-bit texels with a
    // row alignment of 16 bytes are 40 bits, rounded up to 128, a stride of 16 bytes.
    const uint32_t alignBits = 8u * std::max<uint32_t>(1, image.rowAlignment);
    image.rowStride = RoundUp(uint32_t(image.bitsPerTexel) * image.width, alignBits) / 8;
    if (image.order == 0)
        return uint64_t(image.rowStride) * image.height;
    // Swizzled data is stored in whole tiles, so both sides grow to tile multiples: 20 rows with a
    // height alignment of 1 count as 24. Unswizzle repeats this row count and depends on the
    // stride being a multiple of 16, so the two must change together.
    const uint32_t rows =
        RoundUp(RoundUp(image.height, std::max<uint32_t>(1, image.heightAlignment)), kSwizzleTileHeight);
    image.rowStride = RoundUp(image.rowStride, kSwizzleTileWidth);
    return uint64_t(image.rowStride) * rows;
}

// Parses the header and level table of copied image or palette data.
bool ParseImage(sGimImage& image, const char* name, bool palette) {
    // The reader runs over the copied data, so every offset here counts from the start of that
    // data and not from the file.
    cBinaryReader in(image.data, name);
    uint16_t headerSize = 0, reference = 0;
    uint32_t tableOffset = 0;
    uint16_t levelType = 0;
    // The reads run left to right and stop at the first failure, so their order is the field
    // layout. The seeks skip fields that are not used.
    if (image.data.size() < kGimImageHeaderSize || !in.ReadU16(headerSize) || !in.ReadU16(reference) ||
        !in.ReadU16(image.format) || !in.ReadU16(image.order) || !in.ReadU16(image.width) ||
        !in.ReadU16(image.height) || !in.ReadU16(image.bitsPerTexel) || !in.ReadU16(image.rowAlignment) ||
        !in.ReadU16(image.heightAlignment) || !in.Seek(24) || !in.ReadU32(tableOffset) || !in.Seek(40) ||
        !in.ReadU16(levelType) || !in.ReadU16(image.levelCount) || !in.Seek(46) ||
        !in.ReadU16(image.frameCount))
        return in.Fail(palette ? "GIM palette header" : "GIM image header");
    // Formats are compared by number: a palette may use only the direct colours 0 to 3, an image
    // anything up to DXT5.
    const uint16_t lastFormat = palette ? GIM_RGBA_8888 : GIM_DXT5;
    if (image.format > lastFormat)
        return in.Fail(palette ? "GIM palette format" : "GIM pixel format");
    // A palette's width is its entry count. It is not held to the texture limit, since entries
    // past 256 are ignored later.
    if (image.width == 0 || image.height == 0 || (!palette && image.width > kMaxTextureSide) ||
        (!palette && image.height > kMaxTextureSide))
        return in.Fail(palette ? "GIM palette size" : "GIM image size");
    if (image.format < GIM_DXT1 && image.bitsPerTexel != FormatBits(image.format))
        return in.Fail("GIM bits per texel");
    // At least one entry must exist because levels[0] is read below. The table offset is tested
    // before it is subtracted, so the difference cannot wrap: with 200 bytes of data and a table
    // at 48, at most 152 / 4 = 38 entries fit.
    const uint64_t entries = uint64_t(image.levelCount) * image.frameCount;
    if (entries == 0 || tableOffset > image.data.size() || entries > (image.data.size() - tableOffset) / 4)
        return in.Fail("GIM level table");
    in.Seek(tableOffset);
    image.levels.resize(size_t(entries));
    for (uint32_t& level : image.levels)
        if (!in.ReadU32(level) || level >= image.data.size())
            return in.Fail("GIM level offset");
    // Only the first level of the first frame is measured, as nothing else is decoded; other table
    // entries just have to start inside the data. A palette of 256 entries in 32-bit colour needs
    // 1024 bytes.
    uint64_t needed = 0;
    if (palette) {
        const uint32_t count = std::min<uint32_t>(image.width, kMaxPaletteEntries);
        needed = uint64_t(count) * FormatBits(image.format) / 8;
    } else {
        needed = LevelBytes(image);
    }
    // The loop above proved levels[0] smaller than the data size, so this subtraction cannot wrap.
    if (needed > image.data.size() - image.levels[0] || needed > kMaxTextureBytes)
        return in.Fail(palette ? "GIM palette data size" : "GIM level size");
    return true;
}

bool CopyData(const std::vector<uint8_t>& file, const sBlock& block, sGimImage& image, cBinaryReader& in) {
    // For a leaf the child offset marks the end of its data. ReadBlock has already kept that end
    // inside the block, so with this test the copied range lies inside the file. Equal offsets
    // give an empty copy, which ParseImage then refuses as too short for a header.
    if (block.dataOffset > block.childOffset)
        return in.Fail("GIM data offset");
    const size_t begin = block.start + block.dataOffset;
    const size_t end = block.start + block.childOffset;
    image.data.assign(file.begin() + std::ptrdiff_t(begin), file.begin() + std::ptrdiff_t(end));
    return true;
}

// One direct-colour texel (formats 0 to 3) as B, G, R, A.
void DirectToBgra(uint16_t format, const uint8_t* in, uint8_t* out) {
    const uint32_t v = ReadLe16(in);
    switch (format) {
    case GIM_RGBA_5650:
        out[2] = WidenBits(v & 31, 5);
        out[1] = WidenBits((v >> 5) & 63, 6);
        out[0] = WidenBits((v >> 11) & 31, 5);
        out[3] = 255;
        break;
    case GIM_RGBA_5551:
        out[2] = WidenBits(v & 31, 5);
        out[1] = WidenBits((v >> 5) & 31, 5);
        out[0] = WidenBits((v >> 10) & 31, 5);
        out[3] = (v & 0x8000) ? 255 : 0;
        break;
    case GIM_RGBA_4444:
        // Multiplying by 17 spreads 4 bits over the full byte range, 15 becoming 255. The value
        // 0x8F0A gives red 170, green 0, blue 255 and alpha 136.
        out[2] = uint8_t((v & 15) * 17);
        out[1] = uint8_t(((v >> 4) & 15) * 17);
        out[0] = uint8_t(((v >> 8) & 15) * 17);
        out[3] = uint8_t(((v >> 12) & 15) * 17);
        break;
    default:
        out[2] = in[0];
        out[1] = in[1];
        out[0] = in[2];
        out[3] = in[3];
        break;
    }
}

// The GIM block layouts put the colour block first and its two colours
// after the index word; the shared decoders take the usual order.
void ToStandardBlock(uint16_t format, const uint8_t* in, uint8_t* out) {
    // DXT1 has no alpha half, so its colour block starts at 0 and only 8 bytes of out are written.
    uint8_t* colour = format == GIM_DXT1 ? out : out + 8;
    std::memcpy(colour, in + 4, 4);
    std::memcpy(colour + 4, in, 4);
    if (format == GIM_DXT3) {
        std::memcpy(out, in + 8, 8);
    } else if (format == GIM_DXT5) {
        // The stored DXT5 alpha half has its 6 index bytes first and its two end values last; the
        // usual order is the reverse.
        out[0] = in[14];
        out[1] = in[15];
        std::memcpy(out + 2, in + 8, 6);
    }
}

void DecodeBlocks(const sGimImage& image, const uint8_t* level, sBgraImage& out) {
    const int shared = image.format == GIM_DXT1   ? PIXEL_FORMAT_DXT1
                       : image.format == GIM_DXT3 ? PIXEL_FORMAT_DXT3
                                                  : PIXEL_FORMAT_DXT5;
    const uint32_t blockBytes = DxtBlockBytes(image.format);
    uint8_t block[16];
    uint8_t texels[kBlockTexelBytes];
    for (uint32_t by = 0; by * 4 < image.height; ++by) {
        for (uint32_t bx = 0; bx * 4 < image.width; ++bx) {
            ToStandardBlock(image.format, level + size_t(by) * image.rowStride + size_t(bx) * blockBytes,
                            block);
            DecodeDxtBlock(shared, block, texels);
            // Blocks at the right and bottom edges can reach past the image, so only the part
            // inside is copied. With a width of 10, block 2 starts at column 8 and gives 2 texels
            // per row.
            const uint32_t w = std::min<uint32_t>(4, image.width - bx * 4);
            const uint32_t h = std::min<uint32_t>(4, image.height - by * 4);
            for (uint32_t y = 0; y < h; ++y)
                std::memcpy(out.Texel(bx * 4, by * 4 + y), texels + y * 16, size_t(w) * 4);
        }
    }
}

// Swizzled rows into plain rows of rowStride bytes.
std::vector<uint8_t> Unswizzle(const sGimImage& image, const uint8_t* level) {
    const uint32_t tilesAcross = image.rowStride / kSwizzleTileWidth;
    const uint32_t rows =
        RoundUp(RoundUp(image.height, std::max<uint32_t>(1, image.heightAlignment)), kSwizzleTileHeight);
    std::vector<uint8_t> plain(size_t(image.rowStride) * rows);
    // The source is read straight through while the target jumps. With a stride of 32 bytes, the
    // second tile starts at source byte 128 and its first row lands at byte 16 of plain row 0.
    const uint8_t* tile = level;
    for (uint32_t band = 0; band < rows / kSwizzleTileHeight; ++band) {
        for (uint32_t column = 0; column < tilesAcross; ++column) {
            for (uint32_t y = 0; y < kSwizzleTileHeight; ++y, tile += kSwizzleTileWidth) {
                const size_t row = size_t(band) * kSwizzleTileHeight + y;
                std::memcpy(plain.data() + row * image.rowStride + size_t(column) * kSwizzleTileWidth, tile,
                            kSwizzleTileWidth);
            }
        }
    }
    return plain;
}

}  // namespace

eGimRead ReadGimPicture(std::span<const uint8_t> bytes, const char* name, sGimPicture& picture) {
    picture = sGimPicture();
    if (bytes.size() < kMinimumFileSize || std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0)
        return eGimRead::NotGim;
    const std::vector<uint8_t> file(bytes.begin(), bytes.end());
    cBinaryReader in(file, name);

    sBlock root;
    if (!ReadBlock(in, kRootOffset, file.size(), root))
        return eGimRead::Refused;
    const size_t rootEnd = root.start + root.size;
    sBlock pictureBlock;
    bool found = false;
    // Stops at the first picture and leaves it in pictureBlock. Fewer than 16 bytes left at the
    // end cannot hold a header and are ignored.
    for (size_t at = root.start + root.childOffset; !found && at + kBlockHeaderSize <= rootEnd;
         at += pictureBlock.size) {
        if (!ReadBlock(in, at, rootEnd, pictureBlock))
            return eGimRead::Refused;
        found = pictureBlock.type == kGimBlockPicture;
    }
    if (!found) {
        in.Fail("GIM picture");
        return eGimRead::Refused;
    }

    bool haveImage = false;
    const size_t pictureEnd = pictureBlock.start + pictureBlock.size;
    sBlock child;
    // This walk goes on to the last child even when both blocks have been found, so a bad header
    // in a later child still refuses the file.
    for (size_t at = pictureBlock.start + pictureBlock.childOffset; at + kBlockHeaderSize <= pictureEnd;
         at += child.size) {
        if (!ReadBlock(in, at, pictureEnd, child))
            return eGimRead::Refused;
        // The loop step still moves past the skipped block by its size.
        if (child.reserved != 0)
            continue;
        if (child.type == kGimBlockImage && !haveImage) {
            if (!CopyData(file, child, picture.image, in))
                return eGimRead::Refused;
            haveImage = true;
        } else if (child.type == kGimBlockPalette && !picture.hasPalette) {
            if (!CopyData(file, child, picture.palette, in))
                return eGimRead::Refused;
            picture.hasPalette = true;
        }
    }
    if (!haveImage) {
        in.Fail("GIM image");
        return eGimRead::Refused;
    }
    // Headers are parsed after the walk, so image and palette may come in either order. A damaged
    // palette refuses the file even when the image has direct colours and would not use it.
    if (!ParseImage(picture.image, name, false) ||
        (picture.hasPalette && !ParseImage(picture.palette, name, true))) {
        picture = sGimPicture();
        return eGimRead::Refused;
    }
    // The four index formats have consecutive numbers, which this range test needs.
    const bool indexed = picture.image.format >= GIM_INDEX_4 && picture.image.format <= GIM_INDEX_32;
    if (indexed && !picture.hasPalette) {
        LOG_ERROR("%s: paletted GIM image without a palette", name);
        picture = sGimPicture();
        return eGimRead::Refused;
    }
    return eGimRead::Read;
}

bool DecodeGimImage(const sGimPicture& picture, const char* name, sBgraImage& out) {
    const sGimImage& image = picture.image;
    // An empty level table means the picture was never filled by a successful read.
    if (image.levels.empty() || !out.Allocate(image.width, image.height))
        return false;
    const uint8_t* level = image.data.data() + image.levels[0];
    // Block formats take neither the pixel order nor the palette into account.
    if (image.format >= GIM_DXT1) {
        DecodeBlocks(image, level, out);
        return true;
    }

    // Declared outside the branch because level points into it until the last row is decoded.
    std::vector<uint8_t> plain;
    if (image.order != 0) {
        plain = Unswizzle(image, level);
        level = plain.data();
    }

    // Entries are converted to BGRA once, so each indexed texel below costs only a 4-byte copy.
    uint8_t palette[kMaxPaletteEntries][4] = {};
    uint32_t paletteSize = 0;
    if (picture.hasPalette) {
        const sGimImage& source = picture.palette;
        paletteSize = std::min<uint32_t>(source.width, kMaxPaletteEntries);
        const uint32_t entryBytes = FormatBits(source.format) / 8;
        const uint8_t* entry = source.data.data() + source.levels[0];
        for (uint32_t i = 0; i < paletteSize; ++i, entry += entryBytes)
            DirectToBgra(source.format, entry, palette[i]);
    }

    const uint32_t bits = FormatBits(image.format);
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = level + size_t(y) * image.rowStride;
        uint8_t* dest = out.Texel(0, y);
        for (uint32_t x = 0; x < image.width; ++x, dest += 4) {
            if (image.format <= GIM_RGBA_8888) {
                DirectToBgra(image.format, row + size_t(x) * bits / 8, dest);
                continue;
            }
            uint32_t raw = 0;
            switch (image.format) {
            case GIM_INDEX_4:
                // The low nibble is the left texel: x = 2 takes bits 0 to 3 of byte 1, and x = 3
                // takes bits 4 to 7.
                raw = (row[x / 2] >> (4 * (x & 1))) & 15;
                break;
            case GIM_INDEX_8:
                raw = row[x];
                break;
            case GIM_INDEX_16:
                raw = ReadLe16(row + size_t(x) * 2);
                break;
            default:
                raw = ReadLe32(row + size_t(x) * 4);
                break;
            }
            // Index = ((raw >> shift) & mask) | start with shift 0, mask 0xFF
            // and start 0: only the low byte counts.
            const uint32_t index = raw & 0xFF;
            // A palette may have fewer entries than the index can name: with 16 entries, an 8-bit
            // index of 16 is refused. The rows decoded so far are dropped, so the caller gets no
            // partial image.
            if (index >= paletteSize) {
                LOG_ERROR("%s: GIM palette index %u past the %u entries of its palette", name, index,
                          paletteSize);
                out = sBgraImage();
                return false;
            }
            std::memcpy(dest, palette[index], 4);
        }
    }
    return true;
}

bool PadGimLevel(const sBgraImage& image, uint32_t levelWidth, uint32_t levelHeight, sBgraImage& level) {
    if (image.IsEmpty() || levelWidth < image.width || levelHeight < image.height ||
        !level.Allocate(levelWidth, levelHeight))
        return false;
    const size_t texel = 4;
    for (uint32_t y = 0; y < image.height; ++y) {
        std::memcpy(level.Texel(0, y), image.Texel(0, y), size_t(image.width) * texel);
        if (image.width < levelWidth) {
            // The order of these two copies matters when only one column is spare. An image 7 wide
            // in a level of 8 has column 7 written twice and ends with the first column's texel;
            // one 6 wide gets its last column at 6 and its first at 7.
            std::memcpy(level.Texel(image.width, y), image.Texel(image.width - 1, y), texel);
            std::memcpy(level.Texel(levelWidth - 1, y), image.Texel(0, y), texel);
        }
    }
    // Done after the columns and over whole level rows, so the corners take the padded edge texels
    // too. With a single spare row, the copy of the top row wins.
    if (image.height < levelHeight) {
        std::memcpy(level.Texel(0, image.height), level.Texel(0, image.height - 1), level.Pitch());
        std::memcpy(level.Texel(0, levelHeight - 1), level.Texel(0, 0), level.Pitch());
    }
    return true;
}

eImageProbe ReadGimFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    out = sDecodedImage();
    sGimPicture picture;
    const eGimRead read = ReadGimPicture(bytes, name, picture);
    if (read == eGimRead::NotGim)
        return IMAGE_NOT_RECOGNISED;
    if (read == eGimRead::Refused)
        return IMAGE_DAMAGED;
    sBgraImage image;
    if (!DecodeGimImage(picture, name, image))
        return IMAGE_DAMAGED;
    // The picture's sides are kept as powers of two whatever the device
    // supports, with edges repeated for filtering.
    sBgraImage level;
    // A picture of 480 x 272 is placed in a level of 512 x 512, while the record's width and
    // height below stay 480 x 272.
    if (!PadGimLevel(image, RoundUpPowerOfTwo(image.width), RoundUpPowerOfTwo(image.height), level)) {
        LOG_ERROR("%s: GIM picture of %u x %u cannot be padded", name, image.width, image.height);
        return IMAGE_DAMAGED;
    }
    out.width = image.width;
    out.height = image.height;
    out.format = PIXEL_FORMAT_A8R8G8B8;
    // Setting the own format keeps a caller that asks for no format from getting the device's
    // default one.
    out.ownFormat = PIXEL_FORMAT_A8R8G8B8;
    out.fileFormat = IMAGE_FILE_GIM;
    out.levelWidth = level.width;
    out.levelHeight = level.height;
    out.pitch = level.Pitch();
    out.texels = std::move(level.pixels);
    return IMAGE_DECODED;
}

// True says only that the bytes are a GIM file. A damaged one also gives true, with out left
// empty, and false tells the caller that another format may be tried.
bool DecodeGim(std::span<const uint8_t> bytes, const char* name, cDirectXTexture& out) {
    out.Clear();
    sDecodedImage image;
    const eImageProbe probe = ReadGimFile(bytes, name, image);
    if (probe == IMAGE_NOT_RECOGNISED)
        return false;
    if (probe == IMAGE_DECODED)
        CreateTextureFromImage(out, image, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed);
    return true;
}
