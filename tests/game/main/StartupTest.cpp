// Start-up on the packed demo content, and the game binary itself: packing
// a generated tree, running on the packs in a window, quitting cleanly,
// refusing a second copy, a missing configuration and a crash.

#include "engine/app/BuildInfo.h"
#include "engine/app/Win32Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/Localization.h"
#include "engine/resources/TextManager.h"
#include "engine/sound/SoundFormatReader.h"
#include "engine/sound/SoundResource.h"
#include "game/main/Game.h"
#include "game/main/GameMain.h"
#include "platform/window/PlatformWindow.h"
#include "tests/game/main/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <cstdlib>

namespace {

const std::string kBinDir = GAME_BIN_DIR;

// Points the per-user folders at a temporary folder for one test.
class cUserData {
public:
    cUserData() { setenv("XDG_DATA_HOME", m_folder.Path().c_str(), 1); }
    ~cUserData() { unsetenv("XDG_DATA_HOME"); }
    const cTempFolder& Folder() const { return m_folder; }
    std::string UserFile(const std::string& name) const {
        return m_folder.ReadFile("KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX/" + name);
    }

private:
    cTempFolder m_folder;
};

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
        cUserData userData;
        cScopedCurrentFolder inBin(kBinDir);
        ResetLanguage();
        if (*c.code)
            SetCommandLineLanguage(c.code);
        MountDataSources();
        GetFrameworkUtils()->ReadGameConfig("pc");
        EXPECT_EQ(GetTextManager()->GetText("menu\\main\\new_game"), c.newGame) << c.code;
        EXPECT_EQ(GetTextManager()->GetText("platform"), c.platform) << c.code;
        SingletoneBase::DestroyAll();
    }
    ResetLanguage();
}

TEST(StartupTest, PackedDemoSoundsDecodeFromThePack) {
    cUserData userData;
    {
        cScopedCurrentFolder inBin(kBinDir);
        RegisterSoundTypes();
        MountDataSources();
        struct Case {
            const char* name;
            uint16_t channels;
        };
        for (const Case& c : {Case{"click", 1}, Case{"quenwick_gameplay_theme2_final", 2}}) {
            cSoundResource* sound = FindResource<cSoundResource>(c.name);
            ASSERT_NE(sound, nullptr) << c.name;
            ASSERT_NE(sound->GetReader(), nullptr) << c.name;
            EXPECT_EQ(sound->GetReader()->GetFormat().channels, c.channels) << c.name;
            EXPECT_GT(sound->GetReader()->GetDuration(), 0.0f) << c.name;
            sound->Release();
        }
    }
    SingletoneBase::DestroyAll();
}

TEST(StartupTest, GameTitlesItsWindowWithTheLocalisedTitle) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    cUserData userData;
    std::string previous = GetCurrentFolder();
    {
        cScopedCurrentFolder inBin(kBinDir);
        SetCommandLineLanguage("de");
        GetEditionFlags()->Set(1);
        MountDataSources();
        GetFrameworkUtils()->ReadGameConfig("pc");
        cStartParams params;
        params.openGl = false;
        params.singleInstance = false;
        ASSERT_TRUE(GetApplication()->CreateAppWindow(params, "title_test", "Loading..."));
        cGame game;
        EXPECT_EQ(GetApplication()->GetWindow()->GetTitle(), "Quenwick Ossivane: Das Bonuskapitel");
    }
    SingletoneBase::DestroyAll();
    SetCurrentFolder(previous);
    ResetLanguage();
}

TEST(StartupTest, GameRunsOnPacksQuitsCleanlyAndKeepsItsSettings) {
    cTempFolder userData;
    {
        cGameProcess game(kBinDir, userData.Path(), {"-loc", "de"});
        ASSERT_TRUE(game.WaitForLog("Engine is initialized.")) << game.ReadLog();
        game.Signal(SIGTERM);  // the window system's quit
        EXPECT_EQ(game.Wait(), 0);
        std::string log = game.ReadLog();
        EXPECT_NE(log.find("Saving..."), std::string::npos) << log;
        EXPECT_NE(log.find("Saved on Exit"), std::string::npos) << log;
        EXPECT_NE(log.find("Log end"), std::string::npos) << log;
    }
    const std::string settings = "KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX/Quenwick_Ossivane_VX.xml";
    EXPECT_NE(userData.ReadFile(settings).find("<item id=\"low_quality\" value=\"false\"/>"), std::string::npos);

    // A value the player changed survives the next run.
    userData.WriteFile(settings, "<config><config><item id=\"low_quality\" value=\"true\"/></config></config>");
    {
        cGameProcess game(kBinDir, userData.Path(), {});
        ASSERT_TRUE(game.WaitForLog("Engine is initialized."));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
    }
    EXPECT_NE(userData.ReadFile(settings).find("<item id=\"low_quality\" value=\"true\"/>"), std::string::npos);
}

