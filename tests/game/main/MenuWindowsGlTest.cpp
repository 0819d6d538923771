// The menus' small windows opened as "-form NAME" opens them, in the game
// built from the packed demo content on a real GL context (SDL's offscreen
// driver): the high-score board filled with the localised default entries
// in English and German and closed by its button, the credits roll that
// closes at a click or at its end (a click while they go changes nothing),
// the about window's version line, and the help question's two answers.

#include "core/Language.h"
#include "core/TextConvert.h"
#include "engine/app/Input.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/TextObject.h"
#include "game/menus/CreditsForm.h"
#include "game/menus/HighScoreForm.h"
#include "game/main/Game.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/InProcessGame.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kMenuWindowFrame = 1.0f / 32.0f;

class MenuWindowsGlTest : public ::testing::Test {
protected:
    void TearDown() override {
        m_game.reset();
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
        SetLanguageFromCommandLine(m_language);
    }

    // The game in the language, with the form of that model opened.
    void Open(const std::string& model, const std::string& language = "en") {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        SetLanguageFromCommandLine(language);
        ASSERT_TRUE(StartGlGraphics("menu_windows_test", 1024, 768));
        m_game = StartInProcessGame();
        cLogCapture log;
        cGame::StartHandler handler;
        ASSERT_TRUE(m_game->RunCommandLine({"-form", model}, handler));
        EXPECT_EQ(log.ErrorCount(), 0);
    }

    static cGameForm* Form(const char* name) {
        return dynamic_cast<cGameForm*>(GetObjectManager()->GetCamera()->GetNode().FindChild(name));
    }

    // One frame with the left button down or up at the middle of the window.
    void Frame(bool left = false) {
        cInput* input = GetInput();
        input->SetPointerPosition(512, 384);
        if (left != m_left)
            input->OnMouseButton(eMouseButton::Left, left);
        m_left = left;
        m_game->Update(kMenuWindowFrame);
    }
    void Wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += kMenuWindowFrame)
            Frame();
    }
    void Click() {
        Frame(true);
        Frame(false);
    }

    static std::string TextOf(cGameObject* object) {
        const auto* text = dynamic_cast<cTextObject*>(object);
        return text ? WideToUtf8String(text->GetTextVisual().GetText()) : std::string("(no text object)");
    }

    std::string m_language = GetLanguageCode();
    cTempFolder m_userData;
    cScopedCurrentFolder m_inBin{GAME_BIN_DIR};
    std::unique_ptr<cGame> m_game;
    bool m_left = false;
};

TEST_F(MenuWindowsGlTest, TheHighScoreBoardShowsTheLocalisedDefaultsAndItsButtonClosesIt) {
    const struct {
        const char* language;
        const char* first;
        const char* last;
    } cases[] = {{"en", "Keeper Aldous", "Little Nell"}, {"de", "Wärter Aldous", "Die kleine Nell"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Open("high_scores", c.language);
        // Attached under its parent at the next update.
        Frame();
        cGameForm* form = Form(cHighScoreForm::kFormName);
        ASSERT_NE(form, nullptr);
        Wait(0.6f);
        EXPECT_EQ(form->GetState(), gfsWorking);
        cGameObject* board = form->GetNode().FindChild("back");
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(TextOf(board->GetNode().FindChild("player_1")), c.first);
        EXPECT_EQ(TextOf(board->GetNode().FindChild("high_scores_1")), "50000");
        EXPECT_EQ(TextOf(board->GetNode().FindChild("player_10")), c.last);
        EXPECT_EQ(TextOf(board->GetNode().FindChild("high_scores_10")), "5000");

        // The board is drawn: its rows are lit between the dark margins.
        ASSERT_TRUE(GetGraphics()->BeginFrame());
        GetObjectManager()->Render();
        const sRgb margin = ReadBackPixel(100, 384);
        const sRgb board_ = ReadBackPixel(512, 140);
        EXPECT_LT(margin.r + margin.g + margin.b, 60) << margin;
        EXPECT_GT(board_.r + board_.g + board_.b, 60) << board_;
        GetGraphics()->EndFrame();

        board->GetNode().FindChild("ok")->FireEvent("on_click");
        EXPECT_EQ(form->GetState(), gfsDisappear);
        Wait(0.5f);
        // The screen stays for the next time the menu shows it.
        EXPECT_EQ(Form(cHighScoreForm::kFormName), form);
        EXPECT_FALSE(form->IsOpen());
        TearDown();
    }
}

TEST_F(MenuWindowsGlTest, TheCreditsRollUntilAClickAndASecondClickWhileTheyGoChangesNothing) {
    Open("credits_scene");
    auto* credits = dynamic_cast<cCreditsForm*>(Form(cCreditsForm::kFormName));
    ASSERT_NE(credits, nullptr);
    Wait(1.0f);
    ASSERT_EQ(credits->GetState(), gfsWorking);
    EXPECT_TRUE(credits->IsRollPlaying());
    EXPECT_EQ(TextOf(credits->GetNode().FindDescendant("text_version")), "Version 1.0.0");

    Click();
    ASSERT_EQ(credits->GetState(), gfsDisappear);
    // The disappear takes 0.4 s; a click half way must not start it again.
    Wait(0.2f);
    Click();
    Wait(0.3f);
    EXPECT_EQ(Form(cCreditsForm::kFormName), nullptr)
        << "the credits did not go at the end of their disappear";
}

TEST_F(MenuWindowsGlTest, TheCreditsCloseThemselvesWhenTheRollEnds) {
    Open("credits_scene");
    cCreditsForm* credits = dynamic_cast<cCreditsForm*>(Form(cCreditsForm::kFormName));
    ASSERT_NE(credits, nullptr);
    Wait(20.0f);
    EXPECT_EQ(credits->GetState(), gfsWorking);
    Wait(6.0f);
    EXPECT_EQ(Form(cCreditsForm::kFormName), nullptr);
}

TEST_F(MenuWindowsGlTest, TheAboutWindowShowsTheVersionAndGoesAtItsButton) {
    Open("about");
    Frame();
    cGameForm* about = Form("about");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(TextOf(about->GetNode().FindDescendant("text_version")), "Version 1.0.0");
    Wait(0.3f);
    about->GetNode().FindDescendant("ok")->FireEvent("on_click");
    Wait(0.3f);
    EXPECT_EQ(Form("about"), nullptr);
}

TEST_F(MenuWindowsGlTest, BothHelpAnswersSwitchTutorialsOnAndOnlyTheExpertFlagDiffers) {
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        Open("select_level");
        cGameForm* question = Form("difficultyMenu");
        ASSERT_NE(question, nullptr);
        // The profile the scripts play in, as a started story has it.
        m_game->GetOrCreateScriptWorld();
        cGameProfile* profile = GetScriptProfile();
        ASSERT_NE(profile, nullptr);
        profile->m_helpEnabled = false;
        profile->m_expertMode = std::string(answer) == "yes";
        cGameObject* button = question->GetNode().FindDescendant(answer);
        ASSERT_NE(button, nullptr);
        // Not yet working: the answer is not taken.
        button->FireEvent("on_click");
        EXPECT_FALSE(profile->m_helpEnabled);
        Wait(0.3f);
        ASSERT_EQ(question->GetState(), gfsWorking);
        button->FireEvent("on_click");
        EXPECT_TRUE(profile->m_helpEnabled);
        EXPECT_EQ(profile->GetVariable("global.show_help"), "true");
        EXPECT_EQ(profile->m_expertMode, std::string(answer) == "no");
        EXPECT_EQ(question->GetState(), gfsDisappear);
        TearDown();
    }
}

}  // namespace
