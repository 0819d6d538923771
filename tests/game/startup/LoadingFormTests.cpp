/*
 * Follows the loading form from creation to closing, first without a model and then with one whose
 * clips are driven by a timed player. Creation only queues the form, so both tests update the
 * object manager once before they look at the camera parent or the model's objects. Model files
 * are written into a temporary folder that is also the current one, which lets the resource
 * manager find them under a relative path.
 */
#include "game/startup/LoadingForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/widgets/LoaderThread.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const char* const kLoadingModel = R"(<scene>
  <object name="screen"><object name="spinner"/></object>
</scene>)";

class LoadingFormTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Cleared before the object manager goes, so that the global pointer is not left naming a
        // form during or after that deletion.
        SetLoadingForm(nullptr);
        delete cObjectManager::Instance();
        // Asked first because a test need not have made a resource manager.
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    sTimedPlayerScope players;
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

}  // namespace

TEST_F(LoadingFormTest, TheFormIsQueuedUnderTheCameraAndHandedToTheLoaders) {
    // No "loading" model: the form is made all the same and draws nothing.
    cLoadingForm* form = CreateLoadingForm();
    EXPECT_EQ(GetLoadingForm(), form);
    EXPECT_EQ(form->GetName(), "loading");
    EXPECT_EQ(form->GetParent(), nullptr);
    EXPECT_TRUE(form->GetNode().GetChildren().empty());
    GetObjectManager()->Update(0.0f);
    EXPECT_EQ(form->GetParent(), GetObjectManager()->GetCamera());
    EXPECT_FALSE(form->IsVisible());
    form->Show();
    EXPECT_EQ(form->GetState(), gfsAppear);
    EXPECT_TRUE(form->IsVisible());
}

TEST_F(LoadingFormTest, ShowingPlaysProgressOverTheAppearAndCloseLeavesIt) {
    RegisterSceneResourceType();
    m_folder.WriteFile("data/loading.rscene", kLoadingModel);
    GetResourceManager()->AddFile("data");
    cLoadingForm* form = CreateLoadingForm();
    GetObjectManager()->Update(0.0f);
    cGameObject* spinner = form->GetNode().FindByPath("screen/spinner");
    ASSERT_NE(spinner, nullptr);
    cTimedClipPlayer* player =
        GiveClips(spinner, {{"appear", 0.4f}, {"progress", 1.0f}, {"disappear", 0.3f}});
    // The clip is 1 s long and the update below is 5 s, so only a looping clip can still be
    // playing after it.
    player->loops["progress"] = true;

    // Each showing starts the ring anew, also one that comes while the
    // form is disappearing (the next loader started).
    for (int showing = 0; showing < 2; ++showing) {
        form->Show();
        // On the second pass the form is still in gfsDisappear with "disappear" current, and Show
        // must switch back to "progress" at time 0.
        EXPECT_EQ(player->current, "progress") << showing;
        EXPECT_TRUE(player->playing) << showing;
        EXPECT_EQ(player->time, 0.0f) << showing;
        GetObjectManager()->Update(5.0f);
        EXPECT_TRUE(player->playing) << showing;
        form->Close();
        EXPECT_EQ(player->current, "disappear") << showing;
        EXPECT_EQ(form->GetState(), gfsDisappear) << showing;
    }
}
