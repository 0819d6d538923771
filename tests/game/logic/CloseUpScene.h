#pragma once
// A top-level location with close-ups for the close-up tests, built from
// small scene files and empty scripts the way the game builds locations, and
// a hand on the input: each Press/Release is one frame of the game loop
// (input snapshot, a pick ray straight through the screen pixel, the
// manager's input walk and update).
//
// Scenes (x, y in screen pixels; the tests give the objects their hit boxes,
// since the scene files carry no geometry):
//   room               "desk"; "frame" with "floor", its background (no
//                      hit box unless a test gives it one)
//   room_zoom          "frame" with "picture" (the background, 0..400 x
//                      0..300) and the button "close" (360..400 x 260..300,
//                      in front of the picture); "lever" (500..600 x 0..100),
//                      clickable, outside the picture
//   room_zoom_inner    "frame" with its own "picture" and "close"
//   room_bare          "shelf" (0..400 x 0..300), nothing marked background
// Every script has an empty "startup" state. A location's first start shows
// only the top objects marked "tooltip" (the frames and the lever here).

#include "engine/app/Input.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/logic/CloseUpFrame.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ScriptCache.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/game/logic/PointerFrame.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

class CloseUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        RegisterWidgetTypes(GetObjectManager()->GetRegistry());
        m_folder.WriteFile("room.rscene", R"(<scene>
  <object name="desk"/>
  <object name="frame"><object name="floor" background="true"/></object>
</scene>)");
        m_folder.WriteFile("room_zoom.rscene", R"(<scene>
  <object name="frame" tooltip="true">
    <object name="picture" background="true"/>
    <button name="close" local="1 0 0 0 1 0 0 0 1 0 0 -10"/>
  </object>
  <object name="lever" tooltip="true"/>
</scene>)");
        m_folder.WriteFile("room_zoom_inner.rscene", R"(<scene>
  <object name="frame" tooltip="true">
    <object name="picture" background="true"/>
    <button name="close" local="1 0 0 0 1 0 0 0 1 0 0 -10"/>
  </object>
</scene>)");
        m_folder.WriteFile("room_bare.rscene", R"(<scene><object name="shelf"/></scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        for (const char* name : {"room", "room_zoom", "room_zoom_inner", "room_bare"}) {
            cXmlDocument document;
            const std::string text = R"(<script><state name="startup"/></script>)";
            ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), name));
            cScriptCache::Get()->AddScript(name, document);
        }
        cObjectManager* manager = GetObjectManager();
        if (cCameraObject* camera = manager->GetCameraObject())
            camera->SetMakesPickRay(false);
        m_top = new cLocationForm("room", manager->GetRoot());
        ASSERT_TRUE(m_top->HasScene());
        ASSERT_TRUE(m_top->Init());
        m_top->Show();
        Settle();
        ASSERT_EQ(m_top->GetState(), gfsWorking);
    }

    void TearDown() override {
        Release();
        delete cObjectManager::Instance();
        cScriptCache::Get()->Clear();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    // One frame with the pointer at (x, y) and the left button as given.
    void Frame(int x, int y, bool left, float dt = 0.02f) {
        FeedPointerFrame(x, y, left, m_left, dt);
        cObjectManager* manager = GetObjectManager();
        manager->DispatchInput();
        manager->Update(dt);
    }
    // A click: the press frame, then the release frame, both at (x, y).
    void Click(int x, int y) {
        Frame(x, y, true);
        Frame(x, y, false);
    }
    // Idle frames at a pointer over nothing, longer than a close-up's fade,
    // so that a form without state animations reaches its next resting
    // state.
    void Settle() {
        for (int i = 0; i < 6; ++i)
            Frame(900, 700, false, 0.1f);
    }
    void Release() {
        if (m_left && cInput::IsCreated()) {
            GetInput()->OnMouseButton(eMouseButton::Left, false);
            GetInput()->Update(0.0f);
            GetInput()->Update(0.0f);
        }
        m_left = false;
    }

    // The close-up of the top location, opened and given time to settle.
    cLocationForm* OpenCloseUp(cLocationForm& owner, const std::string& name) {
        cSubLocationManager& closeUps = owner.GetSubLocations();
        cLocationForm* form = closeUps.GetOrCreate(name);
        EXPECT_NE(form, nullptr) << name;
        if (!form)
            return nullptr;
        closeUps.Open(form);
        Settle();
        EXPECT_EQ(form->GetState(), gfsWorking) << name;
        return form;
    }

    // A hit box over (x0, y0)..(x1, y1) in screen pixels for the object,
    // whatever its world transform: the box is given in its local space.
    void GiveBox(cGameObject* object, float x0, float y0, float x1, float y1) {
        ASSERT_NE(object, nullptr);
        UpdateWorldAll(GetObjectManager()->GetRoot());
        const cMatrix& inverse = object->GetTransform().GetInverseWorld();
        const cVector3 a = Vec3Transform(cVector3(x0, y0, -900.0f), inverse);
        const cVector3 b = Vec3Transform(cVector3(x1, y1, 900.0f), inverse);
        cBox box;
        box.m_min = cVector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        box.m_max = cVector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
        m_shapes.emplace_back(box);
        object->GetTransform().GetCollisionRef().SetHitShape(&m_shapes.back());
    }

    // "room_zoom" opened and working, with its hit boxes (given once it is
    // shown, so that they sit where the player sees the objects).
    cLocationForm* OpenZoom() {
        cLocationForm* zoom = OpenCloseUp(*m_top, "room_zoom");
        if (!zoom)
            return nullptr;
        cGameObject* root = zoom->GetSceneRoot();
        GiveBox(root->GetNode().FindByPath("frame/picture"), 0, 0, 400, 300);
        GiveBox(root->GetNode().FindByPath("frame/close"), 360, 260, 400, 300);
        cGameObject* lever = root->GetNode().FindChild("lever");
        GiveBox(lever, 500, 0, 600, 100);
        lever->GetProperties().SetByName("click_enable", "true");
        return zoom;
    }

    cFakeScriptWorld m_world;
    cTempFolder m_folder;
    cLocationForm* m_top = nullptr;
    std::deque<cBoxShape> m_shapes;
    bool m_left = false;
};
