/*
 * Turns the platform's key and mouse button numbers into the ones the game uses, and picks out two
 * groups of keys by their game code. A key is looked up in an array indexed by scancode, which is
 * filled once from a list of pairs and never changed afterwards. The group tests take the code
 * that comes out of that lookup, not the scancode.
 */
#include "platform/input/KeyCodes.h"

#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <array>

namespace {

// Set-1 make codes; keys sent with the 0xE0 prefix get kExtended added.
constexpr int kExtended = 0x80;

// One row of the list below. The code is a single byte, so a prefixed key's sum must stay within
// 0xFF; the largest here is 0x80 + 0x6D = 0xED.
struct sKeyPair {
    SDL_Scancode scancode;
    uint8_t dik;
};

// Rows may stand in any order because each scancode appears once; with a repeated scancode the
// later row would win. Codes may repeat: both backslash keys give 0x2B and both mute keys 0xA0, so
// a code cannot always be traced back to a single scancode.
constexpr sKeyPair kKeys[] = {
    // Main block, row by row as the set-1 codes run.
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    // The ISO key beside Enter sends the same make code as the ANSI backslash.
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    // Keypad (without the E0 prefix).
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    // Japanese and Brazilian keys.
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // Katakana/Hiragana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // Ro, Brazilian /?
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // Henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // Muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // Yen
    {SDL_SCANCODE_KP_COMMA, 0x7E},        // Brazilian keypad point
    // The keypad equals key has no set-1 code of its own; the key numbering
    // gives it this one.
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    // E0-prefixed keys.
    {SDL_SCANCODE_AUDIOPREV, kExtended + 0x10},
    {SDL_SCANCODE_AUDIONEXT, kExtended + 0x19},
    {SDL_SCANCODE_KP_ENTER, kExtended + 0x1C},
    {SDL_SCANCODE_RCTRL, kExtended + 0x1D},
    {SDL_SCANCODE_AUDIOMUTE, kExtended + 0x20},
    {SDL_SCANCODE_MUTE, kExtended + 0x20},
    {SDL_SCANCODE_CALCULATOR, kExtended + 0x21},
    {SDL_SCANCODE_AUDIOPLAY, kExtended + 0x22},
    {SDL_SCANCODE_AUDIOSTOP, kExtended + 0x24},
    {SDL_SCANCODE_VOLUMEDOWN, kExtended + 0x2E},
    {SDL_SCANCODE_VOLUMEUP, kExtended + 0x30},
    {SDL_SCANCODE_AC_HOME, kExtended + 0x32},
    {SDL_SCANCODE_KP_DIVIDE, kExtended + 0x35},
    {SDL_SCANCODE_PRINTSCREEN, kExtended + 0x37},
    {SDL_SCANCODE_RALT, kExtended + 0x38},
    // Pause sends E1 1D 45; it is numbered as an extended 0x45.
    {SDL_SCANCODE_PAUSE, kExtended + 0x45},
    {SDL_SCANCODE_HOME, kExtended + 0x47},
    {SDL_SCANCODE_UP, kExtended + 0x48},
    {SDL_SCANCODE_PAGEUP, kExtended + 0x49},
    {SDL_SCANCODE_LEFT, kExtended + 0x4B},
    {SDL_SCANCODE_RIGHT, kExtended + 0x4D},
    {SDL_SCANCODE_END, kExtended + 0x4F},
    {SDL_SCANCODE_DOWN, kExtended + 0x50},
    {SDL_SCANCODE_PAGEDOWN, kExtended + 0x51},
    {SDL_SCANCODE_INSERT, kExtended + 0x52},
    {SDL_SCANCODE_DELETE, kExtended + 0x53},
    {SDL_SCANCODE_LGUI, kExtended + 0x5B},
    {SDL_SCANCODE_RGUI, kExtended + 0x5C},
    {SDL_SCANCODE_APPLICATION, kExtended + 0x5D},
    {SDL_SCANCODE_POWER, kExtended + 0x5E},
    {SDL_SCANCODE_SLEEP, kExtended + 0x5F},
    {SDL_SCANCODE_AC_SEARCH, kExtended + 0x65},
    {SDL_SCANCODE_AC_BOOKMARKS, kExtended + 0x66},
    {SDL_SCANCODE_AC_REFRESH, kExtended + 0x67},
    {SDL_SCANCODE_AC_STOP, kExtended + 0x68},
    {SDL_SCANCODE_AC_FORWARD, kExtended + 0x69},
    {SDL_SCANCODE_AC_BACK, kExtended + 0x6A},
    {SDL_SCANCODE_COMPUTER, kExtended + 0x6B},
    {SDL_SCANCODE_MAIL, kExtended + 0x6C},
    {SDL_SCANCODE_MEDIASELECT, kExtended + 0x6D},
};

// The pairs spread out into an array with a slot for every scancode, so a lookup needs no search.
// Slots without a pair keep the 0 from the empty braces, and that 0 is what callers see as "no
// code".
struct sKeyTable {
    std::array<uint8_t, SDL_NUM_SCANCODES> dik{};
    sKeyTable() {
        for (const sKeyPair& pair : kKeys)
            dik[pair.scancode] = pair.dik;
    }
};

// Built on the first call and shared by all later ones. The language makes the first call of a
// local static safe even when threads race to it.
const sKeyTable& KeyTable() {
    static const sKeyTable table;
    return table;
}

}  // namespace

// The range check guards the array index, as the scancode comes in as a plain int. For example,
// the Up arrow finds 0x80 + 0x48 = 0xC8, while keypad 8 finds 0x48. A result of 0 can be passed on
// to cKeyboardDevice::OnKey, which ignores it.
int DikFromScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return KeyTable().dik[static_cast<size_t>(scancode)];
}

// The codes are listed one by one because the block from 0x47 to 0x53 also holds keypad minus
// (0x4A) and plus (0x4E), which are not in the group. The separate Home, arrow and Delete keys do
// not match either, since their codes carry the added 0x80: Home is 0xC7, keypad 7 is 0x47.
bool IsOncePerPressKey(int dik) {
    switch (dik) {
    case 0x47:
    case 0x48:
    case 0x49:  // keypad 7 8 9
    case 0x4B:
    case 0x4C:
    case 0x4D:  // keypad 4 5 6
    case 0x4F:
    case 0x50:
    case 0x51:  // keypad 1 2 3
    case 0x52:
    case 0x53:  // keypad 0 and point
    // The keypad slash is a prefixed key, 0xB5; the slash of the main block is 0x35 and returns
    // false.
    case kDikNumpadSlash:
        return true;
    default:
        return false;
    }
}

// Both Enter keys need their own case, as they have different codes, 0x1C and 0x9C. The keypad
// keys that share their caps with the arrows and Delete are not matched: keypad 4 is 0x4B, the
// left arrow 0xCB. Home, End and Tab also return false.
bool IsEditingKey(int dik) {
    switch (dik) {
    case kDikBackspace:
    case kDikDelete:
    case kDikUp:
    case kDikLeft:
    case kDikRight:
    case kDikDown:
    case kDikEnter:
    case kDikNumpadEnter:
        return true;
    default:
        return false;
    }
}

// Not a plain subtraction of one: SDL counts the middle button before the right one, and the
// game's order is the reverse. The second extra button falls to -1, which cMouseDevice::OnButton
// ignores.
int MouseButtonIndexFromPlatform(int button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    default:
        return -1;
    }
}
