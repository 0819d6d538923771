// Scene objects the player can take: what a location collects when its scene
// is built, what taking one shows and hangs at the cursor, and what letting
// go puts back. The cursor manager and the inventory are seen through a
// recording stand-in for both roles.

#include "game/logic/SelectableObjects.h"

#include "engine/app/Input.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "tests/game/commands/LocationFormFixtures.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the location asked of the cursor manager and the inventory, in order.
class cRecordingPanel : public cCursorRole, public cInventoryRole {
public:
    cRecordingPanel() {
        InstallRole<cCursorRole>(this);
        InstallRole<cInventoryRole>(this);
    }
    ~cRecordingPanel() override {
        UninstallRole<cCursorRole>(this);
        UninstallRole<cInventoryRole>(this);
    }
    cRecordingPanel(const cRecordingPanel&) = delete;
    cRecordingPanel& operator=(const cRecordingPanel&) = delete;

    void AddHotObject(cGameObject* object) override { calls.push_back("add:" + NameOf(object)); }
    void RemoveHotObject(cGameObject* object) override { calls.push_back("remove:" + NameOf(object)); }
    void DetachObject() override { calls.push_back("detach"); }
    void ResetSelection() override {
        calls.push_back("reset");
        // The game's inventory lets go of the location's selection as well.
        if (location)
            location->GetLogic().SelectObject("");
    }
    // The inventory selects the item of a taken object as the game's does:
    // it lets go of what it held first, which clears the location's
    // selection.
    void SelectByName(const std::string& /*name*/, bool /*attach*/) override {
        if (selectingLocation)
            selectingLocation->GetLogic().SelectObject("");
    }

    std::string Take() {
        std::string joined;
        for (const std::string& call : calls)
            joined += (joined.empty() ? "" : " ") + call;
        calls.clear();
        return joined;
    }

    std::vector<std::string> calls;
    cLocationForm* location = nullptr;
    cLocationForm* selectingLocation = nullptr;

private:
    static std::string NameOf(cGameObject* object) { return object ? object->GetName() : "null"; }
};

// The attic: a key with its cursor picture, a coin without one, a lamp that
// cannot be taken.
class SelectableObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("attic.rscene", R"(<scene>
  <object name="key" selectable="true" local="1 0 0 0 1 0 0 0 1 10 20 0"><object name="key_i" local="1 0 0 0 1 0 0 0 1 3 4 0"/></object>
  <object name="coin" selectable="true"/>
  <object name="lamp"/>
</scene>)");
        GetResourceManager()->AddFile(m_folder.Path());
        form = new cLocationForm("attic", GetObjectManager()->GetRoot());
        ASSERT_TRUE(form->HasScene());
        world.topForm = form;
        panel.selectingLocation = form;
        world.openForms["attic"] = form;
        key = form->FindSceneObject("key");
        picture = form->FindSceneObject("key.key_i");
        coin = form->FindSceneObject("coin");
        ASSERT_TRUE(key && picture && coin);
    }
    void TearDown() override {
        delete form;
        delete cObjectManager::Instance();
        if (cInput::IsCreated())
            delete cInput::Instance();
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    cSelectableObjects& Selectables() { return form->GetSelectableObjects(); }

    cFormWorld world;
    cRecordingPanel panel;
    cLocationForm* form = nullptr;
    cGameObject* key = nullptr;
    cGameObject* picture = nullptr;
    cGameObject* coin = nullptr;

private:
    cTempFolder m_folder;
};

TEST_F(SelectableObjectsTest, TheLoadedSceneHidesAndMarksTheCursorPictures) {
    EXPECT_EQ(Selectables().GetCount(), 2u);
    EXPECT_FALSE(picture->IsVisible());
    EXPECT_EQ(picture->GetProperties().GetByName(cSelectableObjects::kCursorPictureProperty), "true");
    EXPECT_TRUE(key->IsVisible());
    EXPECT_TRUE(coin->IsVisible());
}

TEST_F(SelectableObjectsTest, AnObjectWithoutPictureIsTakenAndLettingGoDropsEveryHotObject) {
    Selectables().Select("coin");
    EXPECT_EQ(Selectables().GetSelectedName(), "coin");
    EXPECT_FALSE(coin->IsVisible());
    // Nothing was selected before, so nothing is let go; no picture to hang.
    EXPECT_EQ(panel.Take(), "reset");

    Selectables().ClearSelection();
    EXPECT_TRUE(Selectables().GetSelectedName().empty());
    EXPECT_TRUE(coin->IsVisible());
    EXPECT_EQ(panel.Take(), "remove:null reset detach");

    Selectables().ClearSelection();
    EXPECT_EQ(panel.Take(), "");
}

TEST_F(SelectableObjectsTest, TheTakenPictureHangsAtTheCursorAndGoesBackWhenAnotherIsTaken) {
    const cMatrix scenePlace = picture->GetTransform().GetLocalMatrix();
    Selectables().Select("key");
    EXPECT_FALSE(key->IsVisible());
    EXPECT_TRUE(picture->IsVisible());
    const cVector3& mouse = GetInput()->GetMousePosition();
    const cVector3 hung = picture->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(hung.x, mouse.x);
    EXPECT_FLOAT_EQ(hung.y, mouse.y);
    EXPECT_FLOAT_EQ(hung.z, cSelectableObjects::kPictureDepth);
    EXPECT_EQ(panel.Take(), "reset add:key_i");

    // Taking another object lets the key go first.
    Selectables().Select("coin");
    EXPECT_TRUE(key->IsVisible());
    EXPECT_FALSE(picture->IsVisible());
    EXPECT_EQ(picture->GetTransform().GetLocalMatrix(), scenePlace);
    EXPECT_EQ(panel.Take(), "reset remove:key_i reset detach");
    EXPECT_EQ(Selectables().GetSelectedName(), "coin");
}

TEST_F(SelectableObjectsTest, AnUnknownNameOnlyLetsGoOfTheCurrentOne) {
    Selectables().Select("key");
    panel.Take();
    Selectables().Select("lamp");
    EXPECT_TRUE(Selectables().GetSelectedName().empty());
    EXPECT_TRUE(key->IsVisible());
    EXPECT_TRUE(form->FindSceneObject("lamp")->IsVisible());
    EXPECT_EQ(panel.Take(), "reset remove:key_i reset detach");
}

TEST_F(SelectableObjectsTest, LettingGoShowsTheTakenObjectInFullAgain) {
    const auto alpha = [](cGameObject* object) { return object->GetTransform().GetLocalColor().a; };
    panel.location = form;
    Selectables().Select("coin");
    EXPECT_EQ(alpha(coin), 0.0f) << "the scene's picture stays while the coin is carried";
    Selectables().ClearSelection();
    EXPECT_TRUE(coin->IsVisible());
    EXPECT_EQ(alpha(coin), 1.0f) << "the coin went back invisible";
}

TEST_F(SelectableObjectsTest, TheLogicLettingGoOfItsSelectionLetsGoOfTheTakenObject) {
    Selectables().Select("coin");
    form->GetLogic().ClearSelection();
    EXPECT_TRUE(Selectables().GetSelectedName().empty());
    EXPECT_TRUE(coin->IsVisible());
}

}  // namespace
