/*
 * Keeps two pictures of the buttons, the one the events have reached and the one the last read
 * gave, with a queue of changes between them. OnButton updates the first and queues the change;
 * Read moves the second forward from the queue. When the queue is empty the two agree.
 */
#include "platform/input/ButtonEvents.h"

cButtonEvents::cButtonEvents(size_t buttonCount)
    : m_held(buttonCount, false), m_frame(buttonCount, false), m_changedThisRead(buttonCount, 0) {}

bool cButtonEvents::OnButton(size_t button, bool down) {
    if (button >= m_held.size() || m_held[button] == down)
        return false;
    m_held[button] = down;
    // With 512 events waiting, the next one sets the flag; until the next Read, events then change
    // only m_held.
    if (m_pending.size() >= kMaxPending)
        m_overflow = true;
    if (!m_overflow)
        m_pending.push_back({static_cast<uint16_t>(button), down});
    return true;
}

bool cButtonEvents::IsHeld(size_t button) const {
    return button < m_held.size() && m_held[button];
}

bool cButtonEvents::Read(uint8_t* state) {
    bool changed = false;
    if (m_overflow) {
        // Compared before the copy below makes the two equal.
        changed = m_frame != m_held;
        m_pending.clear();
        m_frame = m_held;
        m_overflow = false;
    }
    if (!m_pending.empty()) {
        // A button that has taken its change keeps all its later events, in
        // order, for the next frames; the other buttons' events are not held
        // up by it.
        m_kept.clear();
        for (const sEvent& event : m_pending) {
            const size_t button = event.button;
            if (m_changedThisRead[button]) {
                m_kept.push_back(event);
                continue;
            }
            if (m_frame[button] != event.down) {
                m_frame[button] = event.down;
                m_changedThisRead[button] = 1;
                changed = true;
            }
        }
        // Runs before the swap, while m_pending still names every button whose flag may be set.
        for (const sEvent& event : m_pending)
            m_changedThisRead[event.button] = 0;
        m_pending.swap(m_kept);
    }
    for (size_t i = 0; i < m_frame.size(); ++i)
        state[i] = m_frame[i] ? kDown : 0;
    return changed;
}

void cButtonEvents::ReleaseAll() {
    m_held.assign(m_held.size(), false);
    m_frame.assign(m_frame.size(), false);
    m_pending.clear();
    m_overflow = false;
}
