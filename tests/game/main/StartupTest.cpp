// Start-up on the packed demo content, and the game binary itself: packing
// a generated tree, running on the packs in a window, quitting cleanly,
// refusing a second copy, a missing configuration and a crash.

#include "engine/app/BuildInfo.h"
#include "engine/app/Win32Application.h"
#include "core/FileSystem.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Singleton.h"
#include "engine/resources/Config.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/Localization.h"
#include "engine/resources/TextManager.h"
#include "engine/sound/SoundFormatReader.h"
#include "engine/sound/SoundResource.h"
#include "game/main/Game.h"
#include "game/main/GameMain.h"
#include "game/main/ProfileStartup.h"
#include "engine/profiles/ProfileManager.h"
#include "game/main/WindowIcon.h"
#include "core/NumberText.h"
#include "engine/text/GraphicsResourceTypes.h"
#include "platform/window/PlatformWindow.h"
#include "tests/game/main/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <string_view>
#include <unistd.h>
#include <filesystem>
#include <cstdlib>

namespace {

// Points the per-user folders at a temporary folder for one test.
class cUserData {
public:
    // m_folder is already built when this body runs, so its path is valid here, and the destructor
    // clears the variable before m_folder itself goes. The last argument replaces a value the
    // environment already had.
    cUserData() { setenv("XDG_DATA_HOME", m_folder.Path().c_str(), 1); }
    ~cUserData() { unsetenv("XDG_DATA_HOME"); }
    const cTempFolder& Folder() const { return m_folder; }
    std::string UserFile(const std::string& name) const {
        return m_folder.ReadFile("KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX/" + name);
    }

private:
    cTempFolder m_folder;
};

// Runs the same lookups three times, from a fresh set of singletons each time, so a text found for
// one language cannot be left over from the one before.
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
    // The two checks together say that "data" exists but is a file, not a folder. With a loose
    // folder there the test would not prove anything about packs.
    ASSERT_FALSE(FolderExists(kGameBinDir + "/data")) << "the game must run on packs";
    ASSERT_TRUE(PathExists(kGameBinDir + "/data"));
    for (const auto& c : kCases) {
        // Both guards live inside the loop, so each language gets an empty user folder, and the
        // variable and the current folder are set before any data is mounted.
        cUserData userData;
        cScopedCurrentFolder inBin(kGameBinDir);
        ResetLanguage();
        // For the empty code no language is set at all, so the first case checks what comes out
        // after a bare ResetLanguage.
        if (*c.code)
            SetCommandLineLanguage(c.code);
        MountDataSources();
        GetFrameworkUtils()->ReadGameConfig("pc");
        EXPECT_EQ(GetTextManager()->GetText("menu\\main\\new_game"), c.newGame) << c.code;
        EXPECT_EQ(GetTextManager()->GetText("platform"), c.platform) << c.code;
        // Ends the pass while the guards still hold, so the singletons go down with the user
        // folder and current folder they were started with, and the next pass mounts everything
        // anew.
        SingletoneBase::DestroyAll();
    }
    // The last case leaves "xx" chosen; later tests in this process must not start with it.
    ResetLanguage();
}

// Looks up one mono and one stereo sound by bare name. A channel count and a length above zero can
// come only from a reader that got as far as the sound's format.
TEST(StartupTest, PackedDemoSoundsDecodeFromThePack) {
    cUserData userData;
    {
        cScopedCurrentFolder inBin(kGameBinDir);
        RegisterSoundTypes();
        MountDataSources();
        struct Case {
            const char* name;
            uint16_t channels;
        };
        for (const Case& c : {Case{"click", 1}, Case{"quenwick_gameplay_theme2_final", 2}}) {
            cSoundResource* sound = FindResource<cSoundResource>(c.name);
            // These two stop the test instead of going on, because the lines after them use the
            // pointers.
            ASSERT_NE(sound, nullptr) << c.name;
            ASSERT_NE(sound->GetReader(), nullptr) << c.name;
            EXPECT_EQ(sound->GetReader()->GetFormat().channels, c.channels) << c.name;
            EXPECT_GT(sound->GetReader()->GetDuration(), 0.0f) << c.name;
            // The reference is given back inside the loop, before DestroyAll takes the singletons
            // down.
            sound->Release();
        }
    }
    SingletoneBase::DestroyAll();
}

