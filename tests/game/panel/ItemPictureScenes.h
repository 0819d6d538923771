#pragma once
// Scenes for the tests of the inventory slot and its pictures, mounted on a
// recording device:
//  - "inventory": the pictures "key" (a quad from (10, 20) to (50, 80), so
//    its box centre is (30, 50)), "key_b" (its large picture) and "shell";
//  - "inventory_vx": its own "key" (which must lose to the one above) and
//    "lamp" with "lamp_b";
//  - "panel": pick shapes only: "frame" (0, 0)..(100, 100) as the inventory
//    window and "slot" (-20, -20)..(20, 20) around a slot's origin.
// Both picture models are registered with the inventory models, in the
// opposite order of their names.

#include "game/panel/InventoryModels.h"
#include "tests/engine/model/ModelSceneFolder.h"

#include <string_view>

inline constexpr std::string_view kInventoryScene = R"(
texture pic 40 60
quad key texture=pic at=10,20,0
quad key_b texture=pic at=0,0,0 size=80,120
quad shell texture=pic at=0,0,0 size=20,20
)";

inline constexpr std::string_view kInventoryVxScene = R"(
texture pic 40 60
quad key texture=pic at=0,0,0
quad lamp texture=pic at=0,0,0
quad lamp_b texture=pic at=0,0,0
)";

inline constexpr std::string_view kPanelScene = R"(
hitshape frame outline
  point 0 0 0
  point 100 0 0
  point 100 100 0
  point 0 100 0
end
hitshape slot outline
  point -20 -20 0
  point 20 -20 0
  point 20 20 0
  point -20 20 0
end
)";

class cItemPictureTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_scenes = std::make_unique<cModelSceneFolder>();
        m_scenes->AddScene("inventory", kInventoryScene);
        m_scenes->AddScene("inventory_vx", kInventoryVxScene);
        m_scenes->AddScene("panel", kPanelScene);
        m_scenes->AddTexture("pic", 4, 4);
        m_scenes->Mount();
        GetInventoryModels().Add("inventory_vx");
        GetInventoryModels().Add("inventory");
    }
    void TearDown() override {
        GetInventoryModels().Clear();
        if (m_scenes)
            m_scenes->Unmount();
        m_scenes.reset();
        cRecordingDeviceTest::TearDown();
    }

    std::unique_ptr<cModelSceneFolder> m_scenes;
};
