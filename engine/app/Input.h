#pragma once
// The input devices: keyboard, mouse, up to four joysticks and the pointer,
// read into one snapshot per frame so that any code can ask whether a key or
// button is down, went down or went up in this frame.
//
// Input code: device number x 256 + index.
//   0      keyboard, by DirectInput key code (14 Backspace, 28 Enter, 200 Up ...)
//   1      combined keys: 0 Enter (main or keypad), 1 Alt, 2 Ctrl, 3 Shift
//          (left or right), 255 any key of device 0
//   2      mouse: 0 left, 1 right, 2 middle, 3 fourth button
//   3..6   joysticks 1 to 4: buttons 0 to 31, 255 any of buttons 0 to 15
//   7      pointer: no buttons, carries a copy of the mouse position
// So 256 is Enter and 512, 513, 514 are the left, right and middle buttons;
// the same three numbers name a double click of that button.
//
// Where the data comes from. The platform delivers keyboard and mouse data as
// events, pumped on the main thread by the application window. The window's
// event pump hands each one over through the On... entry points below, which
// keep it under the input lock until the next Update takes it:
//   - presses and releases are kept in order and each key or button takes
//     one of them per frame: a key or button pressed and released between
//     two frames shows as down in the next frame and as up in the frame
//     after, and two taps between two frames show as two presses in the
//     four frames that follow;
//   - relative mouse motion and wheel steps add up until the frame takes them.
// Joysticks are polled by Update itself. No worker thread reads the mouse:
// the platform queues every press, release and move until the pump takes
// them, so nothing happens between two frames that a thread would have to
// catch, and the pump must run on the main thread anyway.
//
// Lock order: the input lock is innermost; nothing else is locked while it
// is held.

#include "core/Singleton.h"
#include "core/Sync.h"
#include "core/Vector.h"
#include "platform/input/TypedText.h"
#include "platform/window/WindowEvent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cAppHandler;
class cApplication;
class cKeyboardDevice;
class cMouseDevice;
class cJoystickDevices;

// Device numbers.
constexpr int kInputKeyboard = 0;
constexpr int kInputCombined = 1;
constexpr int kInputMouse = 2;
constexpr int kInputFirstJoystick = 3;
constexpr int kInputMaxJoysticks = 4;
constexpr int kInputPointer = 7;
constexpr int kInputDeviceCount = 8;

constexpr int InputCode(int device, int index) {
    return device * 256 + index;
}

// Combined-key indices and codes.
constexpr int kCombinedEnter = 0;
constexpr int kCombinedAlt = 1;
constexpr int kCombinedCtrl = 2;
constexpr int kCombinedShift = 3;
constexpr int kAnyIndex = 255;  // any key (device 1) or any of joystick buttons 0..15
constexpr int kInputCodeEnter = InputCode(kInputCombined, kCombinedEnter);  // 256
constexpr int kInputCodeAlt = InputCode(kInputCombined, kCombinedAlt);
constexpr int kInputCodeCtrl = InputCode(kInputCombined, kCombinedCtrl);
constexpr int kInputCodeShift = InputCode(kInputCombined, kCombinedShift);
constexpr int kInputCodeAnyKey = InputCode(kInputCombined, kAnyIndex);

// Mouse button indices and codes; a double click is named by its button's code.
constexpr int kMouseLeft = 0;
constexpr int kMouseRight = 1;
constexpr int kMouseMiddle = 2;
constexpr int kMouseFourth = 3;
constexpr int kMouseButtonCount = 4;
constexpr int kInputCodeMouseLeft = InputCode(kInputMouse, kMouseLeft);      // 512
constexpr int kInputCodeMouseRight = InputCode(kInputMouse, kMouseRight);    // 513
constexpr int kInputCodeMouseMiddle = InputCode(kInputMouse, kMouseMiddle);  // 514
constexpr int kInputCodeMouseFourth = InputCode(kInputMouse, kMouseFourth);  // 515

// Index of a double-click handler of the window: 0 left, 1 middle, 2 right.
constexpr int kDoubleClickLeft = 0;
constexpr int kDoubleClickMiddle = 1;
constexpr int kDoubleClickRight = 2;

// Wheel motion per wheel step, in the units the game's code compares against.
constexpr float kWheelStep = 120.0f;

// The states of one device in this frame and the previous one. The two
// buffers are swapped each frame, never copied. A byte is "down" when it is
// not 0.
struct sInputButtonState {
    std::array<std::array<uint8_t, 256>, 2> buffers{};
    int currentBuffer = 0;
    // The current and previous states differ (devices 0 and 1); for the mouse:
    // mouse data arrived since the last frame.
    bool changed = false;
    // Devices 0 and 1: the number of leading bytes compared for changed;
    // device 0 and joysticks: the highest index scanned for the any index.
    int limit = 0;

    const uint8_t* Current() const { return buffers[currentBuffer].data(); }
    const uint8_t* Previous() const { return buffers[currentBuffer ^ 1].data(); }
    uint8_t* Current() { return buffers[currentBuffer].data(); }
    void Swap() { currentBuffer ^= 1; }
};

class cInput : public cSingleton<cInput> {
public:
    cInput();
    ~cInput() override;

    // Opens the devices: keyboard and mouse always, and with withJoysticks the
    // attached joysticks, the first four in the platform's order. A joystick
    // that cannot be opened is skipped. With an application, adds an
    // activation handler to it that calls OnActivate (so the window need not);
    // the input removes it when destroyed, so the application must outlive
    // the input (it does: it is made first and destroyed last).
    // The pointer position starts as the application's current pointer
    // position, so it is right before the first motion event.
    // True when keyboard and mouse are ready (always, here: they are fed by
    // the window).
    bool Init(bool withJoysticks, cApplication* application = nullptr);

