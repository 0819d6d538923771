/*
 * Keeps the puzzle's position and judges moves on it without touching scene objects. The
 * constructor builds neighbour lists from the lines and derives the goal from the starting layout;
 * the move and threat checks then read those lists.
 */
#include "game/minigames/SafeBoard.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::pair<int, int> kSafeLines[] = {{0, 1}, {1, 5},  {1, 2}, {2, 3}, {3, 4},  {3, 6},
                                              {5, 8}, {6, 10}, {7, 8}, {8, 9}, {9, 10}, {10, 11}};
// The start: animal (0 to 2 cats, 3 to 5 birds) on plate.
constexpr std::pair<int, int> kSafeStart[] = {{3, 0}, {0, 4}, {4, 5}, {1, 6}, {5, 7}, {2, 11}};

}  // namespace

cSafeBoard::cSafeBoard() {
    m_animalAt.fill(kNone);
    m_wanted.fill(eSafeKind::None);
    for (const auto& [a, b] : kSafeLines) {
        m_neighbours[a].push_back(b);
        m_neighbours[b].push_back(a);
    }
    // ThreatsAt owes its increasing order to this: plate 1 collects 0, 5, 2 from the lines and
    // ends with 0, 2, 5.
    for (std::vector<int>& neighbours : m_neighbours)
        std::sort(neighbours.begin(), neighbours.end());
    // Plate 0 starts with animal 3, a bird, and so wants a cat; a plate that starts empty keeps
    // None and has to be empty again at the end.
    for (const auto& [animal, plate] : kSafeStart) {
        m_animalAt[plate] = animal;
        m_wanted[plate] = KindOf(animal) == eSafeKind::Cat ? eSafeKind::Bird : eSafeKind::Cat;
    }
}

// CanMove calls this before it indexes the plates: a bad "a" is refused here, and a bad "b" is in
// no list.
bool cSafeBoard::AreNeighbours(int a, int b) const {
    if (a < 0 || a >= kPlateCount)
        return false;
    const std::vector<int>& neighbours = m_neighbours[a];
    return std::find(neighbours.begin(), neighbours.end(), b) != neighbours.end();
}

bool cSafeBoard::CanMove(int from, int to) const {
    return AreNeighbours(from, to) && m_animalAt[from] != kNone && m_animalAt[to] == kNone;
}

bool cSafeBoard::Move(int from, int to) {
    if (!CanMove(from, to))
        return false;
    m_animalAt[to] = m_animalAt[from];
    m_animalAt[from] = kNone;
    return true;
}

std::vector<int> cSafeBoard::ThreatsAt(int plate) const {
    std::vector<int> threats;
    if (plate < 0 || plate >= kPlateCount || m_animalAt[plate] == kNone)
        return threats;
    const eSafeKind kind = KindOf(m_animalAt[plate]);
    for (int neighbour : m_neighbours[plate])
        if (m_animalAt[neighbour] != kNone && KindOf(m_animalAt[neighbour]) != kind)
            threats.push_back(neighbour);
    return threats;
}

// Compares kinds, not animals, so any cat may fill any plate that wants a cat.
bool cSafeBoard::IsSolved() const {
    for (int plate = 0; plate < kPlateCount; ++plate) {
        const int animal = m_animalAt[plate];
        const eSafeKind kind = animal == kNone ? eSafeKind::None : KindOf(animal);
        if (kind != m_wanted[plate])
            return false;
    }
    return true;
}
