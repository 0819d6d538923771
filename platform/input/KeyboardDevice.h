#pragma once
// The keyboard, fed with key events and read once per frame as 256 bytes by
// DirectInput key code. Presses and releases are kept as events and taken
// one change per key per frame (cButtonEvents), so a short tap is never lost
// between frames and quick taps each show as a press of their own.

#include "platform/input/ButtonEvents.h"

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
    // keys down in this frame, 0 for the others. A key takes at most one of
    // its presses or releases per read; the rest wait for the next reads.
    void Read(uint8_t* state);

    // Forgets every held key and every press not yet read (the window lost
    // the keyboard and the releases will not come).
    void ReleaseAll();

private:
    cButtonEvents m_keys{256};
};
