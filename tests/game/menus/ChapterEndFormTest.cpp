// The chapter's end: the score board shows the numbers it was given, its
// button swaps it for the high-score board (the table's rows filled), the
// table's OK closes the form and only then runs the way on; the play time
// reads as minutes and seconds, with hours once there are any; without its
// model nothing is built.

#include "game/menus/ChapterEndForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Runs the chapter-end form on a tiny scene written to a temporary folder, so no packed content is
// needed. The object names in this scene are the paths the tests look up, such as "score/next" and
// "table/ok". The tests fire "on_click" on those objects directly and step the object manager by
// hand, and a counter in the callback shows when the way on runs. The fixture clears the shared
// managers around each test.
std::string ChapterEndModel() {
    return "<scene><object name=\"score\"><object name=\"play_time_value\"/><object name=\"hints_value\"/>"
           "<object name=\"minigames_value\"/><object name=\"score_value\"/><object name=\"next\"/></object>"
           "<object name=\"table\"><object name=\"ok\"/><object name=\"high_scores_1\"/>"
           "<object name=\"player_1\"/></object></scene>";
}

class ChapterEndFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        GetTextManager()->Clear();
    }
    // IsCreated() is asked first so that Instance() is not called just to delete the result. The
    // object manager goes before the resource manager.
    void TearDown() override {
        if (cObjectManager::IsCreated())
            delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }
    // The file has to exist before its folder is added. "data" is a relative path, which works
    // because m_current has made the temporary folder the current one.
    void WriteModel() {
        m_folder.WriteFile("data/chapter_end.rscene", ChapterEndModel());
        GetResourceManager()->AddFile("data");
    }
    static std::string Text(cChapterEndForm& form, const std::string& path) {
        cGameObject* object = form.GetNode().FindByPath(path);
        // A wrong path yields "(missing)", so a failed comparison tells an absent object from an
        // empty text.
        return object ? object->GetProperties().GetByName("text") : "(missing)";
    }
    // False for an absent object as well as for a hidden one.
    static bool Visible(cChapterEndForm& form, const std::string& path) {
        cGameObject* object = form.GetNode().FindByPath(path);
        return object && object->GetProperties().IsVisible();
    }

    sTimedPlayerScope players;
    cTempFolder m_folder;
    // Declared after m_folder because it is built from its path; it is also destroyed first.
    cScopedCurrentFolder m_current{m_folder.Path()};
};

}  // namespace

TEST_F(ChapterEndFormTest, TheScoreThenTheTableThenTheWayOn) {
    WriteModel();
    int closed = 0;
    sChapterSummary summary;
    // 754.9 s is 12 * 60 + 34.9, and the expected "12:34" drops the fraction; rounding would give
    // 12:35.
    summary.playSeconds = 754.9;
    summary.hintsUsed = 2;
    summary.minigamesWon = 3;
    summary.score = 176500;
    cChapterEndForm* form = OpenChapterEndForm(summary, [&closed] { ++closed; });
    ASSERT_NE(form, nullptr);
    GetObjectManager()->Update(0.0f);
    EXPECT_EQ(Text(*form, "score/play_time_value"), "12:34");
    EXPECT_EQ(Text(*form, "score/hints_value"), "2");
    EXPECT_EQ(Text(*form, "score/minigames_value"), "3");
    EXPECT_EQ(Text(*form, "score/score_value"), "176500");
    EXPECT_FALSE(Visible(*form, "table"));
    EXPECT_FALSE(form->IsTableShown());

    // OK of the hidden table does nothing; "next" shows the table.
    form->SelectState(gfsWorking);
    form->GetNode().FindByPath("table/ok")->FireEvent("on_click");
    EXPECT_EQ(form->GetState(), gfsWorking);
    form->GetNode().FindByPath("score/next")->FireEvent("on_click");
    EXPECT_TRUE(form->IsTableShown());
    // The score board is looked up only after this update; zero time passes in it.
    GetObjectManager()->Update(0.0f);
    EXPECT_EQ(form->GetNode().FindByPath("score"), nullptr) << "the score board stayed";
    EXPECT_TRUE(Visible(*form, "table"));
    EXPECT_FALSE(Text(*form, "table/high_scores_1").empty()) << "the table's first row is empty";

    form->GetNode().FindByPath("table/ok")->FireEvent("on_click");
    EXPECT_EQ(form->GetState(), gfsDisappear);
    EXPECT_EQ(closed, 0) << "the way on ran before the form had gone";
    // Sets the closed state directly instead of playing the disappearance through.
    form->SelectState(gfsClosed);
    EXPECT_EQ(closed, 1);
    // TearDown() does not delete this singleton, so it goes here, or its table would outlive the
    // test.
    delete cHighScores::Instance();
}

// The folder is added but WriteModel() is not called. A failed open returns null and leaves the
// callback uncalled.
TEST_F(ChapterEndFormTest, WithoutItsModelNothingIsBuilt) {
    GetResourceManager()->AddFile("data");
    int closed = 0;
    EXPECT_EQ(OpenChapterEndForm(sChapterSummary{}, [&closed] { ++closed; }), nullptr);
    EXPECT_EQ(closed, 0);
}

// Minutes are padded only behind hours: 3723 s is 3600 + 2 * 60 + 3, so "1:02:03". Negative, NaN
// and infinite times all read "0:00".
TEST(ChapterEndPlayTime, ReadsAsMinutesAndSecondsWithHoursOnceThereAreAny) {
    const struct {
        double seconds;
        const char* shown;
    } kCases[] = {
        {0.0, "0:00"},
        {59.99, "0:59"},
        {754.9, "12:34"},
        {3600.0, "1:00:00"},
        {3723.0, "1:02:03"},
        {-5.0, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(cChapterEndForm::FormatPlayTime(c.seconds), c.shown) << c.seconds;
}
