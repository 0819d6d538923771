// Start-up on the packed demo content, and the game binary itself: packing
// a generated tree, running on the packs, settings kept between runs.

#include "engine/core/FileSystem.h"
#include "engine/core/Language.h"
#include "engine/core/Singleton.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/Localization.h"
#include "engine/resources/TextManager.h"
#include "game/main/GameMain.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

const std::string kBinDir = GAME_BIN_DIR;

// Runs the game binary in a folder with its per-user data in userData.
int RunGame(const std::string& folder, const std::string& userData, std::vector<std::string> args) {
    std::string program = kBinDir + "/game";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"XDG_DATA_HOME=" + userData, "GAME_LOG_QUIET=1", "HOME=" + userData};
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    cScopedCurrentFolder inFolder(folder);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string UserFolder(const cTempFolder& userData) {
    return userData / "KorvellEntertainment/Tessary's games/Quenwick_Ossivane";
}

TEST(StartupTest, PackedDemoTextsResolveInEachLanguage) {
    struct Case {
        const char* code;
        const char16_t* newGame;
        const char16_t* platform;
    };
    const Case kCases[] = {
        {"", u"New game", u"desktop"},
        {"de", u"Neues Spiel", u"Rechner"},
        {"xx", u"New game", u"desktop"},  // no such archive: English
    };
    ASSERT_FALSE(FolderExists(kBinDir + "/data")) << "the game must run on packs";
    ASSERT_TRUE(PathExists(kBinDir + "/data"));
    for (const auto& c : kCases) {
        cTempFolder userData;
        setenv("XDG_DATA_HOME", userData.Path().c_str(), 1);
        cScopedCurrentFolder inBin(kBinDir);
        ResetLanguage();
        if (*c.code)
            SetCommandLineLanguage(c.code);
        MountDataSources();
        GetFrameworkUtils()->ReadGameConfig("pc");
        EXPECT_EQ(GetTextManager()->GetText("menu\\main\\new_game"), c.newGame) << c.code;
        EXPECT_EQ(GetTextManager()->GetText("platform"), c.platform) << c.code;
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
    }
    ResetLanguage();
}

TEST(StartupTest, GameRunsOnPacksAndKeepsItsSettings) {
    cTempFolder userData;
    ASSERT_EQ(RunGame(kBinDir, userData.Path(), {"-loc", "de"}), 0);
    std::string settings = UserFolder(userData) + "/Quenwick_Ossivane.xml";
    ASSERT_TRUE(PathExists(settings));
    EXPECT_NE(userData.ReadFile("KorvellEntertainment/Tessary's games/Quenwick_Ossivane/Quenwick_Ossivane.xml")
                  .find("<item id=\"low_quality\" value=\"false\"/>"),
              std::string::npos);
    std::string log = userData.ReadFile("KorvellEntertainment/Tessary's games/Quenwick_Ossivane/Quenwick_Ossivane_0.txt");
    EXPECT_NE(log.find("Engine is initialized."), std::string::npos) << log;
    EXPECT_NE(log.find("Saved on Exit"), std::string::npos) << log;

    // A value the player changed survives the next run.
    userData.WriteFile("KorvellEntertainment/Tessary's games/Quenwick_Ossivane/Quenwick_Ossivane.xml",
                       "<config><config><item id=\"low_quality\" value=\"true\"/></config></config>");
    ASSERT_EQ(RunGame(kBinDir, userData.Path(), {}), 0);
    EXPECT_NE(userData.ReadFile("KorvellEntertainment/Tessary's games/Quenwick_Ossivane/Quenwick_Ossivane.xml")
                  .find("<item id=\"low_quality\" value=\"true\"/>"),
              std::string::npos);
}

TEST(StartupTest, GameBinaryPacksAGeneratedTree) {
    cTempFolder tree, userData;
    for (int i = 0; i < 6; ++i)
        tree.WriteFile("data/file" + std::to_string(i) + ".bin", std::string(40, char('a' + i)));
    tree.WriteFile("data/game_config.xml", "<game_config/>");
    tree.WriteFile("localization.fr/texts.xml", "<texts/>");
    tree.WriteFile("SaveSlots/slot.data", "slot");
    ASSERT_EQ(RunGame(tree.Path(), userData.Path(), {"-multipack", "100", "-o", tree / "out"}), 1);
    for (const char* pack : {"data", "data1", "data2", "localization.fr", "SaveSlots"})
        EXPECT_TRUE(PathExists(tree / ("out/" + std::string(pack)))) << pack;
    EXPECT_EQ(tree.ReadFile("out/data").substr(0, 4), "RDFZ");

    // The folder a path such as "x-package" names never starts pack mode.
    ASSERT_EQ(RunGame(tree.Path(), userData.Path(), {"-o", tree / "x-package"}), 0);
    EXPECT_FALSE(PathExists(tree / "x-package"));
}

}  // namespace
