/*
 * Gathers key, text, mouse and joystick input and turns it into one steady state for each frame.
 * The window's events are stored under m_lock as they arrive; Update then moves them into a
 * current and a previous buffer per device, which IsDown, WentDown and WentUp read. A handler
 * registered in Init follows the application's active state: while inactive, key, text, button,
 * motion and wheel events are dropped. Update belongs once in each frame, as a press counts as new
 * only until the buffers swap again.
 */
#include "engine/app/Input.h"

#include "engine/app/Application.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "platform/input/JoystickDevices.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/KeyboardDevice.h"
#include "platform/input/MouseDevice.h"
#include "platform/input/TypedText.h"

#include <algorithm>
#include <cstring>

namespace {

// Device 0 compares bytes 0 to 254 for its changed flag and scans 0 to 255
// for any key; device 1 compares its four combined keys; joysticks scan
// buttons 0 to 15 for their any index.
constexpr int kKeyboardLimit = 255;
constexpr int kCombinedLimit = 4;
constexpr int kJoystickLimit = 15;

// Names the input's activation handler in the application's list.
constexpr int kActivationOperation = 1;

bool IsSet(const uint8_t* state, int index) {
    return state[index] != 0;
}

}  // namespace

cInput::cInput()
    : m_keyboard(std::make_unique<cKeyboardDevice>()),
      m_mouse(std::make_unique<cMouseDevice>()),
      m_joysticks(std::make_unique<cJoystickDevices>()),
      m_typed(std::make_unique<cTypedText>()) {
    m_states[kInputKeyboard].limit = kKeyboardLimit;
    m_states[kInputCombined].limit = kCombinedLimit;
    for (int j = 0; j < kInputMaxJoysticks; ++j)
        m_states[static_cast<size_t>(kInputFirstJoystick + j)].limit = kJoystickLimit;
}

// The registered handler captures this, so it must leave the application's list before the object
// goes.
cInput::~cInput() {
    if (m_application)
        m_application->RemoveListener(ActivationHandler());
}

// Built anew for each add and remove: handlers compare by target and operation, so a fresh one
// matches the one in the list.
cAppHandler cInput::ActivationHandler() {
    return cAppHandler(this, kActivationOperation, [this](int active) { OnActivate(active != 0); });
}

cInput* GetInput() {
    return cInput::Get();
}

bool cInput::Init(bool withJoysticks, cApplication* application) {
    // Calling again with the same application registers nothing twice, a different one moves the
    // handler over, and null keeps the present registration.
    if (application && application != m_application) {
        if (m_application)
            m_application->RemoveListener(ActivationHandler());
        m_application = application;
        application->AddListener(ActivationHandler());
    }
    // Where the pointer is now: before its first move the window has sent
    // no position at all.
    int x = 0, y = 0;
    // Asked before m_lock is taken, so the call into the application does not run under it. When
    // it fails, the last known position stays.
    const bool havePointer = application && application->ReadPointerPosition(x, y);
    cLockGuard lock(m_lock);
    if (havePointer) {
        m_pointerX = x;
        m_pointerY = y;
    }
    // Closing first lets Init be called again to reopen the joysticks, or with false to leave them
    // closed.
    m_joysticks->Close();
    if (withJoysticks)
        m_joysticks->Open();
    m_positions[kInputMouse] = cVector3(static_cast<float>(m_pointerX), static_cast<float>(m_pointerY), 0.0f);
    m_positions[kInputPointer] = m_positions[kInputMouse];
    return true;
}

bool cInput::Update(float /*frameTime*/) {
    cLockGuard lock(m_lock);
    // The keyboard goes first: the combined keys and the typed text below are worked out from its
    // new current buffer.
    TakeKeyboard();
    TakeCombinedKeys();
    TakeMouse();
    TakeJoysticks();

    m_positions[kInputMouse] = cVector3(static_cast<float>(m_pointerX), static_cast<float>(m_pointerY), 0.0f);
    m_positions[kInputPointer] = m_positions[kInputMouse];

    // A double click's code stays until the next double click replaces it.
    if (m_pendingDoubleClick != 0)
        m_doubleClick = m_pendingDoubleClick;
    m_pendingDoubleClick = 0;

    m_typed->TakeFrame(m_states[kInputKeyboard].Current(), m_frameText, m_frameItems);

    m_changed = std::any_of(m_states.begin(), m_states.end(),
                            [](const sInputButtonState& state) { return state.changed; });
    return true;
}

