// The textures of the models a screen is about to build are decoded ahead:
// those of the meshes named, not the rest of their gscene, and what no
// model took goes with the gscene.

#include "engine/image/TextureResource.h"
#include "engine/model/ModelTexturesAhead.h"
#include "engine/resources/ResourceManager.h"
#include "tests/engine/image/MountedTextureTest.h"
#include "tools/scene_writer/SceneWriter.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ModelTexturesAheadTest : public cMountedTextureTest {
protected:
    void SetUp() override {
        cMountedTextureTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterGSceneResourceType();
        for (const char* name : {"door", "key", "wall"})
            m_folder.WriteFile(std::string(name) + ".png", MakePng(8, 4, true));
        std::string error;
        const std::vector<uint8_t> scene = BuildSceneFromText(
            "quad door texture=door at=0,0,0\nquad key texture=key at=9,0,0\nquad wall texture=wall at=0,9,0",
            &error, m_folder.Path());
        ASSERT_TRUE(error.empty()) << error;
        m_folder.WriteFile("room.gscene", std::string(scene.begin(), scene.end()));
        GetResourceManager()->AddFile(m_folder.Path());
    }

    static bool IsAhead(const std::string& name) {
        auto* texture = static_cast<cTextureResource*>(cTextureResource::Registry().Find(name));
        return texture && texture->HasDecodeAhead();
    }
};

TEST_F(ModelTexturesAheadTest, OnlyTheNamedModelsTexturesAndNoneKeptAfterTheirGscene) {
    {
        const std::string models[] = {"room.door", "room.key", "room.door", "room.missing", "nothing.here"};
        const cModelTexturesAhead ahead(models);
        EXPECT_EQ(ahead.GetHandedCount(), 2u);
        EXPECT_TRUE(IsAhead("door"));
        EXPECT_TRUE(IsAhead("key"));
        EXPECT_FALSE(IsAhead("wall"));
        // A model built meanwhile takes its own.
        cResourceRef<cTextureResource> door("door");
        ASSERT_TRUE(door);
        EXPECT_FALSE(IsAhead("door"));
        ASSERT_NE(door->GetTexture(), nullptr);
        EXPECT_FALSE(door->GetTexture()->IsEmpty());
    }
    // The gscene went with the last holder: the key no model took is dropped.
    EXPECT_FALSE(IsAhead("key"));
}

}  // namespace
