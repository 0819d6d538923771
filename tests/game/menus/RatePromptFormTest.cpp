// The rate window: its answer buttons close it with the player's answer,
// which the rate prompt turns into the rated and declined flags and, for
// rate, the store's rate link (recorded here instead of a browser); a
// clicked star taps; without a model the window answers no thanks.

#include "game/menus/RatePromptForm.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "core/Singleton.h"
#include "core/UrlOpener.h"
#include "engine/app/Input.h"
#include "engine/profiles/StoreLinks.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kRatingModel =
    "<scene><object name=\"window\">"
    "<object name=\"rate\"/><object name=\"remind\"/><object name=\"no\"/><object name=\"cancel\"/>"
    "<object name=\"but1\"><object name=\"star\"/></object>"
    "<object name=\"but2\"><object name=\"star\"/></object>"
    "<object name=\"but3\"><object name=\"star\"/></object>"
    "</object></scene>";

class RatePromptFormTest : public ::testing::Test {
protected:
    // The prompt and the settings it keeps its answers in start new: what
    // an earlier test of the program left (a decline) goes first.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        RegisterSceneResourceType();
        m_folder.WriteFile(WithModel() ? "data/rating.rscene" : "data/other.rscene", kRatingModel);
        GetResourceManager()->AddFile("data");
        SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return browserStarts;
        });
        InstallRatePromptForm();
        // Each case starts with a player who was never asked (a reset keeps
        // the declined flag: a fresh block clears it too).
        cMemoryStream fresh;
        WriteU32(fresh, static_cast<uint32_t>(-1));
        WriteBool(fresh, false);
        WriteBool(fresh, false);
        fresh.Seek(0, eSeekOrigin::Start);
        GetRatePrompt()->ReadBlock(u"", fresh, cRatePrompt::kBlockVersion);
    }
    void TearDown() override {
        SetRatePromptFormFactory(nullptr);
        SetUrlOpener(nullptr);
        delete cObjectManager::Instance();
        if (cResourceManager::IsCreated())
            delete cResourceManager::Instance();
    }

    virtual bool WithModel() const { return true; }

    // The open rate window under the root, after its attachment.
    cRatePromptForm* OpenWindow() {
        GetObjectManager()->Update(0.0f);
        for (cGameObject* child : GetObjectManager()->GetRoot()->GetNode().GetChildren())
            if (auto* form = dynamic_cast<cRatePromptForm*>(child))
                return form;
        return nullptr;
    }
    // The window the main menu's "rating" opens; null when none opened.
    cRatePromptForm* OpenFromMenu() { return GetRatePrompt()->Show() ? OpenWindow() : nullptr; }
    void Click(cRatePromptForm* form, const std::string& name) {
        form->GetNode().FindDescendant(name)->FireEvent("on_click");
    }
    void RunFrames() {
        for (int i = 0; i < 4; ++i)
            GetObjectManager()->Update(0.1f);
    }

    sTimedPlayerScope players;
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
    std::vector<std::string> opened;
    bool browserStarts = true;
};

TEST_F(RatePromptFormTest, AnswersSetTheFlagsAndOnlyRateOpensTheLink) {
    struct Case {
        const char* button;
        bool fromMenu;
        bool rated;
        bool declined;
        bool link;
    };
    const Case kCases[] = {
        {"rate", true, true, false, true},     {"rate", false, true, false, true},
        {"remind", true, false, false, false}, {"cancel", false, false, false, false},
        {"no", true, false, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.button) + (c.fromMenu ? " from the menu" : " from a button"));
        GetRatePrompt()->ResetBlock(u"");
        opened.clear();
        cRatePrompt* prompt = GetRatePrompt();
        ASSERT_TRUE(c.fromMenu ? prompt->Show() : prompt->OpenFromButton(nullptr, -1));
        cRatePromptForm* form = OpenWindow();
        ASSERT_NE(form, nullptr);
        Click(form, c.button);
        // The link waits until the window has closed.
        EXPECT_TRUE(opened.empty());
        RunFrames();
        EXPECT_FALSE(prompt->IsShowing());
        EXPECT_EQ(prompt->IsRated(), c.rated);
        EXPECT_EQ(prompt->IsDeclined(), c.declined);
        EXPECT_EQ(opened, c.link ? std::vector<std::string>{GetStoreLinks()->GetUrl(cStoreLinks::kRate)}
                                 : std::vector<std::string>{});
    }
}

