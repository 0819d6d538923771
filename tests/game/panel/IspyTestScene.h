#pragma once
// A hidden-object location for the list tests, built from a small scene file
// and an empty script the way the game builds locations, a game panel tree
// of the test's own with an "ispy_panel" of three lines, and a host that
// records what the controls ask of the manager.
//
// Scene "hall" (translations x, y, z):
//   cup (-300, 0, 10), cup_sh, cup_inv   cup@2 (200, 100, 10)
//   key (100, 0, 20), key_inv            lamp (0, -100, 10)
//   shelf / vase, shelf / vase_sh        vase_sh (under the scene root too)
//   ispyeffect_0 / hog_effect, ispyeffect_1 / emitter, ispyeffect_3
// Texts (group "hall"): "cup" Cup, "key" Key, "vase" Vase in "default";
// "lamp" Lamp only in "vx". Every object is shown.

#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/LocationForm.h"
#include "game/panel/GamePanel.h"
#include "game/panel/IspyControl.h"
#include "game/script/ScriptCache.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/game/logic/LocationSoundRecorder.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class cRecordingIspyHost : public cIspyControlHost {
public:
    cGameObject* GetPanelRoot() override { return panelRoot; }
    void SwitchPanel(ePanelType type, float fade, float delay) override {
        switches.push_back(std::to_string(type) + " " + std::to_string(fade) + " " + std::to_string(delay));
        shownType = type;
    }
    ePanelType GetShownPanelType() const override { return shownType; }
    void PlayFindSound() override { ++findSounds; }
    void SetFoundThisPass() override { ++foundPasses; }
    void ShowHintOn(eHintShowMode mode, const cVector3& position, const std::string&) override {
        hintModes.push_back(mode);
        hints.push_back(position);
    }

    cGameObject* panelRoot = nullptr;
    std::vector<std::string> switches;
    ePanelType shownType = PANEL_TYPE_INVENTORY;
    int findSounds = 0;
    int foundPasses = 0;
    std::vector<int> hintModes;
    std::vector<cVector3> hints;
};

class IspyTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("hall.rscene", R"(<scene>
  <object name="cup" local="1 0 0 0 1 0 0 0 1 -300 0 10"/>
  <object name="cup_sh" local="1 0 0 0 1 0 0 0 1 -300 0 10"/>
  <object name="cup_inv"/>
  <object name="cup@2" local="1 0 0 0 1 0 0 0 1 200 100 10"/>
  <object name="key" local="1 0 0 0 1 0 0 0 1 100 0 20"/>
  <object name="key_inv"/>
  <object name="lamp" local="1 0 0 0 1 0 0 0 1 0 -100 10"/>
  <object name="shelf"><object name="vase"/><object name="vase_sh"/></object>
  <object name="vase_sh"/>
  <object name="ispyeffect_0"><object name="hog_effect"/></object>
  <object name="ispyeffect_1"><object name="emitter"/></object>
  <object name="ispyeffect_3"/>
</scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        const std::string script = R"(<script><state name="startup"/></script>)";
        cXmlDocument document;
        ASSERT_TRUE(document.LoadFromMemory(script.data(), script.size(), "hall"));
        cScriptCache::Get()->AddScript("hall", document);
        const std::string texts = R"(<texts><group><group name="texts">
  <group name="default"><group name="hall">
    <phrase name="cup" text="Cup"/><phrase name="key" text="Key"/><phrase name="vase" text="Vase"/>
  </group></group>
  <group name="vx"><group name="hall"><phrase name="lamp" text="Lamp"/></group></group>
</group></group></texts>)";
        cXmlDocument textDocument;
        ASSERT_TRUE(textDocument.LoadFromMemory(texts.data(), texts.size(), "texts"));
        ASSERT_TRUE(GetTextManager()->Load(&textDocument.GetRoot(), ""));

        cObjectManager* manager = GetObjectManager();
        if (cCameraObject* camera = manager->GetCameraObject())
            camera->SetMakesPickRay(false);
        m_hall = new cLocationForm("hall", manager->GetRoot());
        ASSERT_TRUE(m_hall->HasScene());
        ASSERT_TRUE(m_hall->Init());
        m_hall->Show();
        for (int i = 0; i < 6; ++i)
            manager->Update(0.1f);
        // A first start shows only the objects marked for it: show them all.
        ShowTree(m_hall->GetSceneRoot());

        m_panelRoot = std::make_unique<cGameObject>("game_panel", nullptr);
        cGameObject* list = new cGameObject("ispy_panel", m_panelRoot.get());
        for (int i = 1; i <= 3; ++i)
            m_lineObjects.push_back(new cGameObject("ispy_text_" + std::to_string(i), list));
        new cGameObject("description", list);
        m_host.panelRoot = m_panelRoot.get();
    }

    void TearDown() override {
        m_panelRoot.reset();
        delete cObjectManager::Instance();
        cScriptCache::Get()->Clear();
        GetTextManager()->Clear();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    static void ShowTree(cGameObject* object) {
        object->GetProperties().SetVisible(true);
        for (cGameObject* child : object->GetNode().GetChildren())
            ShowTree(child);
    }

    cGameObject* Find(const std::string& path) { return m_hall->GetSceneRoot()->GetNode().FindByPath(path); }

    // A record of the list "hall" shown by the control type, opened.
    cIspyRecord& AddRecord(const std::vector<std::string>& names, const std::string& type = "text") {
        cIspyRecord& record = m_world.profile.AddIspyRecord("hall", type);
        for (const std::string& name : names)
            record.m_objects[name].locationName = "hall";
        record.m_opened = true;
        return record;
    }

    // A hit box around the whole screen, click-enabled.
    void MakeClickable(cGameObject* object) {
        cBox box;
        box.m_min = cVector3(-10000, -10000, -10000);
        box.m_max = cVector3(10000, 10000, 10000);
        m_shapes.emplace_back(box);
        object->GetTransform().GetCollisionRef().SetHitShape(&m_shapes.back());
        object->GetProperties().SetByName("click_enable", "true");
    }

    void AimMouse() {
        GetObjectManager()->SetPickRay(0.0f, 0.0f, -1000.0f, 0.0f, 0.0f, 2000.0f);
        UpdateWorldAll(GetObjectManager()->GetRoot());
    }

    cFakeScriptWorld m_world;
    cLocationSoundRecorder m_sounds;
    cTempFolder m_folder;
    cLocationForm* m_hall = nullptr;
    std::unique_ptr<cGameObject> m_panelRoot;
    std::vector<cGameObject*> m_lineObjects;
    cRecordingIspyHost m_host;
    std::deque<cBoxShape> m_shapes;
};
