// The display tests' own X server (Xvfb) between one client and the next:
// the screen tests open and close a window test after test on one server,
// and the process tests run one xdotool after another against it.

#include "tests/support/ChildProcess.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <string>

// The server does not reset when its last client leaves: a reset would put
// the pointer back in the middle of the screen, and drop a client that
// connects while it runs (the next test's window: "x11 not available").
// Each xdotool run is a client that leaves; the pointer one moves is where
// the next finds it.
TEST(XvfbDisplayTest, TheServerKeepsItsStateWhenItsLastClientLeaves) {
    if (!cXvfbDisplay::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/packages.txt lists it)";
    ASSERT_EQ(cXvfbDisplay::MissingTool(), "") << "scripts/packages.txt installs it";
    cXvfbDisplay display(640, 480);
    ASSERT_TRUE(display.IsRunning()) << display.GetError();
    const struct { int x, y; } kPoints[] = {{10, 20}, {600, 30}, {50, 400}};
    for (const auto& point : kPoints) {
        const std::string wanted = "x:" + std::to_string(point.x) + " y:" + std::to_string(point.y);
        SCOPED_TRACE(wanted);
        ASSERT_TRUE(display.MoveMouse(point.x, point.y)) << "the server dropped the connection";
        const sChildResult found =
            RunChild({"xdotool", "getmouselocation"}, {"DISPLAY=" + display.GetName()});
        ASSERT_EQ(found.code, 0) << "the server dropped the connection";
        EXPECT_EQ(found.output.substr(0, found.output.find(" screen:")), wanted) << "the server was reset";
    }
}
