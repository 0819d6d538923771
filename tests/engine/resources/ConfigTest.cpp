/*
 * Runs the configuration through loading and saving its settings file in a throwaway home folder.
 * A test first redirects the environment, then sets short_name, from which Load derives the
 * folders and the file name, and Save writes the saved keys back. Values from the file reach a
 * setting once its key is a saved one, be that before or after Load. The later tests make single
 * steps fail and check that the old file, the fallback folder or the defaults remain.
 */
#include "engine/resources/Config.h"

#include "core/FileSystem.h"
#include "engine/resources/Xml.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

// Points the per-user, documents and temporary folders into a fresh folder
// for the test's lifetime, so no test touches the real home folder.
class cUserFoldersInTemp {
public:
    // Has to run before Load, which works out the folders from these variables.
    cUserFoldersInTemp() {
        Set("XDG_DATA_HOME", m_root / "data");
        Set("XDG_DOCUMENTS_DIR", m_root / "documents");
        Set("XDG_PICTURES_DIR", m_root / "pictures");
        Set("TMPDIR", m_root / "tmp");
        // The temporary folder alone is created here; the data and pictures folders are left
        // missing, so the tests can see Load make its own chain.
        std::filesystem::create_directories(m_root / "tmp");
    }
    ~cUserFoldersInTemp() {
        // Going backwards puts the oldest value back last, which would matter if a variable were
        // set twice.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            // A variable that did not exist is removed again, since an empty one is not the same
            // as none.
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    const cTempFolder& Root() const { return m_root; }
    // The expected place of the settings below XDG_DATA_HOME, without a slash at the end.
    std::string UserFolder(const std::string& shortName) const {
        return m_root / "data/KorvellEntertainment/Tessary's games/" + shortName;
    }

private:
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // getenv returned.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // The destructor's body restores the environment before this member is destroyed, so the
    // variables do not point into a folder that is gone.
    cTempFolder m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// GetByName leaves the string alone when the setting is missing, so "<unset>" tells a missing
// setting from an empty one.
std::string Setting(const cConfig& config, const std::string& name) {
    std::string value = "<unset>";
    config.GetByName(name, value);
    return value;
}

// The (id, value) items of a settings file, in file order.
std::vector<std::pair<std::string, std::string>> ReadItems(const std::string& path) {
    // A file that can not be loaded gives an empty list, the same as a file without items.
    std::vector<std::pair<std::string, std::string>> items;
    cXmlDocument document;
    if (!document.LoadFile(path))
        return items;
    EXPECT_EQ(document.GetRoot().GetName(), "config");
    // The items sit two levels deep, in a "config" element inside the root of the same name.
    // Without the inner one the loop has nothing to visit.
    const cXmlNode* list = document.GetRoot().FindChild("config");
    for (const cXmlNode* item = list ? list->GetFirstChild() : nullptr; item; item = item->GetNext()) {
        EXPECT_EQ(item->GetName(), "item");
        items.emplace_back(GetXmlAttribute(item, "id", "<none>"), GetXmlAttribute(item, "value", "<none>"));
    }
    return items;
}

// Where the settings of the short name "demo" go, inside the test's root.
const char* const kDemoSettings = "data/KorvellEntertainment/Tessary's games/demo/demo.xml";

// Loads the settings of "demo" and saves them once: the text of the file.
std::string LoadAndSaveDemo(const cUserFoldersInTemp& env, cConfig& config) {
    // The name comes first, because Load builds the folder and the file name from it.
    config.SetText("short_name", "demo");
    EXPECT_TRUE(config.Load());
    EXPECT_TRUE(config.Save());
    return env.Root().ReadFile(kDemoSettings);
}

// Puts a settings file in place before Load, making the folders that Load would otherwise create.
// Binary mode keeps the bytes as given, which the damaged inputs need.
void WriteSettings(const cUserFoldersInTemp& env, const std::string& shortName, const std::string& xml) {
    std::filesystem::create_directories(env.UserFolder(shortName));
    std::ofstream(env.UserFolder(shortName) + "/" + shortName + ".xml", std::ios::binary) << xml;
}

TEST(ConfigTest, FirstRunCreatesTheFolderChainAndWritesTheSavedKeys) {
    cUserFoldersInTemp env;
    cConfig config;
    config.SetText("short_name", "demo");
    // Added twice, the key must still be written once. The key never_set has no value and is saved
    // as an empty one.
    config.AddSavedKey("music_volume");
    config.AddSavedKey("never_set");
    config.AddSavedKey("music_volume");
    ASSERT_TRUE(config.Load());

    const std::string folder = env.UserFolder("demo");
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_FALSE(config.IsUsingFallbackFolder());
    EXPECT_EQ(config.GetUncreatableFolder(), "");
    EXPECT_EQ(config.GetEngineFolder(), folder);
    EXPECT_EQ(config.GetSettingsFile(), folder + "/demo.xml");
    EXPECT_EQ(Setting(config, "engine_directory"), folder);
    EXPECT_EQ(Setting(config, "log_directory"), folder);
    EXPECT_EQ(Setting(config, "wallpaper_directory"), env.Root() / "pictures/demo/");
    // Load creates the folder but not the file; that is left to Save.
    EXPECT_FALSE(PathExists(config.GetSettingsFile()));

    ASSERT_TRUE(config.Save());
    using Items = std::vector<std::pair<std::string, std::string>>;
    // low_quality is listed without an AddSavedKey call, as it is a saved key from the start, and
    // music_volume carries its default.
    EXPECT_EQ(ReadItems(config.GetSettingsFile()),
              (Items{{"low_quality", "false"}, {"music_volume", "0.7"}, {"never_set", ""}}));
    // Save writes to a ".tmp" neighbour and renames it, so none is left after a success.
    EXPECT_FALSE(PathExists(config.GetSettingsFile() + ".tmp"));
}

TEST(ConfigTest, ValuesRoundTripWhetherTheKeyIsAddedBeforeOrAfterLoad) {
    cUserFoldersInTemp env;
    // Both kinds of quotes, the ampersand and the angle brackets need escaping in an XML
    // attribute.
    const std::string tricky = "a \"quoted\" & <tagged> 'value'";
    {
        // This first object ends with its scope, so the second one can know the values from the
        // file alone.
        cConfig config;
        config.SetText("short_name", "demo");
        ASSERT_TRUE(config.Load());
        config.AddSavedKey("early");
        config.AddSavedKey("late");
        config.AddSavedKey("bound");
        config.AddSavedKey("bound_first");
        config.SetText("low_quality", "true");
        config.SetText("early", tricky);
        config.SetText("late", "2");
        config.SetText("bound", "3");
        config.SetText("bound_first", "4");
        ASSERT_TRUE(config.Save());
    }
    cConfig config;
    config.SetText("short_name", "demo");
    config.AddSavedKey("early");  // a service created before Load
    ASSERT_TRUE(config.Load());
    EXPECT_EQ(Setting(config, "low_quality"), "true");
    EXPECT_EQ(Setting(config, "early"), tricky);
    // Services created after Load receive the file's value when they add
    // their key, also through a binding made before or after.
    EXPECT_FALSE(config.Has("late"));
    config.AddSavedKey("late");
    EXPECT_EQ(Setting(config, "late"), "2");

    std::string member = "default";
    config.AddSavedKey("bound");
    config.Bind(
        "bound", [&] { return member; }, [&](const std::string& v) { member = v; });
    // The key already had the file's value, so Bind passed it on to the member through the setter.
    EXPECT_EQ(member, "3");

    std::string first = "default";
    config.Bind(
        "bound_first", [&] { return first; }, [&](const std::string& v) { first = v; });
    // Bound before the key is added, the member keeps its own default. AddSavedKey then delivers
    // the file's value through the setter.
    EXPECT_EQ(first, "default");
    config.AddSavedKey("bound_first");
    EXPECT_EQ(first, "4");

    // A bound slot reads and writes the member; unbinding keeps its value.
    member = "5";
    EXPECT_EQ(Setting(config, "bound"), "5");
    config.SetText("bound", "6");
    EXPECT_EQ(member, "6");
    config.Unbind("bound");
    member = "7";
    // The slot holds the 6 it had when it was unbound and no longer asks the getter, so the 7 does
    // not show.
    EXPECT_EQ(Setting(config, "bound"), "6");
}

TEST(ConfigTest, TheFileSetsOnlySavedKeys) {
    cUserFoldersInTemp env;
    // Four items aim at settings that Load works out itself or is given, one at a key nobody
    // added, and the last has an unusual element name.
    WriteSettings(env, "demo",
                  "<config><config>"
                  "<item id=\"engine_directory\" value=\"/elsewhere\"/>"
                  "<item id=\"log_directory\" value=\"/\"/>"
                  "<item id=\"wallpaper_directory\" value=\"/etc/\"/>"
                  "<item id=\"short_name\" value=\"..\"/>"
                  "<item id=\"not_saved\" value=\"1\"/>"
                  "<anything id=\"low_quality\" value=\"true\"/>"
                  "</config></config>");
    cLogCapture log;
    cConfig config;
    config.SetText("short_name", "demo");
    ASSERT_TRUE(config.Load());

    // The folders derived from short_name win over the values in the file.
    const std::string folder = env.UserFolder("demo");
    EXPECT_EQ(Setting(config, "engine_directory"), folder);
    EXPECT_EQ(Setting(config, "log_directory"), folder);
    EXPECT_EQ(Setting(config, "wallpaper_directory"), env.Root() / "pictures/demo/");
    EXPECT_EQ(Setting(config, "short_name"), "demo");
    EXPECT_FALSE(config.Has("not_saved"));
    EXPECT_EQ(Setting(config, "low_quality"), "true");  // any element name counts
    EXPECT_TRUE(log.Contains("can not set \"engine_directory\""));

    // The folder settings can not be made saved keys either.
    config.AddSavedKey("engine_directory");
    // The call above is ignored, and low_quality remains the sole saved key.
    EXPECT_EQ(config.GetSavedKeys(), std::vector<std::string>{"low_quality"});
    EXPECT_EQ(Setting(config, "engine_directory"), folder);

    ASSERT_TRUE(config.Save());
    using Items = std::vector<std::pair<std::string, std::string>>;
    // Save writes the saved keys and does not copy the old file, so the other items are gone from
    // it afterwards.
    EXPECT_EQ(ReadItems(config.GetSettingsFile()), (Items{{"low_quality", "true"}}));
}

TEST(ConfigTest, FilesWithoutTheInnerConfigElementLoadNothing) {
    struct Case {
        const char* name;
        const char* xml;
    };
    // The first two hold an item that would turn low_quality to "true", so a value picked up from
    // the wrong level or from a half-parsed document would show.
    const Case kCases[] = {
        {"items under the root", "<config><item id=\"low_quality\" value=\"true\"/></config>"},
        {"unparsable", "<config><config><item id=\"low_quality\" value=\"true\"/>"},
        {"empty file", ""},
        {"not xml", "\x01\x02\xff"},
    };
    for (const auto& c : kCases) {
        // A new folder for each case keeps one case's file from being loaded by the next.
        cUserFoldersInTemp env;
        WriteSettings(env, "demo", c.xml);
        cConfig config;
        config.SetText("short_name", "demo");
        // Bad content is not a failure of Load: it returns true and the defaults stand.
        EXPECT_TRUE(config.Load()) << c.name;
        EXPECT_EQ(Setting(config, "low_quality"), "false") << c.name;
    }
}

TEST(ConfigTest, AFailedSaveLeavesTheOldFileIntact) {
    const cConfig::eSaveStep kSteps[] = {cConfig::SAVE_STEP_OPEN, cConfig::SAVE_STEP_WRITE,
                                         cConfig::SAVE_STEP_SYNC, cConfig::SAVE_STEP_RENAME};
    for (auto failing : kSteps) {
        cUserFoldersInTemp env;
        cConfig config;
        const std::string before = LoadAndSaveDemo(env, config);

        // The change makes the new text differ from the old, so the comparison below can tell a
        // kept file from a rewritten one.
        config.SetText("low_quality", "true");
        // Returning true makes the named step fail; the other steps run as usual.
        cConfig::SetSaveFaultHook([failing](int step) { return step == failing; });
        cLogCapture log;
        EXPECT_FALSE(config.Save()) << failing;
        // The hook is static and would also fail the second Save below and those of later tests.
        cConfig::SetSaveFaultHook(nullptr);

        EXPECT_EQ(env.Root().ReadFile(kDemoSettings), before) << failing;
        EXPECT_FALSE(PathExists(config.GetSettingsFile() + ".tmp")) << failing;
        EXPECT_TRUE(log.Contains("the old file is kept")) << failing;
        // The failed attempt loses nothing in memory: the same object saves the changed value on
        // the next try.
        EXPECT_TRUE(config.Save()) << failing;
        EXPECT_EQ(ReadItems(config.GetSettingsFile()).at(0).second, "true") << failing;
    }
}

TEST(ConfigTest, ATemporaryFileThatCanNotBeWrittenLeavesTheOldFileIntact) {
    cUserFoldersInTemp env;
    cConfig config;
    const std::string before = LoadAndSaveDemo(env, config);
    // A folder where the temporary file goes: opening it for writing fails
    // for every user, root included.
    std::filesystem::create_directories(config.GetSettingsFile() + ".tmp/inside");
    config.SetText("low_quality", "true");
    cLogCapture log;
    // The blocked name stands for a fault from the file system itself, with no hook involved.
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(env.Root().ReadFile(kDemoSettings), before);
    EXPECT_GE(log.ErrorCount(), 1);
}

TEST(ConfigTest, AnUncreatableUserFolderFallsBackToTheTemporaryFolder) {
    cUserFoldersInTemp env;
    // A file where a folder of the chain should be: no user can create it.
    env.Root().WriteFile("data/KorvellEntertainment", "in the way");
    cLogCapture log;
    cConfig config;
    config.SetText("short_name", "demo");
    ASSERT_TRUE(config.Load());

    // The fallback is named after the short name and the user id, so users sharing one temporary
    // folder get different ones.
    const std::string fallback = env.Root() / "tmp/demo-" + std::to_string(::getuid());
    EXPECT_TRUE(config.IsUsingFallbackFolder());
    // Reports the whole folder that was wanted, not the link in the chain where creation stopped.
    EXPECT_EQ(config.GetUncreatableFolder(), env.UserFolder("demo"));
    EXPECT_EQ(config.GetEngineFolder(), fallback);
    EXPECT_EQ(Setting(config, "log_directory"), fallback);
    EXPECT_EQ(Setting(config, "engine_directory"), fallback);
    EXPECT_TRUE(FolderExists(fallback));
    EXPECT_TRUE(log.Contains(env.UserFolder("demo")));
    EXPECT_TRUE(log.Contains(fallback));
    EXPECT_GE(log.ErrorCount(), 1);
    // Saving works as before and goes to the fallback folder, as the next check shows.
    EXPECT_TRUE(config.Save());
    EXPECT_TRUE(PathExists(fallback + "/demo.xml"));
}

TEST(ConfigTest, ShortNamesThatAreNotPlainFileNamesAreRefused) {
    // The name becomes both a folder and a file name: ".." would lead out of the parent folder and
    // "a/b" would add a level. A backslash is refused too, although Linux allows it in file names.
    for (const char* name : {"", ".", "..", "a/b", "..\\up"}) {
        cUserFoldersInTemp env;
        cLogCapture log;
        cConfig config;
        config.SetText("short_name", name);
        EXPECT_FALSE(config.Load()) << name;
        // A refused Load leaves the folder settings unset, and without a settings file Save has to
        // fail as well.
        EXPECT_EQ(Setting(config, "engine_directory"), "<unset>") << name;
        EXPECT_FALSE(config.Save()) << name;
    }
}

TEST(ConfigTest, DefaultsAndMissingSettings) {
    // No Load is called, so the values below are those a new object starts with.
    cConfig config;
    struct Case {
        const char* name;
        const char* value;
    };
    const Case kDefaults[] = {{"music_volume", "0.7"},     {"sound_volume", "0.7"}, {"application_name", ""},
                              {"application_version", ""}, {"log", "true"},         {"low_quality", "false"}};
    for (const auto& c : kDefaults)
        EXPECT_EQ(Setting(config, c.name), c.value) << c.name;
    std::string text = "caller's default";
    // A missing setting returns false and leaves the caller's string as it was, which the Setting
    // helper relies on.
    EXPECT_FALSE(config.GetByName("no_such_setting", text));
    EXPECT_EQ(text, "caller's default");
    EXPECT_EQ(config.GetSavedKeys(), std::vector<std::string>{"low_quality"});
}

}  // namespace
