#include "game/minigames/TubeRack.h"

bool cTubeRack::Bind(int slotCount, int tubeCount) {
    m_slots.clear();
    m_current = 0;
    m_held = kEmpty;
    m_tubeCount = 0;
    if (slotCount < kStartSlots || tubeCount < kStartTubes)
        return false;
    m_tubeCount = tubeCount;
    m_slots.assign(static_cast<size_t>(slotCount), kEmpty);
    for (int slot = 0; slot < kStartSlots; ++slot)
        m_slots[static_cast<size_t>(slot)] = kStartLayout[static_cast<size_t>(slot)];
    return true;
}

int cTubeRack::MoveTarget(bool up) const {
    if (!IsBound())
        return -1;
    if (up)
        return m_current > 0 ? m_current - 1 : -1;
    return m_current < GetSlotCount() - 1 ? m_current + 1 : -1;
}

void cTubeRack::MoveTo(int slot) {
    if (slot >= 0 && slot < GetSlotCount())
        m_current = slot;
}

int cTubeRack::Take() {
    if (!IsBound() || m_held != kEmpty)
        return kEmpty;
    const int tube = m_slots[static_cast<size_t>(m_current)];
    if (tube < 0 || tube >= m_tubeCount)
        return kEmpty;
    m_slots[static_cast<size_t>(m_current)] = kEmpty;
    m_held = tube;
    return tube;
}

int cTubeRack::Put() {
    if (!IsBound() || m_held == kEmpty || m_slots[static_cast<size_t>(m_current)] != kEmpty)
        return kEmpty;
    const int tube = m_held;
    m_slots[static_cast<size_t>(m_current)] = tube;
    m_held = kEmpty;
    return tube;
}

bool cTubeRack::IsSolved() const {
    if (!IsBound() || m_slots.back() != kEmpty)
        return false;
    for (int slot = 0; slot + 1 < GetSlotCount(); ++slot)
        if (m_slots[static_cast<size_t>(slot)] != slot)
            return false;
    return true;
}
