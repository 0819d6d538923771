#pragma once
// The mouse, fed with button and motion events and read once per frame.
// Presses and releases are kept as events and taken one change per button
// per frame (cButtonEvents), so a click that starts and ends between two
// reads is down in one frame and up in the next; motion and wheel steps add
// up until the read takes them.

#include "platform/input/ButtonEvents.h"

#include <array>
#include <cstdint>

struct sMouseFrame {
    // 0x80 for the buttons down in this frame, in the order left, right,
    // middle, fourth.
    std::array<uint8_t, 4> buttons{};
    int dx = 0;
    int dy = 0;
    int wheel = 0;  // steps, positive away from the user
    // Some button or motion event came since the last read.
    bool dataArrived = false;
};

class cMouseDevice {
public:
    static constexpr int kButtonCount = 4;
    static constexpr uint8_t kDown = 0x80;

    // index: 0 left, 1 right, 2 middle, 3 fourth; others are ignored.
    void OnButton(int index, bool down);
    void OnMotion(int dx, int dy);
    void OnWheel(int steps);

    // The data since the last read; then forgets the presses and motion.
    sMouseFrame Read();

    // Forgets held buttons, presses and motion.
    void ReleaseAll();

private:
    cButtonEvents m_buttons{kButtonCount};
    // Kept wide: motion may add up over a long stall of the frames.
    long long m_dx = 0;
    long long m_dy = 0;
    long long m_wheel = 0;
    bool m_dataArrived = false;
};
