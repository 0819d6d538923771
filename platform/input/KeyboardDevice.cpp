#include "platform/input/KeyboardDevice.h"

#include <cstddef>

bool cKeyboardDevice::OnKey(int dik, bool down) {
    if (dik <= 0 || dik > 255)
        return false;
    const size_t key = static_cast<size_t>(dik);
    if (!down) {
        m_held[key] = false;
        return false;
    }
    if (m_held[key])
        return false;
    m_held[key] = true;
    m_pressed[key] = true;
    return true;
}

bool cKeyboardDevice::IsHeld(int dik) const {
    return dik > 0 && dik <= 255 && m_held[static_cast<size_t>(dik)];
}

void cKeyboardDevice::Read(uint8_t* state) {
    for (size_t key = 0; key < 256; ++key) {
        state[key] = (m_held[key] || m_pressed[key]) ? kDown : 0;
        m_pressed[key] = false;
    }
}

void cKeyboardDevice::ReleaseAll() {
    m_held.fill(false);
    m_pressed.fill(false);
}
