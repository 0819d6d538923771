#pragma once
// The presses and releases of a set of buttons (keyboard keys, mouse
// buttons), kept in the order they came and handed to the frames one change
// per button per frame. A frame sees a button down when it was pressed, and
// a later frame sees it up, however short the press: a tap that starts and
// ends between two frames is down for one frame and up in the next, and two
// taps between two frames become two presses in four frames rather than one.
// The frames lag behind the events only while a button changes faster than
// the frames come.
//
// Not locked: its owner (the input) holds its lock around every call.

#include <cstddef>
#include <cstdint>
#include <vector>

class cButtonEvents {
public:
    static constexpr uint8_t kDown = 0x80;

    explicit cButtonEvents(size_t buttonCount);

    // A button went down or up. Returns true when this changes whether the
    // button is held (false for a repeated down or a release of a button
    // not held, and for buttons outside the set).
    bool OnButton(size_t button, bool down);
    bool IsHeld(size_t button) const;

    // The states of the next frame, one byte per button (kDown or 0): each
    // button takes at most one change from its events; the rest wait for
    // the next frames. True when some button changed against the last read.
    bool Read(uint8_t* state);

    // Forgets every held button and every event not yet read (the window
    // lost the device and the releases will not come).
    void ReleaseAll();

private:
    struct sEvent {
        uint16_t button;
        bool down;
    };
    // Far beyond what a player can press between two frames; a frame loop
    // that stalls longer than that gets the buttons as they are held now.
    static constexpr size_t kMaxPending = 512;

    std::vector<bool> m_held;
    std::vector<bool> m_frame;  // what the last Read gave
    std::vector<sEvent> m_pending;
    std::vector<sEvent> m_kept;
    std::vector<uint8_t> m_changedThisRead;
    bool m_overflow = false;
};
