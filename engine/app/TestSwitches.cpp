/*
 * Turns the words of the command line into one sTestSwitches record and reads a start location
 * from a small text file. ParseTestSwitches matches the first word against a table that
 * TestSwitchName searches the other way round, then takes the arguments belonging to the switch
 * found. Missing arguments leave their fields at the defaults, and an unknown first word gives the
 * record for no switch.
 */
#include "engine/app/TestSwitches.h"

#include "core/File.h"
#include "core/Log.h"

#include <algorithm>
#include <cstring>

namespace {

struct sSwitchWord {
    const char* word;
    eTestSwitch value;
};

constexpr sSwitchWord kSwitchWords[] = {
    {"-location", TEST_SWITCH_LOCATION},   {"-minigame", TEST_SWITCH_MINIGAME}, {"-form", TEST_SWITCH_FORM},
    {"-movie", TEST_SWITCH_MOVIE},         {"-load", TEST_SWITCH_LOAD},         {"-empty", TEST_SWITCH_EMPTY},
    {"-test_load", TEST_SWITCH_TEST_LOAD},
};

// A location name is a short identifier; anything larger is not one.
constexpr uint32_t kMaxStartupFileSize = 64 * 1024;

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The third word counts twice when it is "-inv": "-location a -inv key -x" gives the profile text
// "-inv" and an inventory of just "key", since "-x" contains a '-'.
void ParseLocation(const std::vector<std::string>& words, sTestSwitches& result) {
    result.m_profileText = words.size() > 2 ? words[2] : std::string();
    auto inv = std::find(words.begin(), words.end(), "-inv");
    if (inv != words.end()) {
        for (auto it = inv + 1; it != words.end(); ++it)
            if (it->find('-') == std::string::npos)
                result.m_inventory.push_back(*it);
    }
    // The compare alone would accept a bare "vx_"; the size test demands at least one more
    // character.
    result.m_vxStart = result.m_name.size() > 3 && result.m_name.compare(0, 3, "vx_") == 0;
}

}  // namespace

const char* const kTestLoadModels[9] = {"mainmenu",       "gamepanel",      "location_1_1",
                                        "location_2_2_1", "location_2_2_2", "location_2_3",
                                        "location_3_2",   "location_4_2",   "location_4_1"};

const char* const kDefaultStartLocation = "location_1_1";

const char* TestSwitchName(eTestSwitch value) {
    for (const sSwitchWord& s : kSwitchWords)
        if (s.value == value)
            return s.word;
    return "";
}

sTestSwitches ParseTestSwitches(const std::vector<std::string>& words) {
    sTestSwitches result;
    if (words.empty())
        return result;
    for (const sSwitchWord& s : kSwitchWords)
        if (words[0] == s.word)
            result.m_switch = s.value;
    if (result.m_switch == TEST_SWITCH_NONE)
        return result;

    switch (result.m_switch) {
    case TEST_SWITCH_LOCATION:
    case TEST_SWITCH_MINIGAME:
    case TEST_SWITCH_FORM:
    case TEST_SWITCH_MOVIE:
        if (words.size() > 1)
            result.m_name = words[1];
        break;
    default:
        break;  // the others take no arguments
    }
    if (result.m_switch == TEST_SWITCH_LOCATION)
        ParseLocation(words, result);
    if (result.m_switch == TEST_SWITCH_FORM && words.size() > 3 && words[2] == "-play")
        result.m_playAnimation = words[3];
    return result;
}

std::string ReadStartupLocation(const std::string& path) {
    std::unique_ptr<cFileStream> file = OpenFileForReading(path);
    if (!file->IsOpen())
        return std::string();
    uint32_t size = file->GetSize();
    if (size > kMaxStartupFileSize) {
        LOG_ERROR("%s: %u bytes is too large for a location name; ignored", path.c_str(), size);
        return std::string();
    }
    std::string text(size, '\0');
    // Shrinks the text to the bytes really read; the next step cuts it at the first zero byte.
    // std::string keeps a terminator, so strlen stops even when the file holds no zero.
    text.resize(size > 0 ? file->Read(text.data(), size) : 0);
    text.resize(std::min(text.size(), std::strlen(text.c_str())));
    // With nothing but white space the first loop runs up to last, the second does nothing and the
    // result is empty; " ab\r\n" gives "ab".
    size_t first = 0, last = text.size();
    while (first < last && IsWhiteSpace(text[first]))
        ++first;
    while (last > first && IsWhiteSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}
