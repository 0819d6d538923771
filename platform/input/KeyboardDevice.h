#pragma once
// The keyboard, fed with key events and read once per frame as 256 bytes by
// DirectInput key code. A key pressed and released between two reads still
// reads as down once, so a short tap is never lost between frames.

#include <array>
#include <cstdint>

class cKeyboardDevice {
public:
    // Byte of a key that is down.
    static constexpr uint8_t kDown = 0x80;

    // A key went down or up (DirectInput key code 1 to 255; 0 is ignored).
    // Returns true for a new press, false for an auto-repeated down of a key
    // already held and for releases.
    bool OnKey(int dik, bool down);
    bool IsHeld(int dik) const;

    // Writes the state of this frame into state (256 bytes): kDown for the
    // keys held now or pressed since the last read, 0 for the others; then
    // forgets the presses.
    void Read(uint8_t* state);

    // Forgets every held key and press (the window lost the keyboard and the
    // releases will not come).
    void ReleaseAll();

private:
    std::array<bool, 256> m_held{};
    std::array<bool, 256> m_pressed{};
};
