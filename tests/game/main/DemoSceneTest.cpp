// The demo room as the game finds it: the scene geometry comes out of the
// packed data with its meshes and hit shapes, and picking answers for the
// door and the key.

#include "core/Singleton.h"
#include "engine/model/GSceneResource.h"
#include "engine/model/ModelRef.h"
#include "engine/model/SceneData.h"
#include "engine/resources/ResourceManager.h"
#include "game/main/GameMain.h"

#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A ray straight into the screen at a pixel of the 800 x 600 room.
sRay PickAt(float x, float y) {
    return sRay(cVector3(x, y, -100.0f), cVector3(0.0f, 0.0f, 200.0f));
}

TEST(DemoSceneTest, PackedRoomLoadsAndItsHitShapesAnswer) {
    cTempFolder userData;
    setenv("XDG_DATA_HOME", userData.Path().c_str(), 1);
    {
        cScopedCurrentFolder inBin(GAME_BIN_DIR);
        ASSERT_TRUE(StartGlGraphics("demo_scene_test", 320, 240));
        RegisterGSceneResourceType();
        MountDataSources();
        cLogCapture log;

        cGSceneResource* room = FindGSceneResource("demo_room");
        ASSERT_NE(room, nullptr);
        ASSERT_NE(room->GetSceneData(), nullptr);
        for (const char* mesh : {"background", "door", "key"})
            EXPECT_NE(room->GetSceneData()->FindMesh(mesh), nullptr) << mesh;

        cModelRef door;
        door.SetModel("demo_room.door");
        cModelRef key;
        key.SetModel("demo_room.key");
        EXPECT_TRUE(door.HitTest(PickAt(560, 300)));
        EXPECT_FALSE(door.HitTest(PickAt(300, 300)));
        EXPECT_TRUE(key.HitTest(PickAt(250, 64)));   // on the shaft
        EXPECT_FALSE(key.HitTest(PickAt(280, 52)));  // between the bits
        EXPECT_EQ(log.ErrorCount(), 0);
        GetResourceManager()->ReleaseResource(room);
    }
    SingletoneBase::DestroyAll();
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
