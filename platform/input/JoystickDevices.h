#pragma once
// Up to four joysticks, polled once per frame on the main thread.

#include <array>
#include <cstdint>
#include <memory>

struct sJoystickFrame {
    // The x and y axes, -10 to 10 in whole steps, with a dead zone of one
    // tenth of the travel around the centre.
    float x = 0.0f;
    float y = 0.0f;
    // 0x80 for the buttons down, 0 for the others.
    std::array<uint8_t, 32> buttons{};
};

class cJoystickDevices {
public:
    static constexpr int kMaxJoysticks = 4;
    static constexpr int kButtonCount = 32;
    static constexpr float kAxisRange = 10.0f;
    static constexpr float kDeadZone = 0.1f;

    cJoystickDevices();
    ~cJoystickDevices();
    cJoystickDevices(const cJoystickDevices&) = delete;
    cJoystickDevices& operator=(const cJoystickDevices&) = delete;

    // Opens the attached joysticks, the first kMaxJoysticks in the
    // platform's order; one that cannot be opened is skipped. Returns the
    // number opened (0 when there are none or the joystick service cannot
    // start).
    int Open();
    void Close();
    int GetCount() const;

    // Brings every joystick's state up to date; call once per frame before
    // Read.
    void Poll();
    // The state of joystick index (0 to GetCount() - 1). False when it was
    // unplugged or index is out of range: the frame skips it.
    bool Read(int index, sJoystickFrame& out) const;

    // An axis value of the platform (-32768 to 32767) on the -10 to 10 scale
    // with the dead zone: values within the dead zone read 0, the rest of the
    // travel is spread over the whole range.
    static float ScaleAxis(int value);

private:
    struct sImpl;
    std::unique_ptr<sImpl> m_impl;
};
