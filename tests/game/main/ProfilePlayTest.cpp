// The game on stored profiles, played as a player plays it: "-location hall"
// in a fresh per-user folder plays as the player "Test"; what was played
// is on disk when the game ends (the exit save) and already at a location
// switch (the game screen's save), so a new game on the same folder finds
// "Test" current again where the player left, and "-load" goes on there.
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; the last test runs the real binary
// twice on one per-user folder.

#include "engine/app/BuildInfo.h"
#include "core/FileSystem.h"
#include "core/Singleton.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/resources/Config.h"
#include "game/menus/HighScores.h"
#include "game/main/ProfileStartup.h"
#include "game/state/GameStatistics.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryManager.h"
#include "tests/game/main/GameProcess.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Long enough for a default fade, a flight and the panel's slide to end.
constexpr float kProfileSettleTime = 2.0f;

class ProfilePlayTest : public cLocationPlay {
protected:
    // The game's start-up as far as the players are concerned: the
    // settings store finds the per-user folder, then the profiles start.
    void StartGame() { ASSERT_NO_FATAL_FAILURE(StartPlayers("profile_play_test")); }

    // Runs a switch of the command line whose handler starts the game
    // screen, and waits until the location works.
    void RunSwitch(const std::vector<std::string>& words, const std::string& location) {
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch(words, location));
        Wait(kProfileSettleTime);
    }

    void Click(const std::string& path) {
        Press(ShapeMiddle(Object(path)));
        Wait(kProfileSettleTime);
    }
    static cInventoryManager* Inventory() {
        cGamePanel* panel = GetGamePanel();
        return panel ? panel->GetOwnInventoryManager() : nullptr;
    }

    // The rug uncovers the key; the key goes into the inventory.
    void TakeKey() {
        Click("rug");
        Click("key");
        ASSERT_EQ(Variable("hall.key_place"), "inventory");
        ASSERT_EQ(Profile().GetInventoryCount("key"), 1);
    }

    static std::u16string CurrentName() { return GetProfileManager()->GetCurrentProfileName(); }
};

TEST_F(ProfilePlayTest, TheTestPlayerComesBackHoldingTheKeyAfterTheGameEnded) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(RunSwitch({"-location", "hall"}, "hall"));
    EXPECT_TRUE(CurrentName() == kTestProfileName);
    EXPECT_EQ(GetScriptProfile(), GetCurrentGameProfile())
        << "the game plays in the current player's profile";
    ASSERT_NO_FATAL_FAILURE(TakeKey());
    m_game->Save();
    EndProcess();

    ASSERT_NO_FATAL_FAILURE(StartGame());
    EXPECT_TRUE(CurrentName() == kTestProfileName) << "the last current player is current again";
    const cGameProfile* test = GetCurrentGameProfile();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetInventoryCount("key"), 1);
    EXPECT_EQ(test->GetCurrentLocation(), "hall");
    ASSERT_NO_FATAL_FAILURE(RunSwitch({"-load"}, "hall"));
    ASSERT_NE(Inventory(), nullptr);
    const cInventoryItem* key = Inventory()->FindItem("key");
    ASSERT_NE(key, nullptr) << "the panel does not hold the key";
    EXPECT_TRUE(key->IsShown());
    EXPECT_EQ(Variable("hall.key_place"), "inventory");
}

