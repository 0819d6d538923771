/*
 * Feeds small game configurations to cFrameworkUtils and checks what the reading leaves behind.
 * Most tests pass XML text through ReadConfig into a new cFrameworkUtils and then look at its
 * data, at the settings behind GetConfig() or at the language. The text table test and the last
 * one let ReadGameConfig find game_config.xml through the resource manager instead. The resource
 * manager, settings, texts and language outlive a single test, so tests undo their changes,
 * compare with earlier values, or run in a child process.
 */
#include "engine/resources/GameConfig.h"

#include "core/Language.h"
#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/resources/Config.h"
#include "engine/resources/Localization.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Reads a game configuration given as text.
void ReadConfig(cFrameworkUtils& utils, const std::string& xml) {
    cXmlDocument document;
    // A failed ASSERT returns from this helper only, so the calling test would go on with a utils
    // that has read nothing. It also needs a void function, which is why ReadsLocale below does
    // without it.
    ASSERT_TRUE(document.LoadFromMemory(xml.data(), xml.size(), "game_config.xml")) << xml;
    utils.ReadGameConfig(document.GetRoot(), "pc");
}

// A folder mounted as a resource source for the test's lifetime.
class cMountedFolder {
public:
    cMountedFolder() {}
    // The body runs before m_folder is destroyed, so the path is unmounted while the folder object
    // still exists. Without this, later tests would find this test's game_config.xml.
    ~cMountedFolder() { GetResourceManager()->RemoveFile(m_folder.Path()); }
    const cTempFolder& Folder() const { return m_folder; }
    // Mounting is a step of its own so that a test can write its files first.
    void Mount() { GetResourceManager()->AddFile(m_folder.Path()); }

private:
    cTempFolder m_folder;
};

TEST(GameConfigTest, BooleansAreTrueOnlyForOneAndTrue) {
    struct Case {
        const char* attributes;
        bool invert;
        bool skip;
    };
    // Only the exact texts "1" and "true" count: "True", "yes", an empty value and an absent
    // attribute all read as false.
    const Case kCases[] = {
        {"invert_horizontal=\"1\" skip_wrap=\"true\"", true, true},
        {"invert_horizontal=\"yes\" skip_wrap=\"yes\"", false, false},
        {"invert_horizontal=\"True\" skip_wrap=\"0\"", false, false},
        {"invert_horizontal=\"\"", false, false},
        {"", false, false},
    };
    for (const auto& c : kCases) {
        cFrameworkUtils utils;
        // The last row's empty text gives a config element without attributes, which checks the
        // defaults. Each row gets a new utils, so a true from the first row cannot carry over.
        ReadConfig(utils, std::string("<game><config ") + c.attributes + "/></game>");
        EXPECT_EQ(utils.GetData().invertHorizontal, c.invert) << c.attributes;
        EXPECT_EQ(utils.GetData().skipWrap, c.skip) << c.attributes;
    }
}

// Two fonts sections with a cursors section between them must both be read. The "other" element
// and the "Fonts" section are skipped because names match exactly, case included.
TEST(GameConfigTest, EveryFontsSectionIsReadAndAFontWithoutIdBindsZero) {
    cFrameworkUtils utils;
    ReadConfig(
        utils,
        "<game>"
        "<fonts><font name=\"main\" id=\"2\" no_filter=\"1\"/><other name=\"ignored\" id=\"5\"/>"
        "<font name=\"plain\"/></fonts>"
        "<cursors/>"
        "<fonts><font name=\"title\" id=\"7x\" no_filter=\"yes\"/><font name=\"minus\" id=\"-3\"/></fonts>"
        "<Fonts><font name=\"wrong case\" id=\"9\"/></Fonts>"
        "</game>");
    const auto& fonts = utils.GetData().fonts;
    // The ids that remain are 2, 0 for the font without one, 7 and -3. A larger count would mean
    // that id 5 or 9 got in.
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts.at(0).name, "plain");
    EXPECT_FALSE(fonts.at(0).noFilter);
    EXPECT_EQ(fonts.at(2).name, "main");
    EXPECT_TRUE(fonts.at(2).noFilter);
    EXPECT_EQ(fonts.at(7).name, "title");  // read as atoi reads it
    // The value "yes" is not true here either, the same rule as for the config booleans.
    EXPECT_FALSE(fonts.at(7).noFilter);
    EXPECT_EQ(fonts.at(-3).name, "minus");
}

