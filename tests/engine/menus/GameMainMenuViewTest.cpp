// The main menu's own cameras show only the menu: a window drawn after it
// gets the view it would have had without the menu.

#include "engine/menus/GameMainMenu.h"

#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"
#include "tests/engine/menus/UserListFixture.h"

#include <gtest/gtest.h>

namespace {

class GameMainMenuViewTest : public cUserListFixture {};

// An object the draw always collects, so its entry shows the view it got.
cGameObject* CollectedObject(const char* name, cGameObject* parent) {
    auto* object = new cGameObject(name, parent);
    object->GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
    return object;
}

cViewTransform* ViewOf(const RenderList& list, const char* name) {
    for (const sRenderEntry& entry : list)
        if (entry.object->GetName() == name)
            return entry.camera;
    return nullptr;
}

TEST_F(GameMainMenuViewTest, AWindowAfterTheMenuKeepsTheScreensViewNotTheMenusCamera) {
    auto* menu = new cGameMainMenu();
    Attach(menu);
    auto* beam = new cCameraObject("beam_camera", menu);
    CollectedObject("beam", beam);
    CollectedObject("window", GetObjectManager()->GetCamera());
    menu->Show();
    GetObjectManager()->Update(0.0f);

    cCameraObject* screen = GetObjectManager()->GetCameraObject();
    RenderList list;
    cViewTransform* camera = nullptr;
    screen->CollectRenderables(list, camera);
    EXPECT_EQ(ViewOf(list, "beam"), &beam->GetView()) << "inside the menu its camera holds";
    EXPECT_EQ(ViewOf(list, "window"), &screen->GetView());
    EXPECT_EQ(camera, &screen->GetView());
}

}  // namespace
