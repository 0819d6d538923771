// A character whose picture is larger than the device takes draws with the
// texture of the same name with "_low" appended; one that fits keeps its own.
// Runs on the recording device, whose texture limit the test sets.

#include "engine/graphics/Texture.h"
#include "engine/model/MaterialController.h"
#include "engine/model/ModelInstance.h"
#include "game/logic/Character.h"
#include "platform/gpu/GpuDevice.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/engine/model/ModelSceneFolder.h"

#include <gtest/gtest.h>

namespace {

class CharacterTextureTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        m_scenes.AddScene("yard", "quad cat texture=cat at=0,0,0 size=64,64\n");
        m_scenes.AddTexture("cat", 64, 32);
        m_scenes.AddTexture("cat_low", 16, 8);
        m_scenes.Mount();
    }
    void TearDown() override {
        m_scenes.Unmount();
        cRecordingDeviceTest::TearDown();
    }

private:
    cModelSceneFolder m_scenes;
};

TEST_F(CharacterTextureTest, APictureTooLargeForTheDeviceUsesItsLowTexture) {
    struct Case {
        int maxTextureSize;
        bool low;
    };
    const Case kCases[] = {{4096, false}, {64, false}, {63, true}, {32, true}};
    for (const Case& c : kCases) {
        sGpuCaps caps = GetGraphics()->GetDevice()->GetCaps();
        caps.maxTextureSize = c.maxTextureSize;
        GetGraphics()->GetDevice()->SetCaps(caps);
        cCharacter character("cat", nullptr);
        character.SetModel("yard.cat");
        character.OnLoaded();
        cModelInstance* instance = character.GetPicture().GetModelInstance();
        ASSERT_NE(instance, nullptr);
        ASSERT_FALSE(instance->GetMaterials().empty());
        const cDirectXTexture* drawn = instance->GetMaterials().front().GetLayerTexture(0);
        ASSERT_NE(drawn, nullptr) << c.maxTextureSize;
        EXPECT_EQ(character.GetLowTexture() != nullptr, c.low) << c.maxTextureSize;
        EXPECT_EQ(drawn->GetWidth(), c.low ? 16 : 64) << c.maxTextureSize;
        // Binding again (a device reset, say) keeps the choice.
        character.LoadTextures();
        EXPECT_EQ(instance->GetMaterials().front().GetLayerTexture(0)->GetWidth(), c.low ? 16 : 64);
        // The stage is shared by every instance of the model: put the
        // picture's own texture back for the next case.
        instance->GetMaterials().front().SetStageResource(0, nullptr);
    }
}

}  // namespace
