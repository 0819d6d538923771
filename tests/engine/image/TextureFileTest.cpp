/*
 * Image files are built in memory, written to a temporary folder and loaded as texture resources,
 * then checked by their texels, type names, formats and log lines. Load carries that path from
 * bytes to a referenced resource, and m_resources keeps what it made until TearDown. Good files
 * must give back the pattern they were made from, exactly or within a JPEG tolerance, while
 * damaged ones must leave no stage texture and log one error. A few tests go round the resource
 * path and call the JPEG decoder or the generic DDS reader directly on a span of bytes. The last
 * ones cover the compressible flag by name and reference counts across a reload.
 */
#include "engine/image/TextureResource.h"

#include "engine/image/JpegDecoder.h"
#include "engine/image/PvrFormat.h"
#include "engine/image/TextureFile.h"
#include "engine/resources/ResourceManager.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/texture_fixtures/FixtureImages.h"
#include "tools/texture_fixtures/PvrGimFixtures.h"

#include "tests/engine/image/MountedTextureTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Red, green, blue, alpha, as a DDS header orders its masks. Read as a little-endian 32-bit value,
// these put blue in the first byte, so PatternBgra's bytes can serve as the file's texels
// unchanged.
const uint32_t kArgbMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
const uint32_t kXrgbMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};

// Copies by iterator range, so zero bytes inside the file are kept; building the string from a
// char pointer would stop at the first one.
std::string AsText(const tBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Texture resources loaded from files of a temporary folder through the
// resource manager, on a device that records instead of drawing.
class TextureFileTest : public cTextureDeviceTest {
protected:
    // Resources are taken down before the singletons, so the resource manager and its kin are
    // still there while references drop and names leave the registry.
    void TearDown() override {
        for (cResource* resource : m_resources) {
            // Tests may end with any number of references: one from Load, two in the reload test.
            // Release leaves the object itself alive, which is why the count can be read again
            // here and the delete below is needed.
            while (resource->GetRefCount() > 0)
                resource->Release();
            // Must come before the delete, or the registry would be left with a pointer to a freed
            // resource.
            resource->Unregister();
            delete resource;
        }
        SingletoneBase::DestroyAll();
    }

    // Creates, registers and loads the resource of a file by its extension.
    cTextureResource* Load(const std::string& name, const std::string& bytes) {
        m_folder.WriteFile(name, bytes);
        // "short_header.pvr" gives "pvr". In a name without a dot rfind returns npos, and npos + 1
        // wraps to 0, so the whole name is taken as the extension.
        std::string extension = name.substr(name.rfind('.') + 1);
        cResource* resource = GetResourceManager()->CreateResourceByExtension(
            extension, name, cResourceSource(m_folder / name, 0));
        // Null both when no resource was created and when the extension belongs to another kind of
        // resource. Nothing has recorded the object yet, so it is deleted here; deleting null does
        // nothing.
        auto* texture = dynamic_cast<cTextureResource*>(resource);
        if (!texture) {
            delete resource;
            return nullptr;
        }
        // From here TearDown owns the resource, even if the test stops early at a failed
        // assertion. A test must not delete what Load returned.
        m_resources.push_back(resource);
        texture->Register();
        // This reference keeps the texture loaded for the whole test, so a count read straight
        // after Load is 1.
        texture->AddRef();
        return texture;
    }

    cTempFolder m_folder;
    // The resources Load made, each deleted once by TearDown.
    std::vector<cResource*> m_resources;
};

// Blocks of a DXT format with varied content, for (n + 3) / 4 sides.
std::vector<uint8_t> SomeBlocks(int format, uint32_t width, uint32_t height) {
    // The size comes from whole blocks: DXT1 at 7 x 5 takes 2 x 2 blocks of 8 bytes, 32 in all.
    // The fill wraps at 256 (11, 48, 85 and so on, with 270 stored as 14), and as 37 is odd no
    // value repeats within 256 bytes.
    std::vector<uint8_t> bytes(GetLevelSize(format, width, height));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 37 + 11);
    return bytes;
}

