#pragma once
// Keyboard and mouse numbering. The game names keys by DirectInput key code:
// the PC/AT set-1 make code of the key, with 0x80 added for the keys that
// send an 0xE0 prefix (right Ctrl 0x9D, arrows 0xC8/0xCB/0xCD/0xD0 ...).
// The platform names them by its scancode (the USB HID usage id).

#include <cstdint>

// Key codes the engine itself refers to.
constexpr int kDikEscape = 0x01;
constexpr int kDikBackspace = 0x0E;
constexpr int kDikTab = 0x0F;
constexpr int kDikEnter = 0x1C;
constexpr int kDikLeftCtrl = 0x1D;
constexpr int kDikLeftShift = 0x2A;
constexpr int kDikV = 0x2F;
constexpr int kDikRightShift = 0x36;
constexpr int kDikLeftAlt = 0x38;
constexpr int kDikSpace = 0x39;
constexpr int kDikF1 = 0x3B;
constexpr int kDikF4 = 0x3E;
constexpr int kDikNumpad7 = 0x47;
constexpr int kDikNumpad0 = 0x52;
constexpr int kDikNumpadPeriod = 0x53;
constexpr int kDikNumpadEnter = 0x9C;
constexpr int kDikRightCtrl = 0x9D;
constexpr int kDikNumpadSlash = 0xB5;
constexpr int kDikRightAlt = 0xB8;
constexpr int kDikUp = 0xC8;
constexpr int kDikLeft = 0xCB;
constexpr int kDikRight = 0xCD;
constexpr int kDikDown = 0xD0;
constexpr int kDikDelete = 0xD3;

// The DirectInput key code of a platform scancode; 0 for keys without one
// and for values out of range.
int DikFromScancode(int scancode);

// True for the keypad keys that type once per press rather than in every
// frame they are held: the keypad digits, point and slash.
bool IsOncePerPressKey(int dik);

// True for the keys that edit a line of text rather than type into it:
// Backspace, Delete, the four arrows, Enter and keypad Enter. Their presses
// keep their place among the typed texts (cTypedText).
bool IsEditingKey(int dik);

// Mouse button index (0 left, 1 right, 2 middle, 3 fourth) of a platform
// button number (1 left, 2 middle, 3 right, 4 first extra); -1 for others.
int MouseButtonIndexFromPlatform(int button);
