#pragma once
// Scene files and textures for the model tests: gscene files made from
// scene descriptions by the scene writer's library and pattern PNGs, written
// into a temporary folder that is mounted as a resource source (the gscene
// and texture types registered), so instances and references find them by
// name the way the game does. The graphics service needs a device before
// Mount (the scene buffers lock only then); Unmount before the services go.

#include "engine/image/TextureResource.h"
#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceManager.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/support/TempFolder.h"
#include "tools/scene_writer/SceneWriter.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

class cModelSceneFolder {
public:
    cModelSceneFolder() {
        RegisterTextureTypes(*GetResourceManager(), GetServiceTextureDefaults);
        RegisterGSceneResourceType();
    }

    // "<name>.gscene" from the description; the test fails when it is refused.
    void AddScene(const std::string& name, std::string_view description) {
        std::string error;
        const std::vector<uint8_t> bytes = BuildSceneFromText(description, &error);
        ASSERT_FALSE(bytes.empty()) << name << ": " << error;
        m_folder.WriteFile(name + ".gscene", std::string(bytes.begin(), bytes.end()));
    }
    // "<name>.png" of the fixture pattern (opaque).
    void AddTexture(const std::string& name, uint32_t width, uint32_t height) {
        m_folder.WriteFile(name + ".png", MakePng(width, height, false));
    }
    // Any other file a test's resources need, by its full name.
    void AddFile(const std::string& name, const std::string& bytes) { m_folder.WriteFile(name, bytes); }

    void Mount() { GetResourceManager()->AddFile(m_folder.Path()); }
    void Unmount() { GetResourceManager()->RemoveFile(m_folder.Path()); }

private:
    cTempFolder m_folder;
};

// The scene most model tests share, "room":
//  - "door": a quad of texture "door" from (10, 20) to (50, 80) at z 0, with
//    an indexed triangle-list hit shape over the same rectangle;
//  - "window": a quad of texture "glass" (no such texture) from (100, 20) to
//    (120, 40) at z 1, with an outline hit shape: a diamond with corners at
//    the middles of the quad's sides;
//  - "plain": a hit shape only, a non-indexed triangle list: two triangles
//    covering (200, 0)..(220, 10);
//  - "bare": a mesh without materials;
//  - "layered": a mesh of two triangles with one four-stage material, address
//    records for the first three stages only; stage 1 names the texture
//    "mask", which does not exist;
//  - "blank": a triangle with one material without textures.
// The door has two clips, "open" and "close".
inline constexpr std::string_view kModelRoomScene = R"(
quad door texture=door at=10,20,0 size=40,60
quad window texture=glass at=100,20,1 size=20,20
mesh bare
  vertex 0 0 0 0 0
  vertex 1 0 0 1 0
  vertex 0 1 0 0 1
  triangle 0 2 1
end
mesh layered
  vertex 0 0 0 0 0
  vertex 0 1 0 0 1
  vertex 1 1 0 1 1
  vertex 1 0 0 1 0
  triangle 0 1 2
  triangle 0 2 3
  material stage=door:clamp stage=mask:wrap:clamp stage=door:7:1 stage=door
end
mesh blank
  vertex 0 0 0 0 0
  vertex 0 1 0 0 1
  vertex 1 0 0 1 0
  triangle 0 1 2
  material
end
clip door open start=0 end=3 length=1.5 loop
clip door close start=3 end=5 length=2
hitshape door triangles
  point 10 20 0
  point 50 20 0
  point 50 80 0
  point 10 80 0
  triangle 0 1 2
  triangle 0 2 3
end
hitshape window outline
  point 110 20 0
  point 120 30 0
  point 110 40 0
  point 100 30 0
end
hitshape plain triangles
  point 200 0 0
  point 220 0 0
  point 220 10 0
  point 200 0 0
  point 220 10 0
  point 200 10 0
end
)";

// A recording device with "room" and the texture "door" mounted; AddScenes
// adds a test's own scenes before the folder is mounted.
class cModelRoomTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_scenes = std::make_unique<cModelSceneFolder>();
        m_scenes->AddScene("room", kModelRoomScene);
        AddScenes(*m_scenes);
        m_scenes->AddTexture("door", 4, 4);
        m_scenes->Mount();
    }
    void TearDown() override {
        if (m_scenes)
            m_scenes->Unmount();
        m_scenes.reset();
        cRecordingDeviceTest::TearDown();
    }
    virtual void AddScenes(cModelSceneFolder& scenes) { (void)scenes; }

    std::unique_ptr<cModelSceneFolder> m_scenes;
};
