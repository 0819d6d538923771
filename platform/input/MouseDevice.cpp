#include "platform/input/MouseDevice.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace {

int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

void cMouseDevice::OnButton(int index, bool down) {
    if (index < 0 || index >= kButtonCount)
        return;
    const size_t button = static_cast<size_t>(index);
    m_dataArrived = true;
    if (down && !m_held[button])
        m_pressed[button] = true;
    m_held[button] = down;
}

void cMouseDevice::OnMotion(int dx, int dy) {
    m_dx += dx;
    m_dy += dy;
    m_dataArrived = true;
}

void cMouseDevice::OnWheel(int steps) {
    m_wheel += steps;
    m_dataArrived = true;
}

sMouseFrame cMouseDevice::Read() {
    sMouseFrame frame;
    for (size_t i = 0; i < kButtonCount; ++i) {
        frame.buttons[i] = (m_held[i] || m_pressed[i]) ? kDown : 0;
        m_pressed[i] = false;
    }
    frame.dx = ClampToInt(m_dx);
    frame.dy = ClampToInt(m_dy);
    frame.wheel = ClampToInt(m_wheel);
    frame.dataArrived = m_dataArrived;
    m_dx = m_dy = m_wheel = 0;
    m_dataArrived = false;
    return frame;
}

void cMouseDevice::ReleaseAll() {
    m_held.fill(false);
    m_pressed.fill(false);
    m_dx = m_dy = m_wheel = 0;
}
