#pragma once
// What the dialog tests share: a folder holding a small shadow form model
// ("form_dialog_shadow" with its back layer, two panels, skip button and
// click-to-continue mark), an object tree, and presses of the left mouse
// button through the real input snapshot.

#include "core/Singleton.h"
#include "engine/app/Input.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("form_dialog_shadow.rscene", R"(<scene>
  <object name="back"/>
  <object name="small_panel"><text name="text"/></object>
  <object name="large_panel"><text name="text"/></object>
  <object name="skip_holder"><object name="skip"/></object>
  <object name="ctc_holder"><object name="ctc"/></object>
</scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        GetObjectManager();
    }
    // Every service the test made goes with it (the input, the graphics
    // service its text objects started, the resources): a later test in the
    // same program starts from none.
    void TearDown() override {
        SetButton(false);
        delete cObjectManager::Instance();
        GetResourceManager()->RemoveFile(m_folder.Path());
        SingletoneBase::DestroyAll();
    }
    // The left button goes down or up in a new input frame.
    static void SetButton(bool down) {
        GetInput()->OnMouseButton(eMouseButton::Left, down);
        GetInput()->Update(0.0f);
    }

private:
    cTempFolder m_folder;
};
