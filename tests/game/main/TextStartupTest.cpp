// The text renderer's start-up on the packed demo content: the configured
// fonts bind by id, the default font comes from its pack in binary form with
// every page texture found, and the statistics overlay draws with it.

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/Singleton.h"
#include "engine/text/FontResource.h"
#include "engine/text/GraphicsResourceTypes.h"
#include "engine/text/StatsOverlay.h"
#include "engine/text/TextRenderer.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/Config.h"
#include "game/main/Game.h"
#include "game/main/GameMain.h"
#include "game/main/TextStartup.h"
#include "platform/gpu/GpuDevice.h"

#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/support/GlLeakCheckOff.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// A 512 x 384 GL window in the folder of the game program, a fresh user data
// folder, the packed data mounted and the "pc" configuration read.
class TextStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        m_inBin.emplace(GAME_BIN_DIR);
        ASSERT_TRUE(StartGlGraphics("text_startup_test", 512, 384));
        RegisterGraphicsResourceTypes();
        MountDataSources();
        GetFrameworkUtils()->ReadGameConfig("pc");
    }
    void TearDown() override {
        m_inBin.reset();
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
    }

    cTempFolder m_userData;
    std::optional<cScopedCurrentFolder> m_inBin;
};

TEST_F(TextStartupTest, PackedDemoFontsBindAndTheOverlayDrawsWithThem) {
    cLogCapture log;
    StartTextRenderer(GetFrameworkUtils()->GetData());
    SetTextBoxToScreen();
    SetDefaultTextFont();

    cTextRenderer* text = GetTextRenderer();
    // The two general fonts, and the hidden-object list's two line fonts
    // under the ids its lines ask for.
    ASSERT_EQ(text->GetFonts().size(), 4u);
    EXPECT_EQ(text->GetFonts().at(0)->GetName(), "default");
    EXPECT_EQ(text->GetFonts().at(1)->GetName(), "title");
    EXPECT_EQ(text->GetFonts().at(17)->GetName(), "ispy_active");
    EXPECT_EQ(text->GetFonts().at(62)->GetName(), "ispy");
    EXPECT_EQ(text->GetBox(), (sIntRect{0, 0, 512, 384}));
    cFontResource* font = text->GetMesh().GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), "default");
    ASSERT_FALSE(font->GetTextures().empty());
    for (cTextureResource* page : font->GetTextures()) {
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->GetTexture(), nullptr);
        EXPECT_FALSE(page->GetTexture()->IsEmpty());
    }
    for (char16_t c : std::u16string(
             u"Quenwick \u00E9\u00FC \u041F\u0440\u0438\u0432\u0435\u0442 \u05E9\u05DC\u05D5\u05DD"))
        EXPECT_TRUE(text->HasGlyph(0, c)) << int(c);

    // The overlay's 1024 x 768 onto 512 x 384: its text at the top left.
    cStatsOverlay overlay(1024.0f, 768.0f, 1.0f, 2000.0f, cVector3(0, 0, 0));
    overlay.Draw();
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{0, 0, 160, 40}, bgra));
    int lit = 0;
    for (size_t i = 0; i + 3 < bgra.size(); i += 4)
        lit += bgra[i] + bgra[i + 1] + bgra[i + 2] > 384;
    EXPECT_GT(lit, 50);
    EXPECT_FALSE(log.Contains("font texture missing"));
    EXPECT_FALSE(log.Contains("wasn't found"));
    EXPECT_EQ(log.ErrorCount(), 0) << (log.Lines().empty() ? "" : log.Lines().front());
}

TEST_F(TextStartupTest, F1SwitchesTheStatisticsOverlayOfTheGameFrame) {
    setenv("ALSOFT_DRIVERS", "null", 1);  // the game object starts its music
    StartTextRenderer(GetFrameworkUtils()->GetData());
    cGame game;
    // F1 is a developer key.
    game.EnableDeveloperMode();
    SetTextBoxToScreen();
    SetDefaultTextFont();
    cInput* input = GetInput();
    input->OnActivate(true);
    // Nothing else draws yet: the overlay's draws are the frame's.
    auto frameDraws = [&] {
        EXPECT_TRUE(game.Render());
        return GetGraphics()->GetDrawCallCount();
    };
    EXPECT_FALSE(game.IsShowingStats());
    EXPECT_EQ(frameDraws(), 0u);
    for (bool shown : {true, false}) {
        input->OnKey(SDL_SCANCODE_F1, true);
        game.Update(0.02f);
        input->OnKey(SDL_SCANCODE_F1, false);
        game.Update(0.02f);
        EXPECT_EQ(game.IsShowingStats(), shown);
        EXPECT_EQ(frameDraws() > 0, shown);
    }
    EXPECT_GE(game.GetStats().GetFrames(), 1);
}

}  // namespace