TEST(StartupTest, EmptySwitchRunsAnEmptySceneAndLocationSwitchChoosesItsStart) {
    cTempFolder userData;
    {
        cGameProcess game(kBinDir, userData.Path(), {"-empty"});
        ASSERT_TRUE(game.WaitForLog("Engine is initialized."));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
        EXPECT_EQ(game.ReadLog().find("start location"), std::string::npos);
    }
    {
        cGameProcess game(kBinDir, userData.Path(), {"-location", "location_2_3"});
        ASSERT_TRUE(game.WaitForLog("cGame: start location location_2_3"));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST(StartupTest, SecondCopyExitsWithOneAndTheFirstGoesOn) {
    cTempFolder userData;
    cGameProcess first(kBinDir, userData.Path(), {});
    ASSERT_TRUE(first.WaitForLog("Engine is initialized."));
    EXPECT_EQ(RunGameToEnd(kBinDir, userData.Path(), {}), 1);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
}

TEST(StartupTest, MissingGameConfigIsFatal) {
    cTempFolder tree, userData;
    tree.WriteFile("data/readme.txt", "no configuration here");
    // The window moves to the executable's folder: the game must live there.
    std::filesystem::copy_file(kBinDir + "/game", tree / "game");
    std::filesystem::permissions(tree / "game", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    cGameProcess game(tree.Path(), userData.Path(), {}, tree / "game");
    EXPECT_EQ(game.Wait(), kFatalExitCode);
    EXPECT_NE(game.ReadLog().find("PROGRAM ABORTING! game_config.xml is missing!"), std::string::npos)
        << game.ReadLog();
}

TEST(StartupTest, CrashWritesAReportInTheUserFolder) {
    cTempFolder userData;
    cGameProcess game(kBinDir, userData.Path(), {});
    ASSERT_TRUE(game.WaitForLog("Engine is initialized."));
    game.Signal(SIGSEGV);
    EXPECT_EQ(game.Wait(), -SIGSEGV);
    cDirectoryListing reports(GameUserFolder(userData.Path()) + "/crash_log_*.txt", false);
    ASSERT_EQ(reports.GetFiles().size(), 1u);
    std::string report = userData.ReadFile("KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX/" +
                                           reports.GetFiles()[0].m_fileName);
    EXPECT_NE(report.find("SIGSEGV"), std::string::npos) << report;
}

TEST(StartupTest, TestLoadMeasuresAndEndsWithoutSaving) {
    cTempFolder userData;
    // "-o" is no pack switch: a folder named like "x-package" never packs.
    cGameProcess game(kBinDir, userData.Path(), {"-test_load", "-o", "x-package"});
    EXPECT_EQ(game.Wait(), 0);
    std::string log = game.ReadLog();
    EXPECT_NE(log.find("mainmenu total: "), std::string::npos) << log;
    EXPECT_NE(log.find("total time "), std::string::npos) << log;
    EXPECT_EQ(log.find("Saved on Exit"), std::string::npos) << log;
    EXPECT_FALSE(PathExists(kBinDir + "/x-package"));
}

TEST(StartupTest, GameBinaryPacksAGeneratedTreeWithoutAWindow) {
    cTempFolder tree, userData;
    for (int i = 0; i < 6; ++i)
        tree.WriteFile("data/file" + std::to_string(i) + ".bin", std::string(40, char('a' + i)));
    tree.WriteFile("data/game_config.xml", "<game_config/>");
    tree.WriteFile("localization.fr/texts.xml", "<texts/>");
    tree.WriteFile("SaveSlots/slot.data", "slot");
    ASSERT_EQ(RunGameToEnd(tree.Path(), userData.Path(), {"-multipack", "100", "-o", tree / "out"}), 1);
    for (const char* pack : {"data", "data1", "data2", "localization.fr", "SaveSlots"})
        EXPECT_TRUE(PathExists(tree / ("out/" + std::string(pack)))) << pack;
    EXPECT_EQ(tree.ReadFile("out/data").substr(0, 4), "RDFZ");
}

}  // namespace