TEST(StartupTest, TheWindowIconIsThePackedLighthouse) {
    cUserData userData;
    {
        cScopedCurrentFolder inBin(kGameBinDir);
        RegisterGraphicsResourceTypes();
        MountDataSources();
        std::vector<uint32_t> rgba;
        int width = 0, height = 0;
        // Sizes and pixels are all filled by this call. The checks of 64 by 64 that follow must
        // stop the test on failure, since the samples below use fixed coordinates up to row 62.
        ASSERT_TRUE(LoadIconPixels(kWindowIconName, rgba, width, height));
        ASSERT_EQ(width, 64);
        ASSERT_EQ(height, 64);
        // Pixels are stored row by row: pixel(8, 40) reads element 40 * 64 + 8 = 2568. The four
        // bytes are taken in memory order, red first and alpha last, so the result does not depend
        // on the machine's byte order.
        auto pixel = [&](int x, int y) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&rgba[static_cast<size_t>(y * width + x)]);
            return std::array<int, 4>{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(pixel(0, 0)[3], 0) << "rounded corner: transparent";
        const auto sky = pixel(8, 40);
        EXPECT_EQ(sky[3], 255);
        EXPECT_GT(sky[2], sky[0]) << "night sky: blue over red";
        // This sample and the rock below also catch a picture loaded upside down: row 21 would
        // then show what belongs in row 42, and row 62 what belongs in row 1.
        const auto lamp = pixel(32, 21);
        EXPECT_GT(lamp[0], 200) << "the lit lamp: warm yellow, rows top down";
        EXPECT_GT(lamp[1], 180);
        EXPECT_LT(lamp[2], 150);
        // The limit is on the sum of the three colours, an average below 67 of 255.
        const auto rock = pixel(32, 62);
        EXPECT_LT(rock[0] + rock[1] + rock[2], 200) << "the dark rock at the bottom";
    }
    SingletoneBase::DestroyAll();
}

TEST(StartupTest, GameTitlesItsWindowWithTheLocalisedTitle) {
    // SDL picks its video driver when video starts, so this must be set before CreateAppWindow.
    // The offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    cUserData userData;
    // Taken before the move to the binary's folder and put back after DestroyAll, so the next test
    // starts where this one did.
    std::string previous = GetCurrentFolder();
    {
        cScopedCurrentFolder inBin(kGameBinDir);
        SetCommandLineLanguage("de");
        GetEditionFlags()->Set(1);
        MountDataSources();
        GetFrameworkUtils()->ReadGameConfig("pc");
        cStartParams params;
        params.openGl = false;
        params.singleInstance = false;
        ASSERT_TRUE(GetApplication()->CreateAppWindow(params, "title_test", "Loading..."));
        // The window is created with other words, so the expected title shows that building cGame
        // set it. The game is a local of this block and is gone before DestroyAll removes the
        // singletons it worked with.
        cGame game;
        EXPECT_EQ(GetApplication()->GetWindow()->GetTitle(), "Quenwick Ossivane: Das Bonuskapitel");
    }
    SingletoneBase::DestroyAll();
    SetCurrentFolder(previous);
    ResetLanguage();
}

