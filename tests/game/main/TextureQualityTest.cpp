// The texture-quality option with the reload the game's start-up installs:
// switching it reloads every loaded texture in the new default format
// (DXT3 for low quality) and keeps its references; a texture nobody holds
// stays unloaded. Runs on the recording device.

#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "game/main/GameMain.h"
#include "platform/gpu/TextureFormats.h"
#include "tests/engine/image/MountedTextureTest.h"
#include "tests/support/TempFolder.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t kArgbMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

class TextureQualityTest : public cTextureDeviceTest {
protected:
    void SetUp() override {
        cTextureDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallTextureReload();
    }
    void TearDown() override {
        for (cResource* resource : m_resources) {
            while (resource->GetRefCount() > 0)
                resource->Release();
            resource->Unregister();
            delete resource;
        }
        cTextureDeviceTest::TearDown();
    }

    // A registered texture resource of a file, holding `references`.
    cTextureResource* Make(const std::string& name, const std::string& bytes, int references) {
        m_folder.WriteFile(name, bytes);
        const std::string extension = name.substr(name.rfind('.') + 1);
        cResource* resource = GetResourceManager()->CreateResourceByExtension(
            extension, name, cResourceSource(m_folder / name, 0));
        auto* texture = dynamic_cast<cTextureResource*>(resource);
        EXPECT_NE(texture, nullptr) << name;
        if (!texture) {
            delete resource;
            return nullptr;
        }
        m_resources.push_back(resource);
        texture->Register();
        for (int i = 0; i < references; ++i)
            texture->AddRef();
        return texture;
    }

    cTempFolder m_folder;
    std::vector<cResource*> m_resources;
};

}  // namespace

TEST_F(TextureQualityTest, SwitchingTheOptionReloadsTexturesInTheNewFormat) {
    struct Case {
        std::string name;
        std::string bytes;
        int references;
        int lowQualityFormat;
    };
    const Case kCases[] = {
        {"pattern.png", MakePng(6, 5, true), 2, PIXEL_FORMAT_DXT3},
        {"pattern.tga", MakeTga(8, 4, true, false), 1, PIXEL_FORMAT_DXT3},
        {"pattern.aimg", MakeAimg(8, 8), 1, PIXEL_FORMAT_DXT3},
        // JPEG textures are always 32-bit; a DDS keeps the format it stores.
        {"pattern.jpg", MakeJpeg(8, 8, 3), 1, PIXEL_FORMAT_A8R8G8B8},
        {"pattern.dds", MakeDds(4, 4, nullptr, kArgbMasks, 32, PatternBgra(4, 4, true)), 1,
         PIXEL_FORMAT_A8R8G8B8},
    };
    std::vector<cTextureResource*> loaded;
    for (const Case& c : kCases) {
        loaded.push_back(Make(c.name, c.bytes, c.references));
        ASSERT_NE(loaded.back(), nullptr);
        ASSERT_NE(loaded.back()->GetTexture(), nullptr) << c.name;
        EXPECT_EQ(loaded.back()->GetTexture()->GetFormat(), PIXEL_FORMAT_A8R8G8B8) << c.name;
    }
    cTextureResource* idle = Make("idle.png", MakePng(4, 4, false), 0);
    ASSERT_NE(idle, nullptr);

    cGraphics* graphics = GetGraphics();
    graphics->SetHighQualityTextures(false);
    ASSERT_EQ(graphics->GetDefaultTextureFormat(), PIXEL_FORMAT_DXT3);
    for (size_t i = 0; i < loaded.size(); ++i) {
        const Case& c = kCases[i];
        EXPECT_EQ(loaded[i]->GetRefCount(), c.references) << c.name;
        ASSERT_NE(loaded[i]->GetTexture(), nullptr) << c.name;
        EXPECT_EQ(loaded[i]->GetTexture()->GetFormat(), c.lowQualityFormat) << c.name;
    }
    EXPECT_EQ(idle->GetRefCount(), 0);
    EXPECT_EQ(idle->GetTexture(), nullptr) << "not loaded by the reload";

    // Back to full quality: decoded from the file again, not expanded from
    // the compressed blocks, so the texels are exact once more.
    graphics->SetHighQualityTextures(true);
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i]->GetRefCount(), kCases[i].references) << kCases[i].name;
        ASSERT_NE(loaded[i]->GetTexture(), nullptr) << kCases[i].name;
        EXPECT_EQ(loaded[i]->GetTexture()->GetFormat(), PIXEL_FORMAT_A8R8G8B8) << kCases[i].name;
    }
    sBgraImage image;
    ASSERT_TRUE(loaded[0]->GetTexture()->ReadBack(image));
    const std::vector<uint8_t> pattern = PatternBgra(6, 5, true);
    ASSERT_EQ(image.width, 6u);
    ASSERT_EQ(image.height, 5u);
    for (uint32_t y = 0; y < 5; ++y)
        EXPECT_EQ(0, std::memcmp(image.Texel(0, y), &pattern[size_t(y) * 6 * 4], 6 * 4)) << "row " << y;
}
