/*
 * Keeps five chain heights beside five fixed targets, changes a height only through a checked
 * single step, and grades each bell by its distance from the target.
 */
#include "game/minigames/BellBoard.h"

#include <cstdlib>

namespace {

constexpr std::array<int, cBellBoard::kBellCount> kStartHeights = {2, 1, 3, 2, 0};
constexpr std::array<int, cBellBoard::kBellCount> kTargetHeights = {0, 2, 1, 1, 3};

}  // namespace

cBellBoard::cBellBoard() : m_heights(kStartHeights), m_targets(kTargetHeights) {}

bool cBellBoard::CanMove(int bell, int direction) const {
    if (bell < 0 || bell >= kBellCount || (direction != 1 && direction != -1))
        return false;
    const int next = m_heights[bell] + direction;
    return next >= kLowest && next <= kHighest;
}

bool cBellBoard::Move(int bell, int direction) {
    if (!CanMove(bell, direction))
        return false;
    m_heights[bell] += direction;
    return true;
}

// The index is not checked here, unlike in CanMove. At the start the distances are 2, 1, 2, 1 and
// 3, so only bells 1 and 3 are Near.
eBellFeedback cBellBoard::Feedback(int bell) const {
    const int distance = std::abs(m_heights[bell] - m_targets[bell]);
    if (distance == 0)
        return eBellFeedback::Right;
    return distance == 1 ? eBellFeedback::Near : eBellFeedback::NotRight;
}

bool cBellBoard::AllRight() const {
    return m_heights == m_targets;
}
