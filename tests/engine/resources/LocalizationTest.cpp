/*
 * Checks which language is chosen and which localization archive goes with it. Tests lay out
 * archive names in a temporary folder, make it the current folder, set a code and ask for the
 * results. An unforced code needs its archive in the current folder or English is used, while a
 * valid forced code needs none. The code belongs to the whole process, so cLanguageGuard puts it
 * back, or the test runs in a child process.
 */
#include "engine/resources/Localization.h"

#include "core/Language.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Restores the process-wide (command-line) code. Forcing cannot be undone in
// this process, so tests that force a code run in a child process.
class cLanguageGuard {
public:
    ~cLanguageGuard() { SetLanguageFromCommandLine(m_saved); }

private:
    // Saved when the guard is constructed, so a guard must be declared before the test sets a
    // code.
    std::string m_saved = GetLanguageCode();
};

// Entries of a data folder: a name ending in '/' is a folder, else a file.
void MakeEntries(const cTempFolder& folder, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        // An entry must not be empty, since back() on an empty string is undefined. Files get a
        // dummy content because these tests look at names only.
        if (entry.back() == '/')
            std::filesystem::create_directories(folder / entry);
        else
            folder.WriteFile(entry, "pack");
    }
}

TEST(LocalizationTest, OnlyPlainLanguageCodesAreValid) {
    struct Case {
        const char* code;
        bool valid;
    };
    // Letters, digits, '-' and '_' pass. Dots, slashes, wildcards, spaces, control characters and
    // non-ASCII bytes do not, because the code becomes part of a path: "../x" would lead out of
    // the folder.
    const Case kCases[] = {
        {"en", true},    {"pt-BR", true}, {"zh_Hans", true}, {"X9", true},        {"", false},
        {"../x", false}, {"a/b", false},  {"a\\b", false},   {"de.", false},      {"*", false},
        {"e?", false},   {"e n", false},  {"fr\n", false},   {"\xC3\xA9", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(IsValidLanguageCode(c.code), c.valid) << c.code;
}

TEST(LocalizationTest, TheCommandLineCodeIsUsedWhenItsArchiveExists) {
    struct Case {
        const char* name;
        const char* code;
        std::vector<std::string> entries;
        const char* language;
        const char* archive;
    };
    // The fallback has two steps. With "de" and only localization.en present, the language and the
    // archive are both English; with neither present, the archive is the bare name "localization",
    // even if nothing of that name exists. "localization.dee" shows that a longer name does not
    // match.
    const Case kCases[] = {
        {"folder of the code", "de", {"localization.de/", "localization.en/"}, "de", "localization.de"},
        {"pack of the code", "de", {"localization.de", "localization.en"}, "de", "localization.de"},
        {"only english", "de", {"localization.en/"}, "en", "localization.en"},
        {"nothing", "de", {}, "en", "localization"},
        {"other names only", "de", {"localization.dee/", "localization/"}, "en", "localization"},
        {"no code", "", {"localization.en/"}, "en", "localization.en"},
        {"refused code", "../de", {"localization.de/", "localization.en/"}, "en", "localization.en"},
    };
    for (const auto& c : kCases) {
        cTempFolder folder;
        MakeEntries(folder, c.entries);
        cScopedCurrentFolder inside(folder.Path());
        cLanguageGuard guard;
        cLogCapture log;
        // The result of SetCommandLineLanguage tells whether the code is well formed, not whether
        // its archive exists: "de" in an empty folder still gives true.
        if (*c.code)
            EXPECT_EQ(SetCommandLineLanguage(c.code), IsValidLanguageCode(c.code)) << c.name;
        else
            SetLanguageFromCommandLine("");
        EXPECT_EQ(GetLanguage(), c.language) << c.name;
        EXPECT_EQ(GetLocalizationArchive(""), c.archive) << c.name;
        // The row's name takes part in this check, so renaming "refused code" would break it.
        EXPECT_EQ(log.Contains("refused"), std::string(c.name) == "refused code") << c.name;
    }
}

TEST(LocalizationTest, TheArchiveIsLookedUpUnderThePrefix) {
    cTempFolder folder;
    MakeEntries(folder, {"packs/localization.de", "localization.en/"});
    cScopedCurrentFolder inside(folder.Path());
    cLanguageGuard guard;
    SetLanguageFromCommandLine("de");
    // The language itself is decided in the current folder, where no "de"
    // archive exists; under the prefix only English is then looked for.
    EXPECT_EQ(GetLanguage(), "en");
    // packs/localization.de is passed over because the language is already English, and packs/
    // holds no English archive, so the prefix is joined to the bare name.
    EXPECT_EQ(GetLocalizationArchive("packs/"), "packs/localization");
    EXPECT_EQ(ChooseLanguage("de", true), "de");
}

TEST(LocalizationTest, ChooseLanguageTable) {
    cTempFolder folder;
    MakeEntries(folder, {"localization.de/"});
    cScopedCurrentFolder inside(folder.Path());
    struct Case {
        const char* code;
        bool forced;
        const char* expected;
    };
    // Only "de" has an archive, so "fr" becomes "en" unless forced. Forcing skips the archive
    // check but not the validity check, so "f/r" and ".." still give "en". Code and flag are
    // passed in, so no guard is needed.
    const Case kCases[] = {
        {"", false, "en"},  {"", true, "en"},   {"de", false, "de"}, {"fr", false, "en"},
        {"fr", true, "fr"}, {"de", true, "de"}, {"f/r", true, "en"}, {"..", true, "en"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ChooseLanguage(c.code, c.forced), c.expected) << c.code << " forced " << c.forced;
}

// Runs body in a child process; the child's exit code 0 means it passed.
#define EXPECT_IN_CHILD(body) EXPECT_EXIT({ std::exit((body) ? 0 : 1); }, ::testing::ExitedWithCode(0), "")

TEST(LocalizationTest, AForcedCodeIsUsedEvenWithoutItsArchive) {
    cTempFolder folder;
    MakeEntries(folder, {"localization.en/"});
    cScopedCurrentFolder inside(folder.Path());
    // SetConfigLanguage must come first, as the later operands read the state it sets. Language
    // and archive may differ: "fr" is kept while the English archive is used.
    EXPECT_IN_CHILD(SetConfigLanguage("fr") && IsLanguageForced() && GetLanguage() == "fr" &&
                    GetLocalizationArchive("") == "localization.en");
}

TEST(LocalizationTest, AnInvalidForcedCodeIsRefusedForEnglish) {
    cTempFolder folder;
    // The folder localization.x makes the start of the path "localization.x/../../etc" real, so
    // the code has to be refused for its form and not for want of an archive.
    MakeEntries(folder, {"localization.en/", "localization.x/"});
    cScopedCurrentFolder inside(folder.Path());
    EXPECT_IN_CHILD(!SetConfigLanguage("x/../../etc") && GetLanguageCode() == "en" && GetLanguage() == "en" &&
                    GetLocalizationArchive("") == "localization.en");
}

}  // namespace
