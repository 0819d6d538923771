// A form's children come from its scene model; a missing model leaves the
// form empty and says which form and model it was. A model child is a new
// plain child holding the model; nothing is made without the model.

#include "engine/scene/FormModel.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with one scene model on disk and none of the objects or resources of the test
// before, because TearDown deletes both managers.
class FormModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        // "ok" sits inside "back", so a test that finds back/ok knows the nested level was built
        // too, not just the top one.
        m_folder.WriteFile("data/little_window.rscene",
                           "<scene><object name=\"back\"><object name=\"ok\"/></object></scene>");
        GetResourceManager()->AddFile("data");
    }
    void TearDown() override {
        // IsCreated is asked first so that teardown doesn't make a manager only to delete it.
        // Objects go before the resources they may still refer to.
        if (cObjectManager::IsCreated())
            delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    cTempFolder m_folder;
    // Must stay below m_folder: its initializer reads that folder's path, and members are
    // destroyed in reverse order, so this one ends before the folder does. The relative "data" in
    // SetUp depends on it.
    cScopedCurrentFolder m_current{m_folder.Path()};
};

TEST_F(FormModelTest, TheModelsObjectsBecomeTheFormsChildren) {
    cGameObject form("window", nullptr);
    cLogCapture log;
    EXPECT_TRUE(LoadFormModel(form, "little_window"));
    ASSERT_NE(form.GetNode().FindByPath("back/ok"), nullptr);
    EXPECT_FALSE(log.Contains("can not load model"));
}

TEST_F(FormModelTest, AMissingModelLeavesTheFormEmptyAndIsLogged) {
    cGameObject form("window", nullptr);
    cLogCapture log;
    EXPECT_FALSE(LoadFormModel(form, "no_such_window"));
    EXPECT_TRUE(form.GetNode().GetChildren().empty());
    EXPECT_TRUE(log.Contains("window: can not load model \"no_such_window\""));
}

TEST_F(FormModelTest, AModelChildIsNamedAfterItsModelOrTheNameGivenAndNothingIsMadeWithoutIt) {
    cGameObject form("window", nullptr);
    cGameObject* child = AddModelChild(form, "little_window");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetName(), "little_window");
    EXPECT_NE(child->GetNode().FindByPath("back/ok"), nullptr);
    cGameObject* named = AddModelChild(form, "little_window", "copy");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(form.GetNode().FindChild("copy"), named);

    // The size of 2 counts "little_window" and "copy"; a child added before the model was found
    // missing would make it 3.
    EXPECT_EQ(AddModelChild(form, "no_such_window"), nullptr);
    EXPECT_EQ(form.GetNode().GetChildren().size(), 2u);
}

}  // namespace