// Developer mode is off at start whatever a settings file says; switched on
// while the game runs it brings the save slots, although the profiles
// started before it.
TEST(StartupTest, DeveloperModeStartsOffAndBringsTheSaveSlotsWhenSwitchedOn) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    cUserData userData;
    // The file asks for developer mode, so the checks below have something to refuse. It must be
    // written before the configuration is loaded.
    userData.Folder().WriteFile(
        "KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX/Quenwick_Ossivane_VX.xml",
        "<config><config><item id=\"developer_mode\" value=\"true\"/></config></config>");
    std::string previous = GetCurrentFolder();
    {
        cScopedCurrentFolder inBin(kGameBinDir);
        GetEditionFlags()->Set(1);
        GetConfig()->SetText("short_name", GetBuildInfo()->GetProductId());
        ASSERT_TRUE(GetConfig()->Load());
        MountDataSources();
        GetFrameworkUtils()->ReadGameConfig("pc");
        // Both profile folders are moved into the temporary folder before StartProfiles, which
        // keeps the test away from a player's real profiles.
        GetProfileManager()->SetEngineDirectory(userData.Folder().Path());
        GetProfileManager()->SetSaveSlotsDirectory(userData.Folder() / "SaveSlots");
        StartProfiles();
        std::vector<std::u16string> slots;
        // The return value is what counts here, not the list. It is asked three times: after the
        // profiles start, after the game is built, and after developer mode is switched on, where
        // it must turn true.
        EXPECT_FALSE(GetProfileManager()->GetSaveSlotNames(slots));
        cStartParams params;
        params.openGl = false;
        params.singleInstance = false;
        ASSERT_TRUE(GetApplication()->CreateAppWindow(params, "slots_test", "Loading..."));
        cGame game;
        EXPECT_FALSE(game.IsCheatMode()) << "a settings key must not start developer mode";
        EXPECT_FALSE(GetProfileManager()->GetSaveSlotNames(slots));
        // One call has to change both answers, the game's own flag and the profile manager's, and
        // the slots folder must exist afterwards.
        game.EnableDeveloperMode();
        EXPECT_TRUE(game.IsCheatMode());
        EXPECT_TRUE(GetProfileManager()->GetSaveSlotNames(slots));
        EXPECT_TRUE(FolderExists(userData.Folder() / "SaveSlots"));
    }
    SingletoneBase::DestroyAll();
    SetCurrentFolder(previous);
}

TEST(StartupTest, GameRunsOnPacksQuitsCleanlyAndKeepsItsSettings) {
    // A plain folder is enough here: the game is a process of its own and is handed the path, so
    // this process's environment stays as it is.
    cTempFolder userData;
    {
        cGameProcess game(kGameBinDir, userData.Path(), {"-loc", "de"});
        // The signal must wait for this line. SIGTERM sent before the game handles it would kill
        // the process by default, and the exit code would not be 0.
        ASSERT_TRUE(game.WaitForLog("Engine is initialized.")) << game.ReadLog();
        game.Signal(SIGTERM);  // the window system's quit
        EXPECT_EQ(game.Wait(), 0);
        std::string log = game.ReadLog();
        // A normal start is no error: optional files that are absent are not.
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
        EXPECT_EQ(log.find("window icon"), std::string::npos) << log;
        EXPECT_NE(log.find("Saving..."), std::string::npos) << log;
        // The closing lines are checked for presence, not for their order.
        EXPECT_NE(log.find("Saved on Exit"), std::string::npos) << log;
        EXPECT_NE(log.find("Log end"), std::string::npos) << log;
    }
    const std::string settings =
        "KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX/Quenwick_Ossivane_VX.xml";
    // The user folder started empty, so this entry was written by the run itself, with the value
    // the game starts from.
    EXPECT_NE(userData.ReadFile(settings).find("<item id=\"low_quality\" value=\"false\"/>"),
              std::string::npos);
    // Developer mode is never saved.
    EXPECT_EQ(userData.ReadFile(settings).find("developer_mode"), std::string::npos);

    // A value the player changed survives the next run.
    userData.WriteFile(settings,
                       "<config><config><item id=\"low_quality\" value=\"true\"/></config></config>");
    {
        // The first process object is gone by now, so this run meets no other copy. It shares the
        // user folder and so reads the file just written.
        cGameProcess game(kGameBinDir, userData.Path(), {});
        ASSERT_TRUE(game.WaitForLog("Engine is initialized."));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
    }
    // The first run saved false, so a game that ignored the file and wrote its own value again
    // would fail here.
    EXPECT_NE(userData.ReadFile(settings).find("<item id=\"low_quality\" value=\"true\"/>"),
              std::string::npos);
}

