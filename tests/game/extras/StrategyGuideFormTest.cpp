// The strategy guide as a book: its page list read from its data (page ids
// only from 1 to the page count, the count capped and never below the home
// page), the pages turned by number with the buttons enabled as the page
// allows, the picture of each page named by its number, a page's own
// pictures in a gallery with its slide show, the chapter marked
// on the home page and cleared at a touch, and the page left two turns ago
// let go at the end of the frame.

#include "game/extras/StrategyGuideForm.h"

#include "game/screens/FadeForm.h"
#include "game/extras/PictureGallery.h"
#include "game/extras/SlideShowForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kGuideBook =
    R"(<scene><object name="book"><object name="page_left" local="1 0 0 0 1 0 0 0 1 -30 12 0"/>)"
    R"(<object name="prev"/><object name="next"/>)"
    R"(<object name="home"/><object name="close"/><object name="current_page_num"/></object></scene>)";
constexpr const char* kGuideHome =
    R"(<scene><object name="home"><object name="chapter_1" page="2"/><object name="chapter_2" page="9"/>)"
    R"(<object name="chapter_3" page="15"/></object></scene>)";
constexpr const char* kGuideText =
    R"(<scene><object name="page_text"><object name="text"/></object></scene>)";

class StrategyGuideFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneResourceType();
        m_folder.WriteFile("data/extracontent_strategy.rscene", kGuideBook);
        m_folder.WriteFile("data/strategy_guide_page_home.rscene", kGuideHome);
        m_folder.WriteFile("data/strategy_guide_page_text.rscene", kGuideText);
        m_folder.WriteFile("data/strategy_guide_page_text_0.rscene", kGuideText);
        GetTextManager()->Clear();
    }
    void TearDown() override {
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    // The guide over the data given ("" writes none).
    cStrategyGuideForm* MakeGuide(const std::string& data) {
        if (!data.empty())
            m_folder.WriteFile("data/strategy_guide.xml", data);
        GetResourceManager()->AddFile("data");
        auto* guide = new cStrategyGuideForm("strategy_guide", GetObjectManager()->GetRoot());
        GetObjectManager()->Update(0.0f);
        return guide;
    }
    static bool Enabled(cStrategyGuideForm* guide, const char* name) {
        return guide->GetNode().FindDescendant(name)->GetProperties().IsEnabled();
    }
    static std::string PageNumberText(cStrategyGuideForm* guide) {
        return guide->GetNode().FindDescendant("current_page_num")->GetProperties().GetByName("text");
    }

    sTimedPlayerScope players;
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

TEST_F(StrategyGuideFormTest, PageIdsOutsideThePagesAreIgnoredAndTheCountIsKeptInBounds) {
    const struct {
        const char* what;
        std::string data;
        int pages;
        std::vector<std::string> page3;
    } kCases[] = {
        {"no data", "", 1, {}},
        {"seven pages",
         R"(<g pictures="7"><p id="3"><i id="a"/><i id=""/><i id="b"/></p></g>)",
         7,
         {"a", "b"}},
        {"no count", R"(<g><p id="3"><i id="a"/></p></g>)", 1, {}},
        {"a count of 0", R"(<g pictures="0"><p id="1"><i id="a"/></p></g>)", 1, {}},
        {"a count that is no number", R"(<g pictures="many"/>)", 1, {}},
        {"a count beyond any guide", R"(<g pictures="4000000000"/>)", cStrategyGuideForm::kMaxPages, {}},
        {"ids past the count or no page",
         R"(<g pictures="3"><p id="4"><i id="x"/></p><p id="0"><i id="y"/></p>)"
         R"(<p id="99999999999"><i id="z"/></p><p id="-3"/><p id="3"><i id="c"/></p></g>)",
         3,
         {"c"}},
    };
    for (const auto& c : kCases) {
        cStrategyGuideForm* guide = MakeGuide(c.data);
        EXPECT_EQ(guide->GetPageCount(), c.pages) << c.what;
        EXPECT_EQ(guide->GetPageEntries(3), c.page3) << c.what;
        EXPECT_TRUE(guide->GetPageEntries(4).empty()) << c.what;
        EXPECT_TRUE(guide->GetPageEntries(-1).empty()) << c.what;
        EXPECT_EQ(guide->GetCurrentPage(), 1) << c.what;
        delete guide;
        GetResourceManager()->RemoveFile("data");
    }
}

TEST_F(StrategyGuideFormTest, PagesTurnWithinTheBookAndTheButtonsFollow) {
    cStrategyGuideForm* guide = MakeGuide(R"(<g pictures="3" picprefix="shot_"/>)");
    EXPECT_EQ(guide->GetShownPage(), guide->GetHomePage());
    EXPECT_FALSE(Enabled(guide, "prev"));
    EXPECT_TRUE(Enabled(guide, "next"));
    EXPECT_FALSE(Enabled(guide, "home"));
    EXPECT_EQ(PageNumberText(guide), "1");

    guide->GoToPage(2);
    EXPECT_EQ(guide->GetCurrentPage(), 2);
    EXPECT_TRUE(Enabled(guide, "prev"));
    EXPECT_TRUE(Enabled(guide, "home"));
    EXPECT_FALSE(guide->GetHomePage()->GetProperties().IsVisible());
    cGameObject* text = guide->GetShownPage()->GetNode().FindDescendant("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetProperties().GetByName("text_id"), "vx\\strategy_guide\\strategy_text_2");
    guide->GoToPage(3);
    EXPECT_FALSE(Enabled(guide, "next"));
    EXPECT_EQ(PageNumberText(guide), "3");
    // Beyond either end nothing turns.
    for (int page : {0, 4, -1}) {
        guide->GoToPage(page);
        EXPECT_EQ(guide->GetCurrentPage(), 3) << page;
    }
    EXPECT_EQ(guide->PictureNameFor(2), "shot_001");
    EXPECT_EQ(guide->PictureNameFor(11), "shot_010");
    EXPECT_EQ(guide->PictureNameFor(101), "shot_100");
}

TEST_F(StrategyGuideFormTest, APageLeftTwoTurnsAgoGoesAtTheEndOfTheFrame) {
    cStrategyGuideForm* guide = MakeGuide(R"(<g pictures="5"/>)");
    guide->GoToPage(2);
    cGameForm* second = guide->GetShownPage();
    guide->GoToPage(3);
    // Still in the tree and closed, kept for the turn.
    EXPECT_EQ(second->GetParent(), static_cast<cGameObject*>(guide->GetFadeParent()));
    EXPECT_FALSE(second->IsDeleteLater());
    EXPECT_EQ(second->GetState(), gfsClosed);
    guide->GoToPage(4);
    EXPECT_TRUE(second->IsDeleteLater());
    // The home page is made once and never let go.
    guide->GoToPage(1);
    guide->GoToPage(2);
    guide->GoToPage(3);
    EXPECT_FALSE(guide->GetHomePage()->IsDeleteLater());
    GetObjectManager()->Update(0.0f);
}

// A page with pictures of its own shows them in a picture gallery at the
// page's text place: its thumbnails from the row model of that many
// pictures, and its slide show with the guide's controls, whose pages are
// the enlargements of the same names.
TEST_F(StrategyGuideFormTest, APagesOwnPicturesMakeAGalleryWithItsSlideShow) {
    m_folder.WriteFile("data/strategy_guide_page_picture_2_small.rscene",
                       R"(<scene><object name="picture_1"/><object name="picture_2"/></scene>)");
    m_folder.WriteFile("data/strategy_guide_page_picture_2_big.rscene",
                       R"(<scene><object name="picture_2"/><object name="picture_1"/></scene>)");
    m_folder.WriteFile("data/strategy_close.rscene",
                       R"(<scene><object name="dark"/><object name="prev"/><object name="next"/>)"
                       R"(<object name="page"/><object name="close"/></scene>)");
    cStrategyGuideForm* guide =
        MakeGuide(R"(<g pictures="4"><p id="3"><i id="study"/><i id="shelf"/></p></g>)");
    guide->GoToPage(2);
    EXPECT_EQ(guide->GetShownPage()->GetNode().FindDescendant("pictures"), nullptr)
        << "a page without its own pictures has no gallery";
    guide->GoToPage(3);
    auto* gallery =
        dynamic_cast<cPictureGallery*>(guide->GetShownPage()->GetNode().FindDescendant("pictures"));
    ASSERT_NE(gallery, nullptr) << "the page's pictures are no gallery";
    const cVector3 at = gallery->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, -30.0f);
    EXPECT_FLOAT_EQ(at.y, 12.0f);
    ASSERT_NE(gallery->GetThumbnails(), nullptr);
    EXPECT_EQ(gallery->GetThumbnails()->GetNode().GetChildCount(), 2u);
    cSlideShowForm* slides = gallery->GetSlideShow();
    ASSERT_EQ(slides->GetPageCount(), 2u);
    EXPECT_EQ(slides->GetPage(0)->GetName(), "picture_1");
    EXPECT_EQ(slides->FindPage("picture_2"), 1);
    ASSERT_NE(slides->GetControls(), nullptr);
    EXPECT_NE(slides->GetControls()->GetNode().FindDescendant("close"), nullptr);
    // The guide's own buttons stay the book's.
    slides->ShowPage(1, false);
    slides->Show();
    cGameObject* close = slides->GetControls()->GetNode().FindDescendant("close");
    close->FireEvent("on_click");
    EXPECT_NE(slides->GetState(), gfsWorking) << "the slide show's close does not close it";
    EXPECT_EQ(guide->GetCurrentPage(), 3);
    EXPECT_NE(guide->GetState(), gfsDisappear) << "the slide show's close closed the guide";
}

TEST_F(StrategyGuideFormTest, HomeMarksTheChapterOfTheLastPageRead) {
    cStrategyGuideForm* guide = MakeGuide(R"(<g pictures="20"/>)");
    EXPECT_EQ(guide->GetChapterPage(), -1);
    guide->GoToPage(12);
    EXPECT_EQ(guide->GetChapterPage(), 12);
    guide->GoToPage(1);
    const auto colour = [guide](const char* chapter) {
        return guide->GetHomePage()->GetNode().FindDescendant(chapter)->GetProperties().GetByName("color_n");
    };
    EXPECT_EQ(colour("chapter_2"), cStrategyGuideForm::kMarkColour);
    EXPECT_NE(colour("chapter_1"), cStrategyGuideForm::kMarkColour);
    EXPECT_NE(colour("chapter_3"), cStrategyGuideForm::kMarkColour);
}

}  // namespace