// Lossless formats are compared with the generating pattern. For DXT files the expected texels
// come from running ConvertImageToBgra over the same blocks, so those cases show that the blocks
// arrive intact and are cropped to the stated size.
TEST_F(TextureFileTest, EachFormatLoadsByItsExtensionAndReadsBackExactly) {
    struct sCase {
        std::string name;
        std::string bytes;
        uint32_t width, height;
        std::vector<uint8_t> expected;
        const char* type;
    };
    // No side here is a multiple of four, so the last blocks of rows and columns are only partly
    // used: 6 x 3 in DXT3 needs 2 x 1 blocks, 9 x 9 in DXT5 needs 3 x 3.
    std::vector<uint8_t> dxt1 = SomeBlocks(PIXEL_FORMAT_DXT1, 7, 5);
    std::vector<uint8_t> dxt3 = SomeBlocks(PIXEL_FORMAT_DXT3, 6, 3);
    std::vector<uint8_t> dxt5 = SomeBlocks(PIXEL_FORMAT_DXT5, 9, 9);
    std::vector<uint8_t> argb = PatternBgra(5, 3, true);
    std::vector<uint8_t> greyAlpha = PatternBgra(12, 6, false);
    // Texels are blue, green, red, alpha, so this copies green into alpha, the alpha that the
    // .aimg case must read back.
    for (size_t i = 0; i < greyAlpha.size(); i += 4)
        greyAlpha[i + 3] = greyAlpha[i + 1];
    const sCase cases[] = {
        {"pattern.aimg", MakeAimg(12, 6), 12, 6, greyAlpha, "alpha_texture"},
        {"alpha.png", MakePng(13, 7, true), 13, 7, PatternBgra(13, 7, true), "texture"},
        {"plain.bmp", MakeBmp(9, 5), 9, 5, PatternBgra(9, 5, false), "texture"},
        // Rows stored top-down under a negative height.
        {"down.bmp", MakeBmpTopDown(4, 4), 4, 4, PatternBgra(4, 4, false), "texture"},
        // An empty first IDAT chunk adds nothing to the image.
        {"empty_idat.png", MakePngWithEmptyIdat(5, 3, true), 5, 3, PatternBgra(5, 3, true), "texture"},
        // The texels right behind the short header, as its size field says.
        {"short_header.pvr", AsText(MakePatternPvr(PVR_RGBA_8888, 5, 3, 44)), 5, 3, PatternBgra(5, 3, true),
         "texture"},
        {"long_header.pvr", AsText(MakePatternPvr(PVR_RGBA_8888, 5, 3, 52)), 5, 3, PatternBgra(5, 3, true),
         "texture"},
        {"up.tga", MakeTga(6, 4, true, false), 6, 4, PatternBgra(6, 4, true), "texture"},
        {"down.tga", MakeTga(6, 4, true, true), 6, 4, PatternBgra(6, 4, true), "texture"},
        {"argb.dds", MakeDds(5, 3, nullptr, kArgbMasks, 32, argb), 5, 3, argb, "dds_texture"},
        {"odd1.dds", MakeDds(7, 5, "DXT1", nullptr, 0, dxt1), 7, 5,
         ConvertImageToBgra(PIXEL_FORMAT_DXT1, dxt1, 0, 7, 5), "dds_texture"},
        {"odd3.dds", MakeDds(6, 3, "DXT3", nullptr, 0, dxt3), 6, 3,
         ConvertImageToBgra(PIXEL_FORMAT_DXT3, dxt3, 0, 6, 3), "dds_texture"},
        {"odd5.dds", MakeDds(9, 9, "DXT5", nullptr, 0, dxt5), 9, 9,
         ConvertImageToBgra(PIXEL_FORMAT_DXT5, dxt5, 0, 9, 9), "dds_texture"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each file, so an error from one case can't be counted against the
        // next.
        cLogCapture log;
        cTextureResource* resource = Load(c.name, c.bytes);
        ASSERT_NE(resource, nullptr);
        EXPECT_STREQ(resource->GetTypeName(), c.type);
        cDirectXTexture* texture = resource->GetTexture();
        ASSERT_NE(texture, nullptr);
        sBgraImage image;
        ASSERT_TRUE(texture->ReadBack(image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.pixels, c.expected);
        EXPECT_EQ(log.ErrorCount(), 0);
        // The stage must be handed the very device texture that was read back above, not a copy.
        EXPECT_EQ(resource->GetStageTexture(), texture->GetTexture());
    }
}

TEST_F(TextureFileTest, DdsKeepsItsFormatAndImageFilesTakeTheDefault) {
    // 256 x 128 texels are 64 x 32 blocks of 8 bytes, the 16384 bytes expected below. Expanded to
    // 32 bits they would take 131072, so the size also shows that the blocks stayed compressed.
    std::vector<uint8_t> dxt1 = SomeBlocks(PIXEL_FORMAT_DXT1, 256, 128);
    cTextureResource* dds = Load("big.dds", MakeDds(256, 128, "DXT1", nullptr, 0, dxt1));
    ASSERT_NE(dds->GetTexture(), nullptr);
    EXPECT_EQ(dds->GetTexture()->GetFormat(), PIXEL_FORMAT_DXT1);
    EXPECT_EQ(dds->GetTexture()->GetByteSize(), 16384u);
    cTextureResource* png = Load("a.png", MakePng(4, 4, false));
    EXPECT_EQ(png->GetTexture()->GetFormat(), PIXEL_FORMAT_A8R8G8B8);
    sResourceInfo info;
    png->GetInfo(info);
    // 4 x 4 texels of 4 bytes each.
    EXPECT_EQ(info.size, 64u);
}

TEST_F(TextureFileTest, JpegDecodesWithinTolerance) {
    cTextureResource* resource = Load("photo.jpg", MakeJpeg(16, 8, 3));
    ASSERT_NE(resource->GetTexture(), nullptr);
    sBgraImage image;
    ASSERT_TRUE(resource->GetTexture()->ReadBack(image));
    std::vector<uint8_t> expected = PatternBgra(16, 8, false);
    ASSERT_EQ(image.pixels.size(), expected.size());
    // Quality 100 without chroma subsampling: within 8 levels per channel
    // (colour conversion and DCT rounding); alpha is exactly opaque.
    int worst = 0;
    // Channels are widened to int before subtracting, so a texel darker than expected gives a
    // negative difference for abs and doesn't wrap.
    for (size_t i = 0; i < expected.size(); ++i) {
        if (i % 4 == 3)
            EXPECT_EQ(image.pixels[i], 255);
        else
            worst = std::max(worst, std::abs(int(image.pixels[i]) - int(expected[i])));
    }
    EXPECT_LE(worst, 8);
}

TEST_F(TextureFileTest, JimgTakesColourAndGreyAlphaWithinTolerance) {
    cTextureResource* resource = Load("pattern.jimg", MakeJimg(16, 8));
    EXPECT_STREQ(resource->GetTypeName(), "jimg_texture");
    ASSERT_NE(resource->GetTexture(), nullptr);
    sBgraImage image;
    ASSERT_TRUE(resource->GetTexture()->ReadBack(image));
    std::vector<uint8_t> expected = PatternBgra(16, 8, false);
    ASSERT_EQ(image.pixels.size(), expected.size());
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        int want = i % 4 == 3 ? expected[i - 2] : expected[i];  // alpha: the grey image, the pattern's green
        // Alpha falls under the tolerance as well, unlike the plain JPEG test, where it must be
        // exactly 255.
        worst = std::max(worst, std::abs(int(image.pixels[i]) - want));
    }
    EXPECT_LE(worst, 8);
}

TEST_F(TextureFileTest, JpegDamagedAfterTheHeaderIsZeroFilledWithAWarning) {
    std::string jpeg = MakeJpeg(32, 32, 3);
    // A third of the file still holds the whole header, so Open succeeds and the data runs out
    // during decoding.
    std::string cut = jpeg.substr(0, jpeg.size() / 3);
    cJpegDecoder decoder;
    cLogCapture log;
    // The span points into the string without owning it, so the string must outlive the decoding.
    auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
    ASSERT_TRUE(decoder.Open(bytes, "cut.jpg"));
    // 0xAB marks texels the decoder never wrote. The loops below look at every fourth byte from
    // index 3, the alpha bytes, where the marker would show up.
    std::vector<uint8_t> texels(32 * 32 * 4, 0xAB);
    EXPECT_TRUE(decoder.DecodeColour(texels.data(), 32 * 4));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_TRUE(log.Contains("cut.jpg"));
    // No texel keeps what the buffer held before.
    for (size_t i = 3; i < texels.size(); i += 4)
        ASSERT_NE(texels[i], 0xAB) << i;

    // Garbage after a valid header: libjpeg gives up; rows are zero.
    std::string broken = jpeg;
    // Only the second half is overwritten, which keeps the header readable; the last two bytes,
    // where a JPEG stream has its end marker, stay as they were.
    for (size_t i = broken.size() / 2; i < broken.size() - 2; ++i)
        broken[i] = char(0xFF);
    cJpegDecoder second;
    auto brokenBytes =
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(broken.data()), broken.size());
    ASSERT_TRUE(second.Open(brokenBytes, "broken.jpg"));
    // The first decode has replaced the marker, so it is set again; otherwise the second check
    // would prove nothing.
    std::fill(texels.begin(), texels.end(), 0xAB);
    EXPECT_TRUE(second.DecodeColour(texels.data(), 32 * 4));
    for (size_t i = 3; i < texels.size(); i += 4)
        ASSERT_NE(texels[i], 0xAB) << i;
}

