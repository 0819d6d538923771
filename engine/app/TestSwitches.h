#pragma once
// The developer's test switches of the command line, parsed into a record
// that cGame::RunCommandLine acts on, and the reader of "startup.txt".
//
// Only the first word selects a switch, compared exactly (case and length).
// The words are the command line without the program's own name. "-loc" and
// the pack switches are not test switches; they are handled elsewhere.
//
//   "-location" <name> [<third word>] [... "-inv" <item>...]
//                                 start a game at that location
//   "-minigame" <name>            open that mini-game form
//   "-form" <model> ["-play" <animation>]
//                                 show a form built from that model
//   "-movie" <model>              show a movie form
//   "-load"                       continue the current profile where it is
//   "-empty"                      start nothing: an empty scene
//   "-test_load"                  measure model load times and end the process

#include <string>
#include <vector>

enum eTestSwitch {
    TEST_SWITCH_NONE,
    TEST_SWITCH_LOCATION,
    TEST_SWITCH_MINIGAME,
    TEST_SWITCH_FORM,
    TEST_SWITCH_MOVIE,
    TEST_SWITCH_LOAD,
    TEST_SWITCH_EMPTY,
    TEST_SWITCH_TEST_LOAD,
};

struct sTestSwitches {
    eTestSwitch m_switch = TEST_SWITCH_NONE;
    // The second word: the location, mini-game or model name; empty when the
    // command line has none.
    std::string m_name;

    // "-location": the third word (empty with fewer than three words), stored
    // as it is in the current profile's text field, even when it is "-inv".
    std::string m_profileText;
    // "-location": every word after the first "-inv" that holds no '-', in
    // order; each is added to the inventory with count +1.
    std::vector<std::string> m_inventory;
    // "-location" with a name longer than three characters that begins with
    // "vx_": the bonus chapter is played with the main chapter finished, so
    // "global.game_finished" and "global.vx_mode" become "true".
    bool m_vxStart = false;

    // "-form" with "-play" as the third word and a fourth word: the animation
    // (visual animations and keyframe clips) played on the form's subtree.
    // Empty when nothing is to be played.
    std::string m_playAnimation;

    bool IsSet() const { return m_switch != TEST_SWITCH_NONE; }
};

sTestSwitches ParseTestSwitches(const std::vector<std::string>& words);

// The switch word of a switch ("-location", ...); empty for none.
const char* TestSwitchName(eTestSwitch value);

// The models "-test_load" loads, in order.
extern const char* const kTestLoadModels[9];

// Where a new game starts when neither the profile, the command line nor
// "startup.txt" names a location.
extern const char* const kDefaultStartLocation;

// The location named in the file (normally "startup.txt" in the working
// folder): its text up to the first zero byte with surrounding white space
// removed, so a final line break is not part of the name. Empty when the file
// is missing (the file layer logs that), empty or too large to be a name.
std::string ReadStartupLocation(const std::string& path = "startup.txt");