TEST(StartupTest, EmptySwitchRunsAnEmptySceneAndLocationSwitchChoosesItsStart) {
    cTempFolder userData;
    {
        cGameProcess game(kGameBinDir, userData.Path(), {"-empty"});
        ASSERT_TRUE(game.WaitForLog("Engine is initialized."));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
        // Checked after Wait, when the process has ended and the log can grow no more; earlier, a
        // missing line could just be a late one.
        EXPECT_EQ(game.ReadLog().find("start location"), std::string::npos);
    }
    {
        // A location of the demo content: one it cannot build is ignored.
        cGameProcess game(kGameBinDir, userData.Path(), {"-location", "study"});
        // Waits for the location's own line, so the run passes only if the switch was taken up.
        ASSERT_TRUE(game.WaitForLog("cGame: start location study"));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST(StartupTest, SecondCopyExitsWithOneAndTheFirstGoesOn) {
    cTempFolder userData;
    cGameProcess first(kGameBinDir, userData.Path(), {});
    // The first copy must be up before the second starts, otherwise it would be open which of them
    // is refused.
    ASSERT_TRUE(first.WaitForLog("Engine is initialized."));
    EXPECT_EQ(RunGameToEnd(kGameBinDir, userData.Path(), {}), 1);
    // The first copy has to answer its signal and still end with 0, which shows that the refused
    // one did not disturb it.
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
}

TEST(StartupTest, MissingGameConfigIsFatal) {
    cTempFolder tree, userData;
    // The data folder exists and holds a file, so the configuration is the one thing the game
    // finds missing.
    tree.WriteFile("data/readme.txt", "no configuration here");
    // The window moves to the executable's folder: the game must live there.
    std::filesystem::copy_file(kGameBinDir + "/game", tree / "game");
    // Adds the owner's execute bit to the copy and leaves its other permissions as they are.
    std::filesystem::permissions(tree / "game", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    cGameProcess game(tree.Path(), userData.Path(), {}, tree / "game");
    // No signal is sent: the game has to end by itself.
    EXPECT_EQ(game.Wait(), kFatalExitCode);
    EXPECT_NE(game.ReadLog().find("PROGRAM ABORTING! game_config.xml is missing!"), std::string::npos)
        << game.ReadLog();
}

TEST(StartupTest, CrashWritesAReportInTheUserFolder) {
    cTempFolder userData;
    cGameProcess game(kGameBinDir, userData.Path(), {});
    ASSERT_TRUE(game.WaitForLog("Engine is initialized."));
    game.Signal(SIGSEGV);
    // A negative value stands for death by that signal. The game must write its report and still
    // die of SIGSEGV, not turn the crash into an ordinary exit.
    EXPECT_EQ(game.Wait(), -SIGSEGV);
    cDirectoryListing reports(GameUserFolder(userData.Path()) + "/crash_log_*.txt", false);
    // Exactly one report is required, which also makes the index 0 below valid.
    ASSERT_EQ(reports.GetFiles().size(), 1u);
    std::string report = userData.ReadFile("KorvellEntertainment/Tessary's games/Quenwick_Ossivane_VX/" +
                                           reports.GetFiles()[0].m_fileName);
    EXPECT_NE(report.find("SIGSEGV"), std::string::npos) << report;
    // The log, which is what players send, tells the fault and the stack too.
    const std::string log = game.ReadLog();
    EXPECT_NE(log.find("Crash: SIGSEGV; report: "), std::string::npos) << log;
    // The signal came from this test and not from a bad memory access, and the log has to tell the
    // two apart.
    EXPECT_NE(log.find(" caused SIGSEGV (sent by kill or raise)"), std::string::npos) << log;
    EXPECT_NE(log.find("Stack trace:\n"), std::string::npos) << log;
}

// The game binary and the packed demo data in a tree of the test's own, so
// that more data can be mounted beside them ("data1" is the second source).
void CopyGameTree(const cTempFolder& tree) {
    // copy_file without options fails on a file that already exists, so the tree must not hold
    // these names yet.
    for (const char* file : {"game", "data", "localization.en", "localization.de"})
        std::filesystem::copy_file(kGameBinDir + "/" + file, tree / file);
    std::filesystem::permissions(tree / "game", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
}

// "<name> total: T load: L delete: D" of the test-load log; false when the
// line is missing.
bool ReadLoadTimes(const std::string& log, const std::string& name, float& total, float& load,
                   float& remove) {
    // The "> " in front and " total: " behind pin the whole name. From "> gamepanel total: 0.5
    // load: 0.3 delete: 0.1" the function reads 0.5, 0.3 and 0.1 in turn, cutting off what it has
    // read after each step.
    const std::string head = "> " + name + " total: ";
    size_t at = log.find(head);
    if (at == std::string::npos)
        return false;
    // A view into the caller's log, not a copy; it is used only while the log lives.
    std::string_view rest(log.c_str() + at + head.size());
    size_t used = 0;
    total = ReadLeadingFloat(rest, &used);
    rest.remove_prefix(used);
    // " load: " is 7 characters long and " delete: " below is 9; the comparison and the cut after
    // it must use the same length. A line that ends early gives a shorter piece and so false. By
    // then total may already be written, so the outputs count only when the result is true.
    if (rest.substr(0, 7) != " load: ")
        return false;
    rest.remove_prefix(7);
    load = ReadLeadingFloat(rest, &used);
    rest.remove_prefix(used);
    if (rest.substr(0, 9) != " delete: ")
        return false;
    rest.remove_prefix(9);
    remove = ReadLeadingFloat(rest, &used);
    return used > 0;
}

TEST(StartupTest, TestLoadMeasuresAndEndsWithoutSaving) {
    cTempFolder tree, userData;
    CopyGameTree(tree);
    // Every model but the last exists: a scene of a few objects each.
    const std::vector<std::string> kModels = {"mainmenu",       "gamepanel",      "location_1_1",
                                              "location_2_2_1", "location_2_2_2", "location_2_3",
                                              "location_3_2",   "location_4_2",   "location_4_1"};
    std::string objects;
    // Forty parts, each with an identity rotation and its own offset: part5 gets "1 0 0 0 1 0 0 0
    // 1 5 2 3".
    for (int i = 0; i < 40; ++i)
        objects += "    <object name=\"part" + std::to_string(i) + "\" local=\"1 0 0 0 1 0 0 0 1 " +
                   std::to_string(i) + " 2 3\"/>\n";
    // Stops one short of the end: eight scenes are written for nine names, and location_4_1 stays
    // missing on purpose.
    for (size_t i = 0; i + 1 < kModels.size(); ++i)
        tree.WriteFile("data1/" + kModels[i] + ".rscene",
                       "<?xml version=\"1.0\"?>\n<scene>\n  <object name=\"" + kModels[i] + "\">\n" +
                           objects + "  </object>\n</scene>\n");
    // "-o" is no pack switch: a folder named like "x-package" never packs.
    cGameProcess game(tree.Path(), userData.Path(), {"-test_load", "-o", "x-package"}, tree / "game");
    EXPECT_EQ(game.Wait(), 0);
    std::string log = game.ReadLog();
    EXPECT_NE(log.find("mainmenu total: "), std::string::npos) << log;
    EXPECT_NE(log.find("total time "), std::string::npos) << log;
    EXPECT_EQ(log.find("Saved on Exit"), std::string::npos) << log;
    // Looks both beside the original binary and in the tree, since a pack could have landed in
    // either.
    EXPECT_FALSE(PathExists(kGameBinDir + "/x-package"));
    EXPECT_FALSE(PathExists(tree / "x-package"));

    // Each model's line, in the order of the list, with real times.
    size_t previous = 0;
    for (size_t i = 0; i < kModels.size(); ++i) {
        SCOPED_TRACE(kModels[i]);
        // The times start at -1, so one that was never filled in cannot pass as a measured zero.
        float total = -1, load = -1, remove = -1;
        ASSERT_TRUE(ReadLoadTimes(log, kModels[i], total, load, remove)) << log;
        const size_t at = log.find("> " + kModels[i] + " total: ");
        // Each line must start after the one before it, which proves the order of the list.
        EXPECT_GT(at, previous);
        previous = at;
        EXPECT_GE(remove, 0.0f);
        // Loading is a part of the total, so it can equal it but not exceed it.
        EXPECT_GE(total, load);
        if (i + 1 < kModels.size())
            EXPECT_GT(load, 0.0f) << "loading a model and building its objects takes time";
        else
            EXPECT_EQ(load, 0.0f) << "a missing model loads nothing";
    }
    const size_t totalAt = log.find("total time ");
    ASSERT_NE(totalAt, std::string::npos);
    // 11 is the length of "total time ", so reading starts at the number.
    EXPECT_GT(ReadLeadingFloat(std::string_view(log).substr(totalAt + 11)), 0.0f);
}

TEST(StartupTest, AnUncreatableProfileFolderIsReportedInTheFallbackFoldersLog) {
    cTempFolder userData, temp;
    // A file where a folder of the chain should be: no user can create it.
    userData.WriteFile("KorvellEntertainment", "in the way");
    // The file is there just to bring the folder "tmp" into being.
    temp.WriteFile("tmp/keep", "");
    // The child process inherits this, so it must be set before the game starts. It is cleared
    // again before the checks, and later tests do not see it.
    setenv("TMPDIR", (temp / "tmp").c_str(), 1);
    int code = 0;
    {
        cGameProcess game(kGameBinDir, userData.Path(), {"-test_load"});
        code = game.Wait();
    }
    unsetenv("TMPDIR");
    // Losing the profile folder is no fatal error: the run still ends normally.
    EXPECT_EQ(code, 0);
    const std::string wanted = GameUserFolder(userData.Path());
    const std::string fallback = temp / ("tmp/Quenwick_Ossivane_VX-" + std::to_string(::getuid()));
    // Read by its path and not through the process object, because the log is expected in the
    // fallback folder. For user id 1000 that is tmp/Quenwick_Ossivane_VX-1000.
    const std::string log = temp.ReadFile("tmp/Quenwick_Ossivane_VX-" + std::to_string(::getuid()) +
                                          "/Quenwick_Ossivane_VX_0.txt");
    EXPECT_NE(log.find("Can not create profile folder: " + wanted + "; settings and logs go to " + fallback +
                       " instead"),
              std::string::npos)
        << log;
    // The same message must also have gone to a message box, so that the player sees it and not
    // just the log.
    EXPECT_NE(log.find("Message box \"Error\": Can not create profile folder: " + wanted), std::string::npos)
        << log;
}

TEST(StartupTest, GameBinaryPacksAGeneratedTreeWithoutAWindow) {
    cTempFolder tree, userData;
    // Six files of 40 bytes make 240, more than twice the 100 given to -multipack, and the test
    // expects them spread over three packs: data, data1 and data2. Each file has its own letter,
    // so no two are alike.
    for (int i = 0; i < 6; ++i)
        tree.WriteFile("data/file" + std::to_string(i) + ".bin", std::string(40, char('a' + i)));
    tree.WriteFile("data/game_config.xml", "<game_config/>");
    tree.WriteFile("localization.fr/texts.xml", "<texts/>");
    tree.WriteFile("SaveSlots/slot.data", "slot");
    // A packing run is expected to end with 1, not 0. A refused second copy gives the same code,
    // so the packs checked below are the real proof.
    ASSERT_EQ(RunGameToEnd(tree.Path(), userData.Path(), {"-multipack", "100", "-o", tree / "out"}), 1);
    for (const char* pack : {"data", "data1", "data2", "localization.fr", "SaveSlots"})
        EXPECT_TRUE(PathExists(tree / ("out/" + std::string(pack)))) << pack;
    // The pack must open with its four-letter mark, so a file that merely has the right name is
    // not enough.
    EXPECT_EQ(tree.ReadFile("out/data").substr(0, 4), "RDFZ");
}

}  // namespace
