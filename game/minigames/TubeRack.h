#pragma once
// The rules of the tube slider, apart from its pictures: a row of slots
// holding numbered tubes, one slot empty, and a carriage that stands at one
// slot and carries at most one tube. The carriage moves one slot at a time;
// it lifts the tube of its slot, or sets its tube down into an empty slot.
// Solved when slot k holds tube k for every slot but the last, and the last
// is empty. The start layout fills the first six slots (slot: tube, from 0):
// 0: 3, 1: 0, 2: 2, 3: 4, 4: empty, 5: 1; later slots start empty. No state
// beyond the slots; main thread only.

#include <array>
#include <cstddef>
#include <vector>

class cTubeRack {
public:
    static constexpr int kEmpty = -1;
    static constexpr int kStartSlots = 6;
    static constexpr std::array<int, kStartSlots> kStartLayout = {3, 0, 2, 4, kEmpty, 1};
    // The start layout names tubes up to this index.
    static constexpr int kStartTubes = 5;

    // The rack for the scene's slots and tubes in the start layout; false
    // (and an empty rack that takes no move) when the scene has too few of
    // either for the start layout.
    bool Bind(int slotCount, int tubeCount);
    bool IsBound() const { return !m_slots.empty(); }

    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    int GetTubeAt(int slot) const { return m_slots[slot]; }
    int GetCurrent() const { return m_current; }
    int GetHeld() const { return m_held; }

    // The slot the carriage moves to, up (towards slot 0) or down; -1 at
    // the end of its travel.
    int MoveTarget(bool up) const;
    void MoveTo(int slot);
    // Lifts the tube of the current slot into the carriage; the tube, or -1
    // when the slot is empty (or names no tube of the scene).
    int Take();
    // Sets the carried tube into the current slot; the tube, or -1 when
    // nothing is carried or the slot is taken.
    int Put();
    bool IsSolved() const;

private:
    std::vector<int> m_slots;
    int m_tubeCount = 0;
    int m_current = 0;
    int m_held = kEmpty;
};
