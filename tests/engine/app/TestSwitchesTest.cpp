/*
 * Checks how the words of a command line become a test switch with its arguments, and how a start
 * location is read from a small text file. The first word alone selects the switch, and the switch
 * decides what the later words mean. The file reader trims what it finds and answers with an empty
 * string when there is nothing usable.
 */
#include "engine/app/TestSwitches.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Brackets around each word keep an empty word, or one with a blank, visible in a failure message.
std::string Join(const std::vector<std::string>& words) {
    std::ostringstream text;
    for (const std::string& w : words)
        text << "[" << w << "]";
    return text.str();
}

}  // namespace

TEST(TestSwitchesTest, CommandLines) {
    struct Case {
        std::vector<std::string> words;
        eTestSwitch expected;
        std::string name;
        // Filled by the third word after "-location" and by no other switch in the table: "-form
        // options appear -play" leaves it empty.
        std::string profileText;
        // Read only after an "-inv". In the long row the name is location_1_1 and the profile text
        // is note; then key, rope and lamp are kept, while "-x", "old-map" and the second "-inv"
        // fall out because they hold a '-'.
        std::vector<std::string> inventory;
        // Needs the exact lower case prefix and at least one more character: "vx_" has three and
        // gives false, "vx_a" has four and gives true.
        bool vxStart;
        // The word after "-play", in the table only with "-form". When "-play" is the last word
        // there is nothing to take, and the field stays empty.
        std::string playAnimation;
    };
    const Case kCases[] = {
        {{}, TEST_SWITCH_NONE, "", "", {}, false, ""},
        {{"-loc", "de"}, TEST_SWITCH_NONE, "", "", {}, false, ""},
        // Exact comparison: case and length count.
        {{"-Location", "location_2_3"}, TEST_SWITCH_NONE, "", "", {}, false, ""},
        {{"-locations", "location_2_3"}, TEST_SWITCH_NONE, "", "", {}, false, ""},
        {{"-emptyx"}, TEST_SWITCH_NONE, "", "", {}, false, ""},
        // Only the first word selects a switch.
        {{"location_2_3", "-location"}, TEST_SWITCH_NONE, "", "", {}, false, ""},
        {{"-loc", "en", "-empty"}, TEST_SWITCH_NONE, "", "", {}, false, ""},

        {{"-location"}, TEST_SWITCH_LOCATION, "", "", {}, false, ""},
        {{"-location", "location_2_3"}, TEST_SWITCH_LOCATION, "location_2_3", "", {}, false, ""},
        {{"-location", "location_2_3", "note"}, TEST_SWITCH_LOCATION, "location_2_3", "note", {}, false, ""},
        // The third word is stored even when it is "-inv"; each item is added once.
        {{"-location", "location_1_1", "-inv", "key", "rope"},
         TEST_SWITCH_LOCATION,
         "location_1_1",
         "-inv",
         {"key", "rope"},
         false,
         ""},
        // Items are the words after the first "-inv" that hold no '-'.
        {{"-location", "location_1_1", "note", "-inv", "key", "-x", "old-map", "rope", "-inv", "lamp"},
         TEST_SWITCH_LOCATION,
         "location_1_1",
         "note",
         {"key", "rope", "lamp"},
         false,
         ""},
        {{"-location", "location_1_1", "-inv"}, TEST_SWITCH_LOCATION, "location_1_1", "-inv", {}, false, ""},
        {{"-location", "location_1_1", "key"}, TEST_SWITCH_LOCATION, "location_1_1", "key", {}, false, ""},
        // "vx_" names of more than three characters start the bonus chapter.
        {{"-location", "vx_l1_1"}, TEST_SWITCH_LOCATION, "vx_l1_1", "", {}, true, ""},
        {{"-location", "vx_"}, TEST_SWITCH_LOCATION, "vx_", "", {}, false, ""},
        {{"-location", "vx_a"}, TEST_SWITCH_LOCATION, "vx_a", "", {}, true, ""},
        {{"-location", "vxl1_1"}, TEST_SWITCH_LOCATION, "vxl1_1", "", {}, false, ""},
        {{"-location", "VX_l1_1"}, TEST_SWITCH_LOCATION, "VX_l1_1", "", {}, false, ""},

        {{"-minigame", "mg_pipes"}, TEST_SWITCH_MINIGAME, "mg_pipes", "", {}, false, ""},
        {{"-minigame"}, TEST_SWITCH_MINIGAME, "", "", {}, false, ""},
        {{"-form", "options"}, TEST_SWITCH_FORM, "options", "", {}, false, ""},
        {{"-form", "options", "-play", "appear"}, TEST_SWITCH_FORM, "options", "", {}, false, "appear"},
        {{"-form", "options", "-play"}, TEST_SWITCH_FORM, "options", "", {}, false, ""},  // plays nothing
        {{"-form", "options", "appear", "-play"}, TEST_SWITCH_FORM, "options", "", {}, false, ""},
        {{"-form", "options", "-Play", "appear"}, TEST_SWITCH_FORM, "options", "", {}, false, ""},
        {{"-movie", "intro"}, TEST_SWITCH_MOVIE, "intro", "", {}, false, ""},
        {{"-load"}, TEST_SWITCH_LOAD, "", "", {}, false, ""},
        {{"-load", "location_2_3"}, TEST_SWITCH_LOAD, "", "", {}, false, ""},  // takes no arguments
        {{"-empty"}, TEST_SWITCH_EMPTY, "", "", {}, false, ""},
        {{"-test_load"}, TEST_SWITCH_TEST_LOAD, "", "", {}, false, ""},
    };
    for (const Case& c : kCases) {
        sTestSwitches s = ParseTestSwitches(c.words);
        std::string line = Join(c.words);
        EXPECT_EQ(s.m_switch, c.expected) << line;
        // IsSet must agree with the switch, so a caller may test either one.
        EXPECT_EQ(s.IsSet(), c.expected != TEST_SWITCH_NONE) << line;
        EXPECT_EQ(s.m_name, c.name) << line;
        EXPECT_EQ(s.m_profileText, c.profileText) << line;
        EXPECT_EQ(s.m_inventory, c.inventory) << line;
        EXPECT_EQ(s.m_vxStart, c.vxStart) << line;
        EXPECT_EQ(s.m_playAnimation, c.playAnimation) << line;
    }
}

