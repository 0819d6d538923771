/*
 * Narrows a cButtonEvents of 256 buttons to the valid key codes, 1 to 255.
 */
#include "platform/input/KeyboardDevice.h"

#include <cstddef>

bool cKeyboardDevice::OnKey(int dik, bool down) {
    if (dik <= 0 || dik > 255)
        return false;
    // OnButton also returns true for a real release, so down limits the result to presses.
    return m_keys.OnButton(static_cast<size_t>(dik), down) && down;
}

bool cKeyboardDevice::IsHeld(int dik) const {
    return dik > 0 && dik <= 255 && m_keys.IsHeld(static_cast<size_t>(dik));
}

void cKeyboardDevice::Read(uint8_t* state) {
    m_keys.Read(state);
}

void cKeyboardDevice::ReleaseAll() {
    m_keys.ReleaseAll();
}