void cInput::TakeKeyboard() {
    sInputButtonState& keyboard = m_states[kInputKeyboard];
    // Swap before reading, so that last frame's keys become Previous and the new ones do not
    // overwrite them.
    keyboard.Swap();
    m_keyboard->Read(keyboard.Current());
    keyboard.changed =
        std::memcmp(keyboard.Current(), keyboard.Previous(), static_cast<size_t>(keyboard.limit)) != 0;
}

void cInput::TakeCombinedKeys() {
    const uint8_t* keys = m_states[kInputKeyboard].Current();
    sInputButtonState& combined = m_states[kInputCombined];
    combined.Swap();
    uint8_t* now = combined.Current();
    // Each pair acts as one key: with left Enter held, pressing the numpad's keeps the byte at 1,
    // so WentDown does not report a second press.
    now[kCombinedEnter] = IsSet(keys, kDikEnter) || IsSet(keys, kDikNumpadEnter);
    now[kCombinedAlt] = IsSet(keys, kDikLeftAlt) || IsSet(keys, kDikRightAlt);
    now[kCombinedCtrl] = IsSet(keys, kDikLeftCtrl) || IsSet(keys, kDikRightCtrl);
    now[kCombinedShift] = IsSet(keys, kDikLeftShift) || IsSet(keys, kDikRightShift);
    combined.changed = std::memcmp(now, combined.Previous(), static_cast<size_t>(combined.limit)) != 0;
    const int lastKey = m_states[kInputKeyboard].limit;
    // Taken from the keyboard's own buffer, not from the four combined keys. limit is the last
    // index here, so the end lies one past it: 255 scans 256 keys.
    now[kAnyIndex] = std::any_of(keys, keys + lastKey + 1, [](uint8_t b) { return b != 0; });
}

void cInput::TakeMouse() {
    sInputButtonState& mouse = m_states[kInputMouse];
    const sMouseFrame frame = m_mouse->Read();
    mouse.changed = frame.dataArrived;
    mouse.Swap();
    uint8_t* now = mouse.Current();
    // Only the top bit means pressed: 0x80 becomes 1, 0x7F becomes 0.
    for (int i = 0; i < kMouseButtonCount; ++i)
        now[i] = (frame.buttons[static_cast<size_t>(i)] & 0x80) ? 1 : 0;
    m_motion[kInputMouse] = cVector3(static_cast<float>(frame.dx), static_cast<float>(frame.dy),
                                     static_cast<float>(frame.wheel) * kWheelStep);
}

void cInput::TakeJoysticks() {
    m_joysticks->Poll();
    // Capped because m_states and m_motion have room for kInputMaxJoysticks joysticks, however
    // many are connected.
    const int count = std::min(m_joysticks->GetCount(), kInputMaxJoysticks);
    for (int j = 0; j < count; ++j) {
        const size_t device = static_cast<size_t>(kInputFirstJoystick + j);
        sJoystickFrame frame;
        if (!m_joysticks->Read(j, frame))
            continue;  // unplugged: skipped, its last state stays
        m_motion[device] = cVector3(frame.x, frame.y, 0.0f);
        sInputButtonState& state = m_states[device];
        state.Swap();
        uint8_t* now = state.Current();
        for (int b = 0; b < cJoystickDevices::kButtonCount; ++b)
            now[b] = (frame.buttons[static_cast<size_t>(b)] & 0x80) ? 1 : 0;
        now[kAnyIndex] = std::any_of(now, now + state.limit + 1, [](uint8_t v) { return v != 0; });
    }
}

const sInputButtonState& cInput::GetButtonState(int device) const {
    // Static, because a reference to it is returned and must outlive the call.
    static const sInputButtonState kNone;
    if (device < 0 || device >= kInputDeviceCount)
        return kNone;
    return m_states[static_cast<size_t>(device)];
}

const cVector3& cInput::GetMotion(int device) const {
    static const cVector3 kZero;
    if (device < 0 || device >= kInputDeviceCount)
        return kZero;
    return m_motion[static_cast<size_t>(device)];
}