TEST_F(ProfilePlayTest, AScoreThatEntersTheHighScoresIsOnDiskAtOnceAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(RunSwitch({"-location", "hall"}, "hall"));
    // Sixty morphing objects found are worth 60000 points, more than any
    // default entry.
    GetCurrentGameProfile()->GetStatistics().m_counters[static_cast<size_t>(eStatCounter::MorphingFound)] =
        60;
    const int32_t score = GetGameStatistics()->GetScore();
    ASSERT_GE(score, 60000);
    GetGameStatistics()->SubmitHighScore();
    const tHighScoreTable& table = GetHighScores()->GetStoredRecords();
    ASSERT_EQ(table.size(), 10u);
    EXPECT_EQ(*table.begin(), (std::pair<const int32_t, std::u16string>{score, u"Test"}));
    // In the index: the player's name, the current name and the table's entry.
    std::ifstream file(GetProfileManager()->GetEngineDirectory() + cProfileManager::kIndexFile,
                       std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::string test("T\0e\0s\0t\0", 8);
    int found = 0;
    for (size_t at = bytes.find(test); at != std::string::npos; at = bytes.find(test, at + 1))
        ++found;
    EXPECT_EQ(found, 3);
    EndProcess();

    ASSERT_NO_FATAL_FAILURE(StartGame());
    EXPECT_EQ(GetHighScores()->GetStoredRecords().begin()->second, u"Test");
    EXPECT_EQ(GetHighScores()->GetRecords().rbegin()->first, 10000) << "the lowest default made way";
}

TEST_F(ProfilePlayTest, TheSwitchToTheGardenIsOnDiskBeforeTheGameEnds) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(RunSwitch({"-location", "hall"}, "hall"));
    ASSERT_NO_FATAL_FAILURE(TakeKey());
    // The key, chosen on the raised panel, opens the door.
    cGamePanel* panel = GetGamePanel();
    ASSERT_NE(panel, nullptr);
    Frame(ShapeMiddle(panel->GetNode().FindDescendant("mouse_over")), false);
    Wait(kProfileSettleTime);
    Press(ShapeMiddle(Inventory()->FindItem("key")));
    Click("door");
    ASSERT_EQ(Variable("hall.door_locked"), "false");
    Press(ShapeMiddle(Object("door")));
    ASSERT_TRUE(WaitForLocation("garden"));
    // No exit save: the process ends here as a crash would end it.
    EndProcess();

    ASSERT_NO_FATAL_FAILURE(StartGame());
    EXPECT_TRUE(CurrentName() == kTestProfileName);
    const cGameProfile* test = GetCurrentGameProfile();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetCurrentLocation(), "garden");
    EXPECT_EQ(test->PeekVariable("hall.door_locked"), "false");
    EXPECT_EQ(test->GetInventoryCount("key"), 0) << "the door kept the key";
}

TEST_F(ProfilePlayTest, LoadWithoutASavedGameStartsANewGameAsANewPlayer) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_EQ(GetCurrentGameProfile(), nullptr);
    cLogCapture log;
    cGame::StartHandler handler;
    EXPECT_FALSE(m_game->RunCommandLine({"-load"}, handler));
    EXPECT_TRUE(handler) << "-load without a saved game started nothing";
    EXPECT_EQ(log.CountLines("-load found no saved game; a new game starts"), 1);
    EXPECT_TRUE(CurrentName() == kTestProfileName);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the game binary on the user folder at the hall and ends it as the
// desktop does; the game's log.
std::string PlayHallInTheBinary(const std::string& userData) {
    cGameProcess game(GAME_BIN_DIR, userData, {"-location", "hall"});
    EXPECT_TRUE(game.WaitForLog("cGame: location hall shown")) << game.ReadLog();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
    return game.ReadLog();
}

TEST(ProfileProcessTest, ACutPlayerFileIsKeptAsideAndThePlayerStartsAfresh) {
    cTempFolder userData;
    PlayHallInTheBinary(userData.Path());
    const std::string file = GameUserFolder(userData.Path()) + "/84101115116.profile";
    std::string bytes = ReadWholeFile(file);
    ASSERT_GT(bytes.size(), 10u);
    bytes.resize(bytes.size() - 10);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    const std::string log = PlayHallInTheBinary(userData.Path());
    EXPECT_NE(log.find("profile \"Test\" did not load cleanly: its file is kept aside"), std::string::npos)
        << log;
    EXPECT_EQ(ReadWholeFile(file + ".damaged"), bytes) << "the damaged bytes are gone";
    EXPECT_TRUE(PathExists(file)) << "no fresh file for the player";
    EXPECT_NE(ReadWholeFile(file), bytes);
}

TEST(ProfileProcessTest, TheGameBinaryKeepsTheTestPlayerForTheNextRun) {
    cTempFolder userData;
    {
        cGameProcess game(GAME_BIN_DIR, userData.Path(), {"-location", "hall"});
        ASSERT_TRUE(game.WaitForLog("cGame: location hall shown")) << game.ReadLog();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
    }
    const std::string folder = GameUserFolder(userData.Path());
    EXPECT_TRUE(PathExists(folder + "/profiles.data"));
    EXPECT_TRUE(PathExists(folder + "/84101115116.profile")) << "no file of the player \"Test\"";
    {
        cGameProcess game(GAME_BIN_DIR, userData.Path(), {"-load"});
        EXPECT_TRUE(game.WaitForLog("cGame: location hall shown")) << game.ReadLog();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
        const std::string log = game.ReadLog();
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
}

}  // namespace