TEST_F(TextureFileTest, DamagedFilesLeaveNoTextureAndOneError) {
    std::string png = MakePng(8, 8, true);
    std::string jpeg = MakeJpeg(8, 8, 3);
    std::vector<uint8_t> argb = PatternBgra(4, 4, true);
    std::string dds = MakeDds(4, 4, nullptr, kArgbMasks, 32, argb);
    // 25000 x 25000 blocks of 8 bytes come to 5,000,000,000 bytes, more than 32 bits can count,
    // and the file has no texels at all.
    std::string ddsHuge = MakeDds(100000, 100000, "DXT1", nullptr, 0, {});
    std::string ddsZero = MakeDds(0, 4, "DXT5", nullptr, 0, {});
    std::string bmp = MakeBmp(4, 4);
    std::string tallBmp = MakeBmp(64, 64);
    // stb_image fills what a short file lacks with zeros: a header that
    // claims 6168 x 6168 texels must not make a 140-byte file a 150 MB texture.
    std::string tga = MakeTga(4, 4, false, false).substr(0, 18);
    // Bytes 12 to 15 of a TGA header are width and height, low byte first, so both become 0x1818,
    // which is 6168.
    tga[12] = tga[14] = '\x18';
    tga[13] = tga[15] = '\x18';
    std::string tgaRle = tga;
    // Image type 10 is run-length coded true colour, whose data length can't be worked out from
    // the width and height alone.
    tgaRle[2] = 10;
    // An IDAT chunk that claims 2 GB: stb_image would grow its buffer to
    // that before finding the file ends.
    std::string hugeIdat = png;
    // A PNG chunk's length is the four big-endian bytes before its type, hence the - 4. The new
    // value has no zero byte, so the literal is taken at its full four characters.
    hugeIdat.replace(hugeIdat.find("IDAT") - 4, 4, "\x7F\xFF\xFF\xF0");
    struct sCase {
        std::string name;
        std::string bytes;
    };
    const sCase cases[] = {
        {"huge_claim.tga", tga + std::string(122, '\x18')},
        {"huge_claim_rle.tga", tgaRle + std::string(4000, '\x01')},
        {"half_rows.bmp", tallBmp.substr(0, tallBmp.size() / 2)},
        {"huge_idat.png", hugeIdat},
        // Shorter than its header: the missing fields read as zeros.
        {"cut_header.tga", tga.substr(0, 17)},
        {"short_header.png", png.substr(0, 20)},
        {"cut_data.png", png.substr(0, png.size() - 20)},
        {"short.dds", dds.substr(0, 100)},
        {"cut_texels.dds", dds.substr(0, dds.size() - 1)},
        {"huge.dds", ddsHuge},
        {"zero.dds", ddsZero},
        {"cut_header.jpg", jpeg.substr(0, 10)},
        {"not.jpg", std::string(64, 'x')},
        {"cut.bmp", bmp.substr(0, 40)},
        {"noise.tga", std::string(5, '\x07')},
        {"empty.png", std::string()},
        {"noise.aimg", std::string(40, '\x05')},
        {"cut.jimg", MakeJimg(8, 8).substr(0, 30)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cLogCapture log;
        cTextureResource* resource = Load(c.name, c.bytes);
        ASSERT_NE(resource, nullptr);
        cDirectXTexture* texture = resource->GetTexture();
        // Either outcome is accepted, no texture object or an empty one, but the stage must get
        // null in both.
        EXPECT_TRUE(texture == nullptr || texture->IsEmpty());
        EXPECT_EQ(resource->GetStageTexture(), nullptr);
        // Exactly one: a damaged file must neither fail silently nor be reported twice on its way
        // up.
        EXPECT_EQ(log.ErrorCount(), 1);
    }
}

// stb_image grows its IDAT buffer to a chunk's stated length before it reads
// the chunk: a few hundred bytes could have it allocate gigabytes. The chunk
// walk refuses such a file before stb_image sees it.
TEST_F(TextureFileTest, APngChunkRunningPastTheEndIsRefusedBeforeDecoding) {
    std::string png = MakePng(12, 6, false);
    for (const char* chunk : {"IDAT", "IHDR"}) {
        SCOPED_TRACE(chunk);
        std::string bytes = png;
        bytes.replace(bytes.find(chunk) - 4, 4, "\x7F\xFF\xFF\xF0");
        cLogCapture log;
        cTextureResource* resource = Load(std::string("long_") + chunk + ".png", bytes);
        ASSERT_NE(resource, nullptr);
        EXPECT_TRUE(resource->GetTexture() == nullptr || resource->GetTexture()->IsEmpty());
        // A failure inside stb_image would leave no texture too; this text is what shows that the
        // chunk walk refused the file.
        EXPECT_TRUE(log.Contains("a chunk runs past the end of the file"));
        EXPECT_EQ(log.ErrorCount(), 1);
    }
}

// The two mask sets differ only in alpha, so a missing alpha mask alone is enough for the DDS
// resource type to refuse the file.
TEST_F(TextureFileTest, DdsTypeTakesOnlyTheArgbMasks) {
    std::vector<uint8_t> texels = PatternBgra(4, 4, false);
    cLogCapture log;
    cTextureResource* resource = Load("x8.dds", MakeDds(4, 4, nullptr, kXrgbMasks, 32, texels));
    EXPECT_EQ(resource->GetTexture(), nullptr);
    EXPECT_TRUE(log.Contains("DXT format unrecognized"));
    EXPECT_TRUE(log.Contains("DXT textures is not supported"));
    // The generic reader of the same file keeps X8R8G8B8.
    cDirectXTexture generic;
    std::string bytes = MakeDds(4, 4, nullptr, kXrgbMasks, 32, texels);
    ASSERT_TRUE(CreateTextureFromFile(
        generic, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0,
        true, GetServiceTextureDefaults(), "x8.dds"));
    EXPECT_EQ(generic.GetFormat(), PIXEL_FORMAT_X8R8G8B8);
}

// A refused DDS names what it holds, not only "DXT": most such files hold
// another mask format.
TEST_F(TextureFileTest, DdsTypeNamesTheFormatItRefuses) {
    const uint32_t k565[4] = {0xF800, 0x07E0, 0x001F, 0};
    // Red and blue are swapped against kXrgbMasks. The expected message gives no format name for
    // this layout and prints the four masks in hex instead.
    const uint32_t kOdd[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
    struct sCase {
        const char* name;
        std::string bytes;
        const char* named;
    };
    const sCase cases[] = {
        {"x8.dds", MakeDds(4, 4, nullptr, kXrgbMasks, 32, PatternBgra(4, 4, false)),
         "32-bit X8R8G8B8 texels"},
        {"r5.dds", MakeDds(4, 4, nullptr, k565, 16, std::vector<uint8_t>(32, 1)), "16-bit R5G6B5 texels"},
        {"bgr.dds", MakeDds(4, 4, nullptr, kOdd, 32, PatternBgra(4, 4, false)),
         "32-bit texels (masks 000000ff 0000ff00 00ff0000 00000000)"},
        {"ati2.dds", MakeDds(4, 4, "ATI2", nullptr, 0, std::vector<uint8_t>(16, 1)), "FourCC \"ATI2\""},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cLogCapture log;
        cTextureResource* resource = Load(c.name, c.bytes);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetTexture(), nullptr);
        // The whole phrase is matched, file name in quotes included, such as "r5.dds" holds 16-bit
        // R5G6B5 texels.
        EXPECT_TRUE(log.Contains(std::string("\"") + c.name + "\" holds " + c.named)) << log.Lines().front();
        EXPECT_TRUE(log.Contains("takes DXT1, DXT3, DXT5 and 32-bit A8R8G8B8 only"));
    }
}

// Nothing is loaded; the name alone decides. "png" without a dot and "x.PNG" both stay
// compressible, so the match needs the dot and is case-sensitive.
TEST_F(TextureFileTest, CompressibleByName) {
    struct sCase {
        const char* name;
        bool compressible;
    };
    const sCase cases[] = {
        {"a.png", false}, {"b.jpg", false}, {"c.tga", true}, {"png", true}, {"x.PNG", true}};
    for (const sCase& c : cases) {
        cResourceGenericTexture texture(c.name, cResourceSource());
        EXPECT_EQ(texture.IsCompressible(), c.compressible) << c.name;
    }
}

TEST_F(TextureFileTest, ReloadKeepsReferenceCounts) {
    cTextureResource* resource = Load("r.png", MakePng(4, 4, false));
    // A second reference on top of Load's, so that a reload which put back just one would be
    // noticed.
    resource->AddRef();
    ASSERT_EQ(resource->GetRefCount(), 2);
    ReloadAllTextures();
    EXPECT_EQ(resource->GetRefCount(), 2);
    EXPECT_NE(resource->GetTexture(), nullptr);
    // Load registers the full file name, so the lookup needs the extension. The Release below
    // drops the reference this lookup gave; the other two are left to TearDown.
    EXPECT_EQ(FindResource<cTextureResource>("r.png"), resource);
    resource->Release();
}

}  // namespace
