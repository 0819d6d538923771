/*
 * Follows the picture size from the text in the settings to the first window and to the graphics
 * service. ParseVideoSide judges one side, ReadVideoSize turns the pair into a size or falls back
 * to 1024 x 768, and the service's requested settings keep the last size they accepted. The
 * settings and the graphics service are global objects, so the fixture deletes them around each
 * test to keep values from leaking.
 */
#include "engine/graphics/VideoSize.h"

#include "engine/app/Win32Application.h"
#include "core/FileSystem.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/Config.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class VideoSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before a window is created, since SDL picks its video driver when video starts; the
        // offscreen driver needs no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A settings object another test left behind keeps the video
        // settings its graphics service had: each case starts from none.
        if (cConfig::IsCreated())
            delete cConfig::Instance();
    }
    void TearDown() override {
        // The service goes before the settings it follows, and the checks are needed because some
        // tests never create it.
        if (cGraphics::IsCreated())
            delete cGraphics::Instance();
        if (cConfig::IsCreated())
            delete cConfig::Instance();
    }

    // Window creation moves to the executable's folder; every test goes back.
    cScopedCurrentFolder m_folder{GetCurrentFolder()};
};

}  // namespace

// The start-up sizes the first window from the settings through this reader.
TEST_F(VideoSizeTest, TheClientSizeComesFromTheVideoSettings) {
    struct Case {
        const char* width;
        const char* height;
        int expectedWidth;
        int expectedHeight;
    };
    // One bad side discards both: "800x" with "600" gives 1024 x 768, not 1024 x 600.
    const Case kCases[] = {
        {nullptr, nullptr, 1024, 768}, {"800", "600", 800, 600}, {"800x", "600", 1024, 768},
        {"-5", "600", 1024, 768},      {"800", "0", 1024, 768},  {"16385", "600", 1024, 768},
    };
    for (const auto& c : kCases) {
        cConfig* config = GetConfig();
        if (c.width) {
            config->SetText("video.width", c.width);
            config->SetText("video.height", c.height);
        }
        const sVideoSize size = ReadVideoSize(*config);
        EXPECT_EQ(size, (sVideoSize{c.expectedWidth, c.expectedHeight})) << (c.width ? c.width : "none");
        cStartParams params;
        params.singleInstance = false;
        params.openGl = false;
        params.clientWidth = size.width;
        params.clientHeight = size.height;
        cWin32Application app;
        ASSERT_TRUE(app.CreateAppWindow(params, "VideoSizeTest", "Loading..."));
        int width = 0, height = 0;
        // The requested size is that of the client area, so window borders must not be taken out
        // of it.
        app.GetWindow()->GetClientSize(width, height);
        EXPECT_EQ(width, c.expectedWidth) << (c.width ? c.width : "none");
        EXPECT_EQ(height, c.expectedHeight) << (c.width ? c.width : "none");
        EXPECT_EQ(app.GetWindow()->GetTitle(), "Loading...");
        // The next round's GetConfig then starts without this round's texts.
        delete cConfig::Instance();
    }
}

TEST_F(VideoSizeTest, OneSideIsAWholePositiveNumberUpToTheLimit) {
    struct Case {
        const char* text;
        bool accepted;
        int value;
    };
    // The whole text must be digits, so spaces, exponents and hex are refused, and the value must
    // lie from 1 to 16384.
    const Case kCases[] = {
        {"1", true, 1},     {"640", true, 640},  {"16384", true, 16384}, {"0", false, 0},
        {"-1", false, 0},   {"16385", false, 0}, {"", false, 0},         {" 640", false, 0},
        {"640 ", false, 0}, {"6.4e2", false, 0}, {"0x280", false, 0},
    };
    for (const auto& c : kCases) {
        // The marker 77 shows that a refused text leaves the caller's value untouched.
        int value = 77;
        EXPECT_EQ(ParseVideoSide(c.text, value), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(value, c.accepted ? c.value : 77) << '"' << c.text << '"';
    }
}

TEST_F(VideoSizeTest, TheGraphicsBindingRefusesWhatTheStartUpRefuses) {
    GetConfig()->SetText("video.width", "800");
    GetConfig()->SetText("video.height", "600");
    cGraphics* graphics = GetGraphics();
    EXPECT_EQ(graphics->GetRequestedSettings().width, 800);
    for (const char* text : {"0", "-640", "16385", "640x"}) {
        cLogCapture log;
        // The new text reaches the live service at once, with no call to apply it.
        GetConfig()->SetText("video.width", text);
        EXPECT_EQ(graphics->GetRequestedSettings().width, 800) << text;
        EXPECT_TRUE(log.Contains("is not a picture size")) << text;
        // With the service running, a refused text does not bring back the 1024 x 768 default; the
        // settings still read as the last accepted size.
        EXPECT_EQ(ReadVideoSize(*GetConfig()), (sVideoSize{800, 600})) << text;
    }
    // A good text is still taken after the refusals, and the width stays 800.
    GetConfig()->SetText("video.height", "480");
    EXPECT_EQ(graphics->GetRequestedSettings().height, 480);
    EXPECT_EQ(ReadVideoSize(*GetConfig()), (sVideoSize{800, 480}));
}
