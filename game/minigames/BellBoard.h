#pragma once
// The rules of the bells on chains, apart from their pictures: five chains,
// each at one of four heights (0 lowest to 3 highest), each with the height
// at which its bell is right. A chain moves one step at a time and never
// past the ends; a bell rung tells whether it hangs right, one step away or
// further. The board starts at the fixed start heights every time it is
// made. No state beyond the heights; main thread only.

#include <array>

enum class eBellFeedback { Right, Near, NotRight };

class cBellBoard {
public:
    static constexpr int kBellCount = 5;
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 3;

    cBellBoard();

    int GetHeight(int bell) const { return m_heights[bell]; }
    int GetTarget(int bell) const { return m_targets[bell]; }
    // The chain can move one step by direction (+1 up, -1 down).
    bool CanMove(int bell, int direction) const;
    // Moves the chain one step when it can; false when it cannot.
    bool Move(int bell, int direction);
    eBellFeedback Feedback(int bell) const;
    // Every bell hangs at its target.
    bool AllRight() const;

private:
    std::array<int, kBellCount> m_heights;
    std::array<int, kBellCount> m_targets;
};
