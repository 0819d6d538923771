/*
 * Adds up mouse events between frames and hands them over in one read, which zeroes the motion
 * totals while button changes may stay queued.
 */
#include "platform/input/MouseDevice.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace {

// Limits a total before the cast; what lies beyond the int range is dropped, not carried over.
int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

void cMouseDevice::OnButton(int index, bool down) {
    if (index < 0 || index >= kButtonCount)
        return;
    m_dataArrived = true;
    m_buttons.OnButton(static_cast<size_t>(index), down);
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
    const bool buttonsChanged = m_buttons.Read(frame.buttons.data());
    frame.dx = ClampToInt(m_dx);
    frame.dy = ClampToInt(m_dy);
    frame.wheel = ClampToInt(m_wheel);
    // A queued release can reach a frame with no new events, so a button change counts as data
    // too.
    frame.dataArrived = m_dataArrived || buttonsChanged;
    m_dx = m_dy = m_wheel = 0;
    m_dataArrived = false;
    return frame;
}

void cMouseDevice::ReleaseAll() {
    m_buttons.ReleaseAll();
    m_dx = m_dy = m_wheel = 0;
}
