// The fixture library's files written into a folder, mounted as a resource
// source and found by name: each extension reaches its texture type and the
// texels survive the whole path from disk to the device.

#include "engine/image/GimFormat.h"
#include "engine/image/PvrFormat.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "platform/gpu/RecordingBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/texture_fixtures/FixtureImages.h"
#include "tools/texture_fixtures/PvrGimFixtures.h"

#include "tests/engine/image/MountedTextureTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const uint32_t kMountedArgbMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

std::string MountedBytesAsText(const tBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A 4 x 4 RGBA 8888 GIM of one grey, so the check does not depend on the
// channel order; the level is padded to the 8-row height alignment.
std::string GreyGim() {
    sGimSpec spec;
    spec.width = 4;
    spec.height = 4;
    spec.level.assign(16 * 8, 0);
    for (size_t i = 0; i < spec.level.size(); i += 4) {
        spec.level[i] = spec.level[i + 1] = spec.level[i + 2] = 100;
        spec.level[i + 3] = 255;
    }
    return MountedBytesAsText(MakeGim(spec));
}

enum eAlpha { ALPHA_PATTERN, ALPHA_OPAQUE, ALPHA_GREEN, ALPHA_UNCHECKED };

class TextureFixturesMountTest : public cMountedTextureTest {};

TEST_F(TextureFixturesMountTest, EveryFixtureLoadsFromAMountedFolder) {
    struct sCase {
        std::string name;
        std::string bytes;
        uint32_t width, height;
        const char* type;
        int tolerance;  // per channel, for the lossy formats
        eAlpha alpha;
        bool grey;  // the GIM: every texel grey 100
    };
    const sCase cases[] = {
        {"png_fixture.png", MakePng(13, 7, true), 13, 7, "texture", 0, ALPHA_PATTERN, false},
        {"bmp_fixture.bmp", MakeBmp(9, 5), 9, 5, "texture", 0, ALPHA_OPAQUE, false},
        {"tga_fixture.tga", MakeTga(6, 4, true, true), 6, 4, "texture", 0, ALPHA_PATTERN, false},
        {"jpg_fixture.jpg", MakeJpeg(16, 8, 3), 16, 8, "jpg_texture", 10, ALPHA_OPAQUE, false},
        {"dds_fixture.dds", MakeDds(5, 3, nullptr, kMountedArgbMasks, 32, PatternBgra(5, 3, true)), 5, 3,
         "dds_texture", 0, ALPHA_PATTERN, false},
        {"jimg_fixture.jimg", MakeJimg(16, 8), 16, 8, "jimg_texture", 10, ALPHA_UNCHECKED, false},
        {"aimg_fixture.aimg", MakeAimg(12, 6), 12, 6, "alpha_texture", 0, ALPHA_GREEN, false},
        {"pvr_fixture.pvr", MountedBytesAsText(MakePatternPvr(PVR_RGBA_8888, 8, 4)), 8, 4, "texture", 0,
         ALPHA_PATTERN, false},
        {"gim_fixture.gim", GreyGim(), 4, 4, "texture", 0, ALPHA_OPAQUE, true},
    };
    cLogCapture log;
    for (const sCase& c : cases)
        m_folder.WriteFile(c.name, c.bytes);
    GetResourceManager()->AddFile(m_folder.Path());

    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resources go by the file name without its extension.
        const std::string name = c.name.substr(0, c.name.rfind('.'));
        cTextureResource* resource = FindResource<cTextureResource>(name);
        ASSERT_NE(resource, nullptr);
        EXPECT_STREQ(resource->GetTypeName(), c.type);
        cDirectXTexture* texture = resource->GetTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->IsEmpty());
        sBgraImage image;
        ASSERT_TRUE(texture->ReadBack(image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        if (image.width == c.width && image.height == c.height) {
            // A texel away from the corner, where a wrong row or column
            // order would show.
            uint8_t expected[4];
            PatternTexel(2, 1, c.alpha == ALPHA_PATTERN, expected);
            if (c.grey)
                expected[0] = expected[1] = expected[2] = 100;
            if (c.alpha == ALPHA_GREEN)
                expected[3] = expected[1];
            const uint8_t* texel = image.Texel(2, 1);
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_LE(std::abs(int(texel[channel]) - int(expected[channel])), c.tolerance) << channel;
            }
            if (c.alpha != ALPHA_UNCHECKED) {
                EXPECT_EQ(texel[3], expected[3]);
            }
        }
        ReleaseResource(resource);
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
