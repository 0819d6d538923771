/*
 * Checks the lookups that turn SDL scancodes and mouse button numbers into the codes and indexes
 * the input devices take. A table pins chosen keys to their exact codes, and a sweep over the
 * whole scancode range looks for two keys that share a code, so a slip in a key the table does not
 * list can still show as a clash. 0 means that a key has no code, and -1 that a button has no
 * index.
 */
#include "platform/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <map>

namespace {

// The scancode is a plain int so that a row can also hold values outside SDL's range, such as -1
// and 100000.
struct sKeyCase {
    const char* name;
    int scancode;
    int dik;
};

// Several keys differ from a twin by 0x80 alone: Enter is 0x1C and Keypad Enter 0x9C, Left Ctrl
// 0x1D and Right Ctrl 0x9D, Keypad 7 0x47 and Home 0xC7. Listing both of a pair catches a lookup
// that mixes them up. Right Shift, 0x36, does not follow this pattern.
const sKeyCase kKeyCases[] = {
    {"Escape", SDL_SCANCODE_ESCAPE, 0x01},
    {"1", SDL_SCANCODE_1, 0x02},
    {"0", SDL_SCANCODE_0, 0x0B},
    {"Backspace", SDL_SCANCODE_BACKSPACE, 14},
    {"Q", SDL_SCANCODE_Q, 0x10},
    {"P", SDL_SCANCODE_P, 0x19},
    {"Enter", SDL_SCANCODE_RETURN, 0x1C},
    {"Left Ctrl", SDL_SCANCODE_LCTRL, 0x1D},
    {"A", SDL_SCANCODE_A, 0x1E},
    {"L", SDL_SCANCODE_L, 0x26},
    {"Left Shift", SDL_SCANCODE_LSHIFT, 0x2A},
    {"Z", SDL_SCANCODE_Z, 0x2C},
    {"V", SDL_SCANCODE_V, 47},
    {"M", SDL_SCANCODE_M, 0x32},
    {"Right Shift", SDL_SCANCODE_RSHIFT, 0x36},
    {"Left Alt", SDL_SCANCODE_LALT, 0x38},
    {"Space", SDL_SCANCODE_SPACE, 0x39},
    {"F1", SDL_SCANCODE_F1, 0x3B},
    {"F4", SDL_SCANCODE_F4, 0x3E},
    {"F10", SDL_SCANCODE_F10, 0x44},
    {"F11", SDL_SCANCODE_F11, 0x57},
    {"F12", SDL_SCANCODE_F12, 0x58},
    {"Keypad 7", SDL_SCANCODE_KP_7, 0x47},
    {"Keypad minus", SDL_SCANCODE_KP_MINUS, 0x4A},
    {"Keypad plus", SDL_SCANCODE_KP_PLUS, 0x4E},
    {"Keypad 0", SDL_SCANCODE_KP_0, 0x52},
    {"Keypad point", SDL_SCANCODE_KP_PERIOD, 0x53},
    {"Keypad star", SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {"Keypad Enter", SDL_SCANCODE_KP_ENTER, 0x9C},
    {"Right Ctrl", SDL_SCANCODE_RCTRL, 0x9D},
    {"Keypad slash", SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {"Right Alt", SDL_SCANCODE_RALT, 0xB8},
    {"Home", SDL_SCANCODE_HOME, 0xC7},
    {"Up", SDL_SCANCODE_UP, 200},
    {"Page Up", SDL_SCANCODE_PAGEUP, 0xC9},
    {"Left", SDL_SCANCODE_LEFT, 203},
    {"Right", SDL_SCANCODE_RIGHT, 205},
    {"End", SDL_SCANCODE_END, 0xCF},
    {"Down", SDL_SCANCODE_DOWN, 208},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, 0xD1},
    {"Insert", SDL_SCANCODE_INSERT, 0xD2},
    {"Delete", SDL_SCANCODE_DELETE, 0xD3},
    {"Left Windows", SDL_SCANCODE_LGUI, 0xDB},
    {"Menu", SDL_SCANCODE_APPLICATION, 0xDD},
    {"Pause", SDL_SCANCODE_PAUSE, 0xC5},
    {"ISO backslash", SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {"no key", SDL_SCANCODE_UNKNOWN, 0},
    {"F20 (no code)", SDL_SCANCODE_F20, 0},
    {"negative", -1, 0},
    {"past the table", SDL_NUM_SCANCODES, 0},
    {"far past the table", 100000, 0},
};

}  // namespace

TEST(KeyCodes, ScancodesGiveDirectInputCodes) {
    for (const sKeyCase& c : kKeyCases)
        EXPECT_EQ(DikFromScancode(c.scancode), c.dik) << c.name;
}

// A slip in the table shows as two keys sharing a code; only these pairs
// really are one key of the set-1 numbering.
TEST(KeyCodes, NoTwoKeysShareACodeExceptAliases) {
    const std::map<int, int> kAliases = {
        {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_BACKSLASH},
        {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE},
    };
    std::map<int, int> owner;
    int mapped = 0;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const int dik = DikFromScancode(scancode);
        // Scancodes without a code all give 0, which must not count as a clash.
        if (dik == 0)
            continue;
        // Counted before the clash check, so both scancodes of an alias pair count towards the
        // minimum below.
        ++mapped;
        // When the code is already taken, emplace leaves the first owner in place and returns its
        // entry. The loop runs upward, so that owner is the lowest scancode with this code.
        auto [it, inserted] = owner.emplace(dik, scancode);
        if (inserted)
            continue;
        // The pair is looked up from both ends, so it does not matter which of the two scancodes
        // is the key in kAliases.
        auto alias = kAliases.find(scancode);
        const bool known = alias != kAliases.end() && alias->second == it->second;
        auto reverse = kAliases.find(it->second);
        const bool knownReverse = reverse != kAliases.end() && reverse->second == scancode;
        EXPECT_TRUE(known || knownReverse)
            << "scancodes " << it->second << " and " << scancode << " share code " << dik;
    }
    // Every key of a full PC keyboard has a code.
    EXPECT_GE(mapped, 104);
}

// A key of this kind gives its typed text in one frame per press, while the text of an ordinary
// held key comes in every frame. The rows for the main 5 and slash make sure that a key is not
// judged by the character it types.
TEST(KeyCodes, OncePerPressKeysAreTheKeypadDigitsPointAndSlash) {
    struct sCase {
        const char* name;
        int scancode;
        bool once;
    };
    const sCase kCases[] = {
        {"keypad 0", SDL_SCANCODE_KP_0, true},
        {"keypad 5", SDL_SCANCODE_KP_5, true},
        {"keypad 9", SDL_SCANCODE_KP_9, true},
        {"keypad point", SDL_SCANCODE_KP_PERIOD, true},
        {"keypad slash", SDL_SCANCODE_KP_DIVIDE, true},
        {"keypad minus", SDL_SCANCODE_KP_MINUS, false},
        {"keypad plus", SDL_SCANCODE_KP_PLUS, false},
        {"keypad star", SDL_SCANCODE_KP_MULTIPLY, false},
        {"slash", SDL_SCANCODE_SLASH, false},
        {"5", SDL_SCANCODE_5, false},
        {"A", SDL_SCANCODE_A, false},
    };
    for (const sCase& c : kCases)
        EXPECT_EQ(IsOncePerPressKey(DikFromScancode(c.scancode)), c.once) << c.name;
}

// SDL numbers the middle button 2 and the right one 3, while here right is 1 and middle is 2, so
// subtracting one from SDL's number would swap them.
TEST(KeyCodes, MouseButtonsTakeTheInputOrder) {
    struct sCase {
        int button;
        int index;
    };
    const sCase kCases[] = {
        {SDL_BUTTON_LEFT, 0},
        {SDL_BUTTON_RIGHT, 1},
        {SDL_BUTTON_MIDDLE, 2},
        {SDL_BUTTON_X1, 3},
        {SDL_BUTTON_X2, -1},
        {0, -1},
        {99, -1},
    };
    for (const sCase& c : kCases)
        EXPECT_EQ(MouseButtonIndexFromPlatform(c.button), c.index) << c.button;
}
