#pragma once
// The rules of the birds and cats, apart from their pictures: twelve plates
// joined by fixed lines, three cats and three birds on six of them. An
// animal moves along a line to a free neighbour; a move that ends next to
// an animal of the other kind is an attack, and the caller moves it back.
// Solved when every cat stands where a bird started and every bird where a
// cat started. The board starts from the fixed layout every time it is
// made. Main thread only.

#include <array>
#include <vector>

enum class eSafeKind { None = 0, Cat = 1, Bird = 2 };

class cSafeBoard {
public:
    static constexpr int kPlateCount = 12;
    // Animals 0 to 2 are the cats, 3 to 5 the birds.
    static constexpr int kAnimalCount = 6;
    static constexpr int kNone = -1;

    cSafeBoard();

    static eSafeKind KindOf(int animal) { return animal < 3 ? eSafeKind::Cat : eSafeKind::Bird; }
    int GetAnimalAt(int plate) const { return m_animalAt[plate]; }
    eSafeKind GetWanted(int plate) const { return m_wanted[plate]; }
    const std::vector<int>& GetNeighbours(int plate) const { return m_neighbours[plate]; }
    bool AreNeighbours(int a, int b) const;
    // An animal stands on "from", "to" is free and joined to it by a line.
    bool CanMove(int from, int to) const;
    // Moves the animal when it can; false when it cannot.
    bool Move(int from, int to);
    // The neighbours of the plate (in increasing order) that hold an animal
    // of the other kind than the one on it; empty for an empty plate.
    std::vector<int> ThreatsAt(int plate) const;
    bool IsSolved() const;

private:
    std::array<int, kPlateCount> m_animalAt;
    std::array<eSafeKind, kPlateCount> m_wanted;
    std::array<std::vector<int>, kPlateCount> m_neighbours;
};
