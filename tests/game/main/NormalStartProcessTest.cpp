// The real game binary started with no switch, on the offscreen driver: it
// plays both logos, finishes its loading, leaves the loading screen for the
// main menu and still quits cleanly.

#include "tests/game/main/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(NormalStartProcessTest, NoSwitchPlaysTheLogosAndTheLoadingScreenIntoTheMainMenu) {
    cTempFolder userData;
    cGameProcess game(kGameBinDir, userData.Path(), {});
    for (const char* line : {"GameLogo: korvell_logo shows", "GameLogo: tessarys_logo shows",
                             "cPreloader: loading finished", "cPreloader: the loading screen leaves"})
        ASSERT_TRUE(game.WaitForLog(line)) << line << "\n" << game.ReadLog();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
    const std::string log = game.ReadLog();
    EXPECT_LT(log.find("korvell_logo shows"), log.find("tessarys_logo shows"));
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
}

TEST(NormalStartProcessTest, QuittingDuringTheLogosEndsCleanly) {
    cTempFolder userData;
    cGameProcess game(kGameBinDir, userData.Path(), {});
    ASSERT_TRUE(game.WaitForLog("GameLogo: korvell_logo shows")) << game.ReadLog();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