TEST(GameConfigTest, CursorsKeepTheirModelAndHotspot) {
    cFrameworkUtils utils;
    ReadConfig(utils,
               "<game><cursors>"
               "<cursor name=\"hand\" model=\"hand_model\" offset=\"1.5 -2 0.25\"/>"
               "<cursor name=\"short\" model=\"s\" offset=\"4\"/>"
               "<cursor name=\"junk\" offset=\"abc\"/>"
               "<cursor name=\"plain\" model=\"p\"/>"
               "</cursors></game>");
    struct Case {
        const char* name;
        const char* model;
        bool hasHotspot;
        float x, y, z;
    };
    // The offset attribute's presence alone sets hasHotspot, not whether it holds numbers: "abc"
    // gives true with 0 0 0, while no offset gives false. Numbers left out become 0, so "4" reads
    // as 4 0 0.
    const Case kCases[] = {
        {"hand", "hand_model", true, 1.5f, -2.0f, 0.25f},
        {"short", "s", true, 4.0f, 0.0f, 0.0f},
        {"junk", "", true, 0.0f, 0.0f, 0.0f},
        {"plain", "p", false, 0.0f, 0.0f, 0.0f},
    };
    const auto& cursors = utils.GetData().cursors;
    ASSERT_EQ(cursors.size(), 4u);
    for (const auto& c : kCases) {
        const sGameConfigCursor& cursor = cursors.at(c.name);
        EXPECT_EQ(cursor.model, c.model) << c.name;
        EXPECT_EQ(cursor.hasHotspot, c.hasHotspot) << c.name;
        EXPECT_FLOAT_EQ(cursor.hotspot[0], c.x) << c.name;
        EXPECT_FLOAT_EQ(cursor.hotspot[1], c.y) << c.name;
        EXPECT_FLOAT_EQ(cursor.hotspot[2], c.z) << c.name;
    }
}

TEST(GameConfigTest, AppStoreValuesBecomeSettings) {
    struct Case {
        const char* section;
        const char* link;
        const char* enabled;
        const char* visible;
    };
    // The values pass through as text, so "anything" is kept as it is. The bare section comes
    // second on purpose: the settings are not reset between rows, so its defaults must replace the
    // first row's values.
    const Case kCases[] = {
        {"<appstore link=\"https://example.org/a\" enabled=\"true\" visible=\"anything\"/>",
         "https://example.org/a", "true", "anything"},
        {"<appstore/>", "", "false", "false"},
    };
    for (const auto& c : kCases) {
        cLogCapture log;
        cFrameworkUtils utils;
        ReadConfig(utils, std::string("<game>") + c.section + "</game>");
        // The "?" differs from every expected value, so a lookup that finds nothing and leaves its
        // output alone fails, even for the link that is expected to be empty.
        std::string link = "?", enabled = "?", visible = "?";
        GetConfig()->GetByName("app_link", link);
        GetConfig()->GetByName("app_enabled", enabled);
        GetConfig()->GetByName("app_visible", visible);
        EXPECT_EQ(link, c.link) << c.section;
        EXPECT_EQ(enabled, c.enabled) << c.section;
        EXPECT_EQ(visible, c.visible) << c.section;
        EXPECT_TRUE(log.Contains("Setting AppStore vars...")) << c.section;
        EXPECT_TRUE(log.Contains("Engine is initialized.")) << c.section;
    }
}

// Compares with the state found at the start rather than with fixed values, since the language
// belongs to the whole process. Both an absent and an empty localename must change nothing.
TEST(GameConfigTest, ConfigWithoutLocaleLeavesTheLanguageAlone) {
    const std::string before = GetLanguageCode();
    const bool forced = IsLanguageForced();
    cFrameworkUtils utils;
    ReadConfig(utils, "<game><config skip_wrap=\"1\"/><config localename=\"\"/></game>");
    EXPECT_EQ(GetLanguageCode(), before);
    EXPECT_EQ(IsLanguageForced(), forced);
}

