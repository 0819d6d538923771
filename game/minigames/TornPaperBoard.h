#pragma once
// The rules of the torn paper apart from its pictures: up to nine fragments
// of a sheet (ids 0 to 8, row by row; 0, 2, 6 and 8 are the corners), each
// turned a quarter at a time (0 upright to 3) and placed at home or not,
// stacked one over the other, and the pairs of neighbours that share a
// seam. One fragment at a time is carried: picking one up takes it off its
// home and to the top of the stack. A carried fragment let go upright within
// kSnapDistance of its home is placed when it is a corner or shares a seam
// with a placed fragment; a placed fragment goes to the bottom of the stack.
// A quarter turn back unplaces a fragment. Main thread only.

#include <array>
#include <cstddef>
#include <vector>

class cTornPaperBoard {
public:
    static constexpr int kFragmentCount = 9;
    static constexpr int kNone = -1;
    // A fragment snaps home from this close.
    static constexpr float kSnapDistance = 25.0f;

    static bool IsCorner(int id) { return id == 0 || id == 2 || id == 6 || id == 8; }

    // A fragment the sheet holds, on top of those added before; nothing for
    // an id out of range or added already.
    void AddFragment(int id);
    // The two fragments share a seam.
    void JoinSeam(int a, int b);
    bool SharesSeam(int a, int b) const;

    bool Has(int id) const { return InRange(id) && m_fragments[static_cast<size_t>(id)].present; }
    bool IsPlaced(int id) const { return Has(id) && m_fragments[static_cast<size_t>(id)].placed; }
    int GetRotation(int id) const { return Has(id) ? m_fragments[static_cast<size_t>(id)].rotation : 0; }
    // The fragment turned (0 to 3, higher bits dropped) and off its home, as
    // the scatter leaves it.
    void Scatter(int id, int rotation);
    // Ids from the deepest to the top-most.
    const std::vector<int>& GetStack() const { return m_stack; }
    // The fragment drawn on top of the others.
    void BringToTop(int id) { MoveInStack(id, true); }
    // A corner, or a neighbour across a seam is placed.
    bool CanPlace(int id) const;
    bool AllPlaced() const;

    int GetCarried() const { return m_carried; }
    // The fragment taken off its home and carried on top of the stack;
    // false while one is carried or without the fragment.
    bool PickUp(int id);
    // A quarter turn back of the carried fragment, or else of fragment id,
    // which is then no longer placed; the fragment turned, kNone.
    int TurnBack(int id);
    // The carried fragment let go at that distance from its home; true when
    // it was placed there (and went to the bottom of the stack).
    bool Drop(float distanceFromHome);

private:
    struct sFragment {
        bool present = false;
        bool placed = false;
        int rotation = 0;
    };
    static bool InRange(int id) { return id >= 0 && id < kFragmentCount; }
    void MoveInStack(int id, bool toTop);

    std::array<sFragment, kFragmentCount> m_fragments{};
    std::array<std::array<bool, kFragmentCount>, kFragmentCount> m_seams{};
    std::vector<int> m_stack;
    int m_carried = kNone;
};