TEST(TestSwitchesTest, SwitchNamesRoundTrip) {
    // Feeds each name back through the parser, so the names and the comparison cannot drift apart.
    // TEST_SWITCH_NONE is left out because its name is empty and selects nothing.
    for (eTestSwitch value : {TEST_SWITCH_LOCATION, TEST_SWITCH_MINIGAME, TEST_SWITCH_FORM, TEST_SWITCH_MOVIE,
                              TEST_SWITCH_LOAD, TEST_SWITCH_EMPTY, TEST_SWITCH_TEST_LOAD})
        EXPECT_EQ(ParseTestSwitches({TestSwitchName(value), "x"}).m_switch, value) << TestSwitchName(value);
    EXPECT_STREQ(TestSwitchName(TEST_SWITCH_NONE), "");
}

TEST(TestSwitchesTest, StartupLocationIsTrimmed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string location;
    };
    // The row with the zero byte passes its length, 12 for the name, 1 for the zero and 4 for
    // "rest", 17 in all; without it the string would end at the zero and test nothing.
    const Case kCases[] = {
        {"plain", "location_2_3", "location_2_3"},
        {"line feed", "location_2_3\n", "location_2_3"},
        {"windows line end", "location_2_3\r\n", "location_2_3"},
        {"surrounding blanks", " \t location_2_3 \r\n\n", "location_2_3"},
        {"inner blank kept", "location 2\n", "location 2"},
        {"up to the first zero byte", std::string("location_4_1\0rest", 17), "location_4_1"},
        {"only white space", " \r\n\t", ""},
        {"empty", "", ""},
    };
    for (const Case& c : kCases) {
        cTempFolder temp;
        temp.WriteFile("startup.txt", c.bytes);
        EXPECT_EQ(ReadStartupLocation(temp / "startup.txt"), c.location) << c.name;
        // Without an argument the reader looks for startup.txt in the working folder. Declared
        // after the temporary folder, this object goes first, so the process has left the folder
        // before it is removed.
        cScopedCurrentFolder inside(temp.Path());
        EXPECT_EQ(ReadStartupLocation(), c.location) << c.name << " (working folder)";
    }
}

TEST(TestSwitchesTest, MissingOrHugeStartupFileGivesNoLocation) {
    cTempFolder temp;
    {
        // This capture has its own block, so its messages are not mixed with those counted for the
        // big file.
        cLogCapture log;
        EXPECT_EQ(ReadStartupLocation(temp / "startup.txt"), "");
        EXPECT_TRUE(log.Contains("Could not open file")) << "the file layer names the missing file";
    }
    // 12 + 102400 = 102412 bytes. Trimmed, this would read location_1_1, so the empty answer shows
    // that the size made the reader refuse it.
    temp.WriteFile("big.txt", "location_1_1" + std::string(100 * 1024, ' '));
    cLogCapture log;
    EXPECT_EQ(ReadStartupLocation(temp / "big.txt"), "");
    EXPECT_EQ(log.ErrorCount(), 1);
    // The default is a separate constant: the reader returned an empty string in both cases above
    // and did not put this name in its place.
    EXPECT_STREQ(kDefaultStartLocation, "location_1_1");
}