    // Takes this frame's snapshot (the frame time is not used). Call once per
    // frame on the main thread, after the window has pumped its events and
    // before input is dispatched. Always true.
    bool Update(float frameTime);

    // ---- Queries (main thread, between two Updates) ----------------------

    // Down in this frame.
    bool IsDown(int code) const;
    // Down in this frame and up in the previous one.
    bool WentDown(int code) const;
    // Up in this frame and down in the previous one.
    bool WentUp(int code) const;

    // The state tables of a device (0 to 7); device numbers out of range give
    // an all-clear record.
    const sInputButtonState& GetButtonState(int device) const;
    // Mouse (device 2): motion of this frame (x, y in pixels, wheel in
    // kWheelStep units per step, positive away from the user). Joysticks: the
    // x and y axes, -10 to 10 with a dead zone of one tenth.
    const cVector3& GetMotion(int device) const;
    // Mouse (device 2) and pointer (device 7): the pointer position in client
    // pixels (x, y, 0).
    const cVector3& GetPosition(int device) const;
    const cVector3& GetMousePosition() const { return GetPosition(kInputMouse); }

    // Input code of the last double click taken by an Update (512 left, 513
    // right, 514 middle), or 0 before the first. The code stays until the
    // next double click replaces it; a double click shows in the same frame
    // as the press of its button.
    int GetDoubleClick() const { return m_doubleClick; }

    // Some device's changed flag is set in this frame.
    bool IsChanged() const { return m_changed; }

    // The characters typed, for this frame: every key that is down in this
    // frame gives again the text it produced when it went down, so a held key
    // yields its characters in every frame (callers apply their own repeat
    // delay); keypad digits, the keypad point and the keypad slash give
    // theirs once per press. Text that no key produced (an input method's
    // composition) is given once. Texts come in the order they were typed.
    // True when out is not empty.
    bool GetTypedText(std::u16string& out) const;
    // What this frame typed for the first time, in the order it was typed:
    // the texts that show for the first time (keys that went down since the
    // last frame, text of no key; the rest of GetTypedText is held keys
    // giving their text again, which typing code throttles, so a quick
    // typist loses nothing) and the presses of the editing keys (Backspace, Delete, the arrows, Enter, keypad Enter; see
    // IsEditingKey). Text, Backspace and text typed between two frames come
    // as three items in that order, while the key states show the Backspace
    // press over the next frames (one change per key per frame).
    const std::vector<sTypedItem>& GetTypedItems() const;
    // The keyboard key (DirectInput code) is held as of the last key event
    // the window handed over. Unlike IsDown, which lags behind while presses
    // wait for their frames, this is the key as the player holds it now.
    bool IsKeyHeld(int dik) const;

    // Number of joysticks opened by Init (0 to 4).
    int GetJoystickCount() const;

    // ---- Entry points of the window's event pump (main thread) -----------
    // Each takes the input lock. Data handed over while the application is
    // inactive is dropped (keys and mouse), except the pointer position.

    // A key went down or up. scancode is the platform's physical key code
    // (the SDL scancode, which is the USB HID usage id of the key); it is
    // turned into the DirectInput key code here. Pass the platform's
    // auto-repeated downs of a held key too: they change no key state, but
    // they tell the repeated text that follows them apart from a new key's.
    void OnKey(int scancode, bool down);
    // Text typed on the keyboard, UTF-8 (the platform's text-input event).
    // Hand it over right after the key event that produced it: it belongs to
    // the last key that went down.
    void OnTextInput(const char* utf8);
    // A mouse button went down or up: left, middle, right and the first extra
    // button (X1) count; others are ignored.
    void OnMouseButton(eMouseButton button, bool down);
    // Relative pointer motion in pixels.
    void OnMouseMotion(int dx, int dy);
    // Wheel steps, positive away from the user (the platform's vertical wheel).
    void OnMouseWheel(int steps);
    // The window saw a double click of the button with the window's handler
    // index: 0 left, 1 middle, 2 right (kDoubleClick...). Hand it over in
    // addition to the OnMouseButton of the same press.
    void OnDoubleClick(int handlerIndex);
    // The pointer's client position after the window's full-screen clamp and
    // speed factor; the next Update copies it into devices 2 and 7.
    void SetPointerPosition(int x, int y);
    // The application became active or inactive. While inactive no key or
    // mouse data is taken, and going inactive releases everything held (the
    // releases will never be seen).
    void OnActivate(bool active);

    // The lock shared by the entry points above and Update.
    cCriticalSection& GetLock() { return m_lock; }

private:
    cAppHandler ActivationHandler();
    void TakeKeyboard();
    void TakeCombinedKeys();
    void TakeMouse();
    void TakeJoysticks();

    std::unique_ptr<cKeyboardDevice> m_keyboard;
    std::unique_ptr<cMouseDevice> m_mouse;
    std::unique_ptr<cJoystickDevices> m_joysticks;
    std::unique_ptr<cTypedText> m_typed;

    std::array<sInputButtonState, kInputDeviceCount> m_states;
    std::array<cVector3, kInputDeviceCount> m_motion;
    std::array<cVector3, kInputDeviceCount> m_positions;
    int m_doubleClick = 0;
    int m_pendingDoubleClick = 0;
    bool m_changed = false;
    bool m_active = true;
    int m_pointerX = 0;
    int m_pointerY = 0;
    std::u16string m_frameText;
    std::vector<sTypedItem> m_frameItems;
    cApplication* m_application = nullptr;

    mutable cCriticalSection m_lock;
};

cInput* GetInput();
