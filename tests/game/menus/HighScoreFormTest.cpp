// The high-score screen's table: the rows of the board are filled in the
// table's order up to the tenth record; a row without both of its texts is
// skipped but counted, rows past the end of a short table stay empty, and a
// player's name is shown as typed.

#include "game/menus/HighScoreForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Eleven rows; the second has no name text.
std::string BoardModel() {
    std::string rows;
    for (int i = 1; i <= 11; ++i) {
        rows += "<object name=\"high_scores_" + std::to_string(i) + "\"/>";
        if (i != 2)
            rows += "<object name=\"player_" + std::to_string(i) + "\"/>";
    }
    return "<scene><object name=\"back\"><object name=\"ok\"/>" + rows + "</object></scene>";
}

class HighScoreFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("data/high_scores.rscene", BoardModel());
        GetResourceManager()->AddFile("data");
        GetTextManager()->Clear();
    }
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    cHighScoreForm* MakeForm() {
        auto* form = new cHighScoreForm(GetObjectManager()->GetCamera());
        GetObjectManager()->Update(0.0f);
        return form;
    }

    static std::string Row(cHighScoreForm& form, const char* prefix, int i) {
        cGameObject* object = form.GetNode().FindByPath("back/" + std::string(prefix) + std::to_string(i));
        return object ? object->GetProperties().GetByName("text") : "(missing)";
    }

    sTimedPlayerScope players;
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

// Notes the camera in force where it is collected.
class cCameraSpy : public cGameObject {
public:
    using cGameObject::cGameObject;
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override {
        seen = camera;
        cGameObject::CollectRenderables(list, camera);
    }
    cViewTransform* seen = nullptr;
};

}  // namespace

TEST_F(HighScoreFormTest, RowsAreFilledInTableOrderAndARowMissingATextIsCounted) {
    cHighScoreForm* form = MakeForm();
    ASSERT_EQ(form->GetParent(), GetObjectManager()->GetCamera());
    // Built with the default table (scores 0 without texts); row 4 is
    // marked to show that a short table leaves it alone.
    form->GetNode().FindByPath("back/high_scores_4")->GetProperties().SetByName("text", "untouched");
    const tHighScoreTable shortTable{{300, u"Kim"}, {200, u"%03"}, {100, u"Lou"}};
    form->FillTable("back", shortTable);
    EXPECT_EQ(Row(*form, "high_scores_", 1), "300");
    EXPECT_EQ(Row(*form, "player_", 1), "Kim");
    // The second row has no name: its score is never set, and the
    // third record goes to the third row.
    EXPECT_EQ(Row(*form, "high_scores_", 2), "");
    EXPECT_EQ(Row(*form, "high_scores_", 3), "100");
    EXPECT_EQ(Row(*form, "player_", 3), "Lou");
    EXPECT_EQ(Row(*form, "high_scores_", 4), "untouched");

    tHighScoreTable longTable;
    for (int i = 1; i <= 12; ++i)
        longTable.emplace(1000 - i, u"P" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    form->FillTable("back", longTable);
    EXPECT_EQ(Row(*form, "high_scores_", 10), "990");
    EXPECT_EQ(Row(*form, "high_scores_", 11), "") << "only ten rows are filled";
    // A missing path leaves everything alone.
    form->FillTable("nowhere", shortTable);
    EXPECT_EQ(Row(*form, "high_scores_", 1), "999");
}

TEST_F(HighScoreFormTest, EachShowFillsTheBoardWithTheTableAsItIsNowAndOkClosesIt) {
    GetHighScores()->AddRecord(99999, u"%Percy");
    cHighScoreForm* form = MakeForm();
    EXPECT_EQ(Row(*form, "player_", 1), "%Percy");
    EXPECT_EQ(Row(*form, "high_scores_", 1), "99999");
    // The menu keeps its form: a score entered after the build (a chapter's
    // end) shows at the next show.
    GetHighScores()->AddRecord(178031, u"Ada");
    form->Show();
    EXPECT_EQ(Row(*form, "player_", 1), "Ada");
    EXPECT_EQ(Row(*form, "high_scores_", 1), "178031");
    form->GetNode().FindByPath("back/ok")->FireEvent("on_click");
    EXPECT_EQ(form->GetState(), gfsDisappear);
    delete cHighScores::Instance();
}

TEST_F(HighScoreFormTest, UnderAMenuWithACameraTheBoardIsCollectedInTheScreensView) {
    auto* menu = new cGameObject("menu", GetObjectManager()->GetRoot());
    auto* beam = new cCameraObject("beam_camera", menu);
    auto* form = new cHighScoreForm(menu);
    GetObjectManager()->Update(0.0f);
    form->GetProperties().SetVisible(true);
    auto* spy = new cCameraSpy("spy", form);
    RenderList list;
    cViewTransform* camera = nullptr;
    menu->CollectRenderables(list, camera);
    ASSERT_NE(GetObjectManager()->GetCameraObject(), nullptr);
    EXPECT_EQ(spy->seen, &GetObjectManager()->GetCameraObject()->GetView())
        << "the beam's view reached the board";
    EXPECT_EQ(camera, &beam->GetView()) << "the menu's own camera was not given back";
}
