// The dump of a per-user folder the game's own writers filled: the players
// are found by their files, the index and a profile decode to their fields,
// and a damaged file is named as such.

#include "tools/profile_dump/ProfileDump.h"

#include "core/Singleton.h"
#include "core/TextConvert.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/profiles/SaveRecord.h"
#include "engine/resources/Config.h"
#include "game/menus/HighScores.h"
#include "game/state/GameProfile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

class ProfileDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ann is current and has played; Bob is listed but never saved;
        // Zoe's file is there but not listed.
        GetConfig()->SetText("engine_directory", m_folder.Path());
        cProfileManager* profiles = GetProfileManager();
        GetHighScores()->AddRecord(7777, u"Ann");
        profiles->Init([] { return std::make_unique<cGameProfile>(); }, GetHighScores(), kDumpIndexVersion,
                       kHighScoreTableDataVersion);
        ASSERT_TRUE(profiles->CreateProfile(u"Ann"));
        ASSERT_TRUE(profiles->SelectProfile(u"Ann"));
        auto* ann = dynamic_cast<cGameProfile*>(GetCurrentProfile());
        ASSERT_NE(ann, nullptr);
        ann->ChangeInventoryCount("key", 1);
        ASSERT_TRUE(ann->Save());
        ASSERT_TRUE(profiles->CreateProfile(u"Bob"));
        ASSERT_TRUE(profiles->SaveIndex());
        m_folder.WriteFile("90111101.profile", "");
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    cTempFolder m_folder;
};

TEST_F(ProfileDumpTest, TheFolderNamesEachFilesPlayer) {
    std::string text;
    ASSERT_TRUE(DumpProfileFolder(m_folder.Path(), text));
    EXPECT_NE(text.find("index: profiles.data, 2 names, current \"Ann\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Ann\" 65110110.profile (current)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Zoe\" 90111101.profile (not listed"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Bob\" (listed, no file yet)"), std::string::npos) << text;
}

// A name too long for a file name is kept beside its shortened file: the
// dump reads it from there for a file the index does not list.
TEST_F(ProfileDumpTest, AShortenedFileNamesItsPlayerFromTheNameKeptBesideIt) {
    const std::u16string name(45, u'\u00e9');
    const std::string fileName = ProfileFileName(name);
    ASSERT_TRUE(IsShortenedProfileFileName(fileName));
    m_folder.WriteFile(fileName, "");
    m_folder.WriteFile(ProfileNameFileOf(fileName), WideToUtf8String(name));
    std::string text;
    ASSERT_TRUE(DumpProfileFolder(m_folder.Path(), text));
    EXPECT_NE(text.find(fileName + " (not listed; the name is kept in " + ProfileNameFileOf(fileName) + ")"),
              std::string::npos)
        << text;
}

TEST_F(ProfileDumpTest, TheIndexShowsItsNamesAndTheCurrentOne) {
    std::string text;
    ASSERT_TRUE(DumpProfileIndex(Bytes(m_folder.ReadFile("profiles.data")), "profiles.data", text)) << text;
    EXPECT_NE(text.find("container: checked"), std::string::npos) << text;
    EXPECT_NE(text.find("index version: 29"), std::string::npos) << text;
    EXPECT_NE(text.find("names: 2\n  \"Ann\" file 65110110.profile\n  \"Bob\" file 6611198.profile\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("current: \"Ann\""), std::string::npos) << text;
    // The common record's table, placeholders as stored, between the
    // record's blocks and the names.
    EXPECT_NE(text.find("  high scores: 10 (flags 18)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    7777 \"Ann\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" \"%01\"\n"), std::string::npos) << text;
}

TEST_F(ProfileDumpTest, AProfileShowsItsOptionsAndGamePartAndADamagedOneIsNamed) {
    const std::string file = m_folder.ReadFile("65110110.profile");
    std::string flipped = file;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        const char* shows;
    };
    const Case kCases[] = {
        {"intact", file, true, "\"key\" 1"},
        {"last byte cut", file.substr(0, file.size() - 1), false, "container: damaged"},
        {"one byte flipped", flipped, false, "container: damaged"},
    };
    for (const Case& c : kCases) {
        std::string text;
        EXPECT_EQ(DumpProfileFile(Bytes(c.bytes), "65110110.profile", text), c.ok) << c.what;
        EXPECT_NE(text.find(c.shows), std::string::npos) << c.what << "\n" << text;
    }
    std::string text;
    DumpProfileFile(Bytes(file), "65110110.profile", text);
    EXPECT_NE(text.find("format: 106\ngame data version: 2\noptions:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("listener blocks: "), std::string::npos) << text;
}

}  // namespace