TEST_F(RatePromptFormTest, AClickedStarTapsAndOnlyOneAtATime) {
    cRatePromptForm* form = OpenFromMenu();
    ASSERT_NE(form, nullptr);
    RunFrames();
    Click(form, "but1");
    RunFrames();
    cGameObject* first = form->GetNode().FindByPath("window/but1/star");
    EXPECT_EQ(form->GetTappedStar(), first);
    // A second star waits until the first has untapped.
    Click(form, "but2");
    RunFrames();
    EXPECT_EQ(form->GetTappedStar(), first);
    Click(form, "remind");
    RunFrames();
    EXPECT_FALSE(GetRatePrompt()->IsShowing());
}

// The player sees the rating chosen: the clicked star and those before it
// lit, the others dimmed; before any click all are dimmed.
TEST_F(RatePromptFormTest, TheChosenStarsAreLitAndTheOthersDimmed) {
    cRatePromptForm* form = OpenFromMenu();
    ASSERT_NE(form, nullptr);
    auto shown = [form] {
        std::string shades;
        for (const char* star : {"but1", "but2", "but3"}) {
            const float red = form->GetNode().FindDescendant(star)->GetTransform().GetLocalColor().r;
            shades += red == 1.0f ? "*" : red == cRatePromptForm::kDimmedStar ? "." : "?";
        }
        return shades;
    };
    EXPECT_EQ(shown(), "...");
    const struct {
        const char* star;
        const char* shown;
    } kCases[] = {{"but2", "**."}, {"but3", "***"}, {"but1", "*.."}};
    for (const auto& c : kCases) {
        Click(form, c.star);
        RunFrames();
        EXPECT_EQ(shown(), c.shown) << c.star;
    }
    EXPECT_EQ(form->GetChosenStars(), 1);
    Click(form, "remind");
    RunFrames();
}

// The press that sets a tapped star down goes on to the button under the
// mouse: "rate" answers at its first click.
TEST_F(RatePromptFormTest, ThePressAfterAStarStillReachesTheButtons) {
    cRatePromptForm* form = OpenFromMenu();
    ASSERT_NE(form, nullptr);
    RunFrames();
    Click(form, "but2");
    RunFrames();
    ASSERT_NE(form->GetTappedStar(), nullptr);
    cInput* input = GetInput();
    input->OnMouseButton(eMouseButton::Left, true);
    input->Update(0.0f);
    EXPECT_FALSE(form->HandleInput()) << "the press stopped at the window";
    input->OnMouseButton(eMouseButton::Left, false);
    input->Update(0.0f);
    delete cInput::Instance();
    Click(form, "rate");
    RunFrames();
    EXPECT_FALSE(GetRatePrompt()->IsShowing());
    EXPECT_TRUE(GetRatePrompt()->IsRated());
}

// The window has gone when the browser fails to start: the player is told
// rather than left with a click that did nothing.
TEST_F(RatePromptFormTest, ARateLinkWithoutABrowserIsToldToThePlayer) {
    for (const bool starts : {true, false}) {
        browserStarts = starts;
        GetRatePrompt()->ResetBlock(u"");
        cRatePromptForm* form = OpenFromMenu();
        ASSERT_NE(form, nullptr);
        cLogCapture log;
        Click(form, "rate");
        RunFrames();
        EXPECT_FALSE(GetRatePrompt()->IsShowing());
        EXPECT_EQ(log.Contains("no web browser could be started"), !starts) << starts;
    }
}

class RatePromptFormWithoutModelTest : public RatePromptFormTest {
protected:
    bool WithModel() const override { return false; }
};

TEST_F(RatePromptFormWithoutModelTest, TheWindowAnswersNoThanks) {
    cLogCapture log;
    ASSERT_TRUE(GetRatePrompt()->OpenFromButton(nullptr, 4));
    RunFrames();
    EXPECT_FALSE(GetRatePrompt()->IsShowing());
    EXPECT_TRUE(GetRatePrompt()->IsDeclined());
    EXPECT_FALSE(GetRatePrompt()->IsRated());
    EXPECT_TRUE(opened.empty());
}

}  // namespace