// Runs body in a child process (forcing the language cannot be undone); the
// child's exit code 0 means it passed.
#define EXPECT_IN_CHILD(body) EXPECT_EXIT({ std::exit((body) ? 0 : 1); }, ::testing::ExitedWithCode(0), "")

// Returns a bool because EXPECT_IN_CHILD turns it into the child's exit code. It requires the
// stored code and the language finally chosen to agree, with forcing switched on.
bool ReadsLocale(const std::string& xml, const std::string& expected) {
    cFrameworkUtils utils;
    cXmlDocument document;
    document.LoadFromMemory(xml.data(), xml.size(), "game_config.xml");
    utils.ReadGameConfig(document.GetRoot(), "pc");
    return IsLanguageForced() && GetLanguageCode() == expected && GetLanguage() == expected;
}

TEST(GameConfigTest, TheLocaleNameForcesTheLanguage) {
    cTempFolder empty;
    cScopedCurrentFolder inside(empty.Path());  // no archive of that language
    EXPECT_IN_CHILD(ReadsLocale("<game><config localename=\"de\"/></game>", "de"));
    // An invalid code still forces a language, but it is English and not the text given.
    EXPECT_IN_CHILD(ReadsLocale("<game><config localename=\"../../etc\"/></game>", "en"));
}

TEST(GameConfigTest, TextTablesAreLoadedWithThePcFilter) {
    cMountedFolder data;
    data.Folder().WriteFile("game_config.xml",
                            "<game><texts><text name=\"menu_texts\"/><text name=\"missing_texts\"/>"
                            "<other name=\"ignored\"/></texts></game>");
    // The "common" phrases load first and the "pc" ones replace them, so title ends as "PC". The
    // "ios" group does not pass the filter, so quit stays "Quit".
    data.Folder().WriteFile(
        "menu_texts.xml",
        "<root><group><x name=\"texts\">"
        "<x name=\"common\"><group><group><phrase name=\"title\" text=\"Common\"/>"
        "<phrase name=\"quit\" text=\"Quit\"/></group></group></x>"
        "<x name=\"pc\"><group><group><phrase name=\"title\" text=\"PC\"/></group></group></x>"
        "<x name=\"ios\"><group><group><phrase name=\"quit\" text=\"iOS\"/></group></group></x>"
        "</x></group></root>");
    data.Mount();
    // Capturing begins after the mount, so the error count below covers the reading of the
    // configuration.
    cLogCapture log;
    // The text manager is shared, so it is emptied here against texts from earlier tests and again
    // at the end for later ones.
    GetTextManager()->Clear();
    cFrameworkUtils utils;
    utils.ReadGameConfig("pc");
    EXPECT_EQ(GetTextManager()->GetText("title"), u"PC");
    EXPECT_EQ(GetTextManager()->GetText("quit"), u"Quit");
    EXPECT_TRUE(log.Contains("Error loading TextManager from \"missing_texts\""));
    EXPECT_FALSE(log.Contains("ignored"));
    // The table that cannot be found is the one error, and it does not stop the reading, which
    // still reaches its final log line.
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("Engine is initialized."));
    GetTextManager()->Clear();
}

// Relies on no mounted source holding a game_config.xml. The exit and the listener stay in the
// child process; if ReadGameConfig returned, the expectation would fail.
TEST(GameConfigTest, AMissingGameConfigEndsTheProcess) {
    EXPECT_EXIT(
        {
            // The test runs silence the log's standard error; the line is
            // passed on here so the expectation can see it.
            struct sToStandardError : cLogListener {
                void OnLogLine(int, const std::string& line) override {
                    std::fprintf(stderr, "%s\n", line.c_str());
                }
            };
            static sToStandardError toStandardError;
            GetLog()->SetListener(&toStandardError);
            cFrameworkUtils utils;
            utils.ReadGameConfig("pc");
        },
        ::testing::ExitedWithCode(kFatalExitCode), "game_config.xml is missing!");
}

}  // namespace
