#pragma once
// The records the window's event pump hands to the engine. Plain numbers and
// texts only: the engine never sees the toolkit's own event types.

#include <string>

enum eWindowEventType {
    WINDOW_EVENT_NONE = 0,
    // The process is asked to end (a termination signal, the session ending).
    WINDOW_EVENT_QUIT,
    // The window's close button or the window manager's close command.
    WINDOW_EVENT_CLOSE,
    WINDOW_EVENT_FOCUS_GAINED,
    WINDOW_EVENT_FOCUS_LOST,
    WINDOW_EVENT_MINIMIZED,
    WINDOW_EVENT_RESTORED,
    WINDOW_EVENT_MAXIMIZED,
    // The client area changed size: x, y hold the new width and height.
    WINDOW_EVENT_SIZE_CHANGED,
    // The pointer entered or left the client area.
    WINDOW_EVENT_MOUSE_ENTER,
    WINDOW_EVENT_MOUSE_LEAVE,
    // x, y: client position; dx, dy: motion since the previous move.
    WINDOW_EVENT_MOUSE_MOVE,
    // button, clicks (1 single, 2 double, 3 ... as the system counts them),
    // x, y: client position.
    WINDOW_EVENT_BUTTON_DOWN,
    WINDOW_EVENT_BUTTON_UP,
    // dy: wheel steps, positive away from the user; dx: the horizontal wheel.
    WINDOW_EVENT_WHEEL,
    // scancode, repeat.
    WINDOW_EVENT_KEY_DOWN,
    WINDOW_EVENT_KEY_UP,
    // text: what the keyboard typed, UTF-8.
    WINDOW_EVENT_TEXT,
    // value: the display's new orientation (eDisplayOrientation).
    WINDOW_EVENT_ORIENTATION,
};

// Mouse buttons, numbered as the platform numbers them; a mouse with more
// buttons reports higher numbers, which nothing here names.
enum class eMouseButton : int {
    None = 0,
    Left = 1,
    Middle = 2,
    Right = 3,
    X1 = 4,
    X2 = 5,
};

// Display orientations, with the values the engine logs and stores.
enum eDisplayOrientation {
    DISPLAY_ORIENTATION_DISABLED = 0,  // unknown
    DISPLAY_ORIENTATION_LANDSCAPE_LEFT = 1,
    DISPLAY_ORIENTATION_LANDSCAPE_RIGHT = 2,
    DISPLAY_ORIENTATION_PORTRAIT_BOTTOM = 4,
};

struct sWindowEvent {
    eWindowEventType type = WINDOW_EVENT_NONE;
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    eMouseButton button = eMouseButton::None;
    int clicks = 0;
    // The key's physical code: its USB HID usage id (4 'A', 40 Return, 41
    // Escape, 224 left Ctrl ...), whatever the keyboard layout.
    int scancode = 0;
    bool repeat = false;  // a key held down, repeated by the system
    int value = 0;
    std::string text;
};