const cVector3& cInput::GetPosition(int device) const {
    static const cVector3 kZero;
    if (device < 0 || device >= kInputDeviceCount)
        return kZero;
    return m_positions[static_cast<size_t>(device)];
}

bool cInput::IsDown(int code) const {
    // A code is device * 256 + index: 513 is index 1 of device 2. Negatives must be refused first,
    // since -1 / 256 is 0 and -1 % 256 is -1, which would read before the buffer of device 0.
    if (code < 0)
        return false;
    const sInputButtonState& state = GetButtonState(code / 256);
    return IsSet(state.Current(), code % 256);
}

bool cInput::WentDown(int code) const {
    if (code < 0)
        return false;
    const sInputButtonState& state = GetButtonState(code / 256);
    // True only in the frame of the change: once the key is held for a second Update, both buffers
    // have it set.
    return IsSet(state.Current(), code % 256) && !IsSet(state.Previous(), code % 256);
}

bool cInput::WentUp(int code) const {
    if (code < 0)
        return false;
    const sInputButtonState& state = GetButtonState(code / 256);
    return !IsSet(state.Current(), code % 256) && IsSet(state.Previous(), code % 256);
}

bool cInput::GetTypedText(std::u16string& out) const {
    // Replaced even when nothing was typed, so a false result leaves out empty.
    out = m_frameText;
    return !out.empty();
}

const std::vector<sTypedItem>& cInput::GetTypedItems() const {
    return m_frameItems;
}

bool cInput::IsKeyHeld(int dik) const {
    // This asks the device itself, not the frame's copy, so it needs the lock that OnKey holds
    // while changing it.
    cLockGuard lock(m_lock);
    return m_keyboard->IsHeld(dik);
}

int cInput::GetJoystickCount() const {
    return m_joysticks->GetCount();
}

void cInput::OnKey(int scancode, bool down) {
    cLockGuard lock(m_lock);
    // Tested under the lock OnActivate also takes; otherwise a press could be stored just after
    // everything was released, and stay down.
    if (!m_active)
        return;
    const int dik = DikFromScancode(scancode);
    const bool newPress = m_keyboard->OnKey(dik, down);
    // Comes after the keyboard device, whose answer tells whether this is a new press.
    m_typed->OnKey(dik, down, newPress);
}

void cInput::OnTextInput(const char* utf8) {
    if (!utf8 || !*utf8)
        return;
    cLockGuard lock(m_lock);
    if (!m_active)
        return;
    m_typed->OnText(Utf8ToWideString(utf8));
}

void cInput::OnMouseButton(eMouseButton button, bool down) {
    cLockGuard lock(m_lock);
    if (!m_active)
        return;
    m_mouse->OnButton(MouseButtonIndexFromPlatform(static_cast<int>(button)), down);
}

void cInput::OnMouseMotion(int dx, int dy) {
    cLockGuard lock(m_lock);
    if (m_active)
        m_mouse->OnMotion(dx, dy);
}

void cInput::OnMouseWheel(int steps) {
    cLockGuard lock(m_lock);
    if (m_active)
        m_mouse->OnWheel(steps);
}

void cInput::OnDoubleClick(int handlerIndex) {
    static constexpr int kCodes[] = {kInputCodeMouseLeft, kInputCodeMouseMiddle, kInputCodeMouseRight};
    if (handlerIndex < 0 || handlerIndex > 2)
        return;
    cLockGuard lock(m_lock);
    // Kept until Update picks it up; a second double click before then replaces the first. Index 1
    // gives the middle button's code.
    if (m_active)
        m_pendingDoubleClick = kCodes[handlerIndex];
}

void cInput::SetPointerPosition(int x, int y) {
    cLockGuard lock(m_lock);
    // Stored even while inactive, unlike the other events, so the position is current when the
    // application becomes active again.
    m_pointerX = x;
    m_pointerY = y;
}

void cInput::OnActivate(bool active) {
    cLockGuard lock(m_lock);
    if (m_active == active)
        return;
    m_active = active;
    // Releases that happen while inactive are dropped by OnKey and OnMouseButton, so what is held
    // now must be let go here or it would still count as down on return. Text and a double click
    // not yet picked up are discarded too.
    if (!active) {
        m_keyboard->ReleaseAll();
        m_mouse->ReleaseAll();
        m_typed->Clear();
        m_pendingDoubleClick = 0;
    }
}
