// The options window's full screen on a real window (the offscreen video
// driver with a GL device): ticking the box takes the window to full
// screen and unticking brings it back, with widescreen offered only in
// full screen; a desktop too small for a window keeps the box ticked and
// disabled until the desktop grows.

#include "engine/menus/GameOptions.h"

#include "core/Singleton.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/menus/GameOptionsTestModel.h"
#include "tests/support/GlLeakCheckOff.h"

#include "platform/window/PlatformWindow.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class GameOptionsGlTest : public ::testing::Test, protected cOptionsWindowFixture {
protected:
    // Every service starts on the test's own context: what an earlier test
    // of the program left (a graphics service without one) goes first.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        ASSERT_TRUE(StartGlGraphics("options_gl_test", kWidth, kHeight));
        Start();
        // The settings ask for the window the device was made with.
        SetSetting("video.width", std::to_string(kWidth));
        SetSetting("video.height", std::to_string(kHeight));
        SetSetting("video.window", "true");
        SetSetting("video.widescreen", "true");
    }
    void TearDown() override {
        Stop();
        SingletoneBase::DestroyAll();
    }

    bool WindowIsFullscreen() { return GetApplication()->GetWindow()->IsFullscreen(); }
};

TEST_F(GameOptionsGlTest, TheFullScreenBoxSwitchesTheWindowAndBack) {
    ASSERT_FALSE(WindowIsFullscreen());
    Window()->Show();
    EXPECT_FALSE(IsChecked("window_options/fullscreen"));
    EXPECT_FALSE(Window()->GetWidescreenBox()->IsEnabled());
    EXPECT_FALSE(IsChecked("window_options/widescreen"));

    Check("window_options/fullscreen", true);
    EXPECT_EQ(Setting("video.window"), "false");
    EXPECT_TRUE(WindowIsFullscreen());
    EXPECT_FALSE(GetGraphics()->GetAppliedSettings().window);
    // Widescreen is offered in full screen, with the player's stored choice.
    EXPECT_TRUE(Window()->GetWidescreenBox()->IsEnabled());
    EXPECT_TRUE(IsChecked("window_options/widescreen"));

    Check("window_options/fullscreen", false);
    EXPECT_EQ(Setting("video.window"), "true");
    EXPECT_FALSE(WindowIsFullscreen());
    EXPECT_TRUE(GetGraphics()->GetAppliedSettings().window);
    EXPECT_FALSE(Window()->GetWidescreenBox()->IsEnabled());
    EXPECT_FALSE(IsChecked("window_options/widescreen"));
    // Unticking it for the window keeps the choice for the next full screen.
    EXPECT_EQ(Setting("video.widescreen"), "true");
}

TEST_F(GameOptionsGlTest, WidescreenResetsTheDeviceWithTheNewStretch) {
    SetSetting("video.window", "false");
    SetSetting("video.widescreen", "false");
    GetGraphics()->ResetDevice(GetGraphics()->GetRequestedSettings());
    Window()->Show();
    ASSERT_TRUE(IsChecked("window_options/fullscreen"));
    ASSERT_TRUE(Window()->GetWidescreenBox()->IsEnabled());
    EXPECT_TRUE(GetGraphics()->IsFullscreenStretch());
    Check("window_options/widescreen", true);
    EXPECT_EQ(Setting("video.widescreen"), "true");
    EXPECT_FALSE(GetGraphics()->IsFullscreenStretch());
}

TEST_F(GameOptionsGlTest, WidescreenStaysOffWhereItIsNotOffered) {
    // The switch keeps it off; so does a desktop of the picture's own shape.
    const int saved = OptionsNoWidescreen;
    OptionsNoWidescreen = 1;
    Window()->Show();
    Check("window_options/fullscreen", true);
    ASSERT_TRUE(WindowIsFullscreen());
    EXPECT_FALSE(Window()->GetWidescreenBox()->IsEnabled());
    OptionsNoWidescreen = saved;

    Check("window_options/fullscreen", false);
    GetGraphics()->OverrideDesktop(1600, 1200, sIntRect{0, 0, 1600, 1160});
    Window()->Show();
    Check("window_options/fullscreen", true);
    EXPECT_FALSE(Window()->GetWidescreenBox()->IsEnabled());
    EXPECT_EQ(Setting("video.widescreen"), "true");
}

TEST_F(GameOptionsGlTest, ADesktopTooSmallForAWindowKeepsFullScreenUntilItGrows) {
    GetGraphics()->OverrideDesktop(800, 600, sIntRect{0, 0, 800, 600});
    Window()->Show();
    cGameObject* box = Control("window_options/fullscreen");
    EXPECT_TRUE(Window()->IsFullscreen());
    EXPECT_TRUE(IsChecked("window_options/fullscreen"));
    EXPECT_FALSE(box->IsEnabled());

    GetGraphics()->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1040});
    Window()->Update(0.0f);
    EXPECT_TRUE(box->IsEnabled());
    EXPECT_FALSE(IsChecked("window_options/fullscreen"));
}

}  // namespace
