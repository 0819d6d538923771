#pragma once
// The rules of the horse race apart from its pictures: rows of cells, a row
// per horse, and the track pieces laid on them. A piece has its kind
// ("arrow" 2, "bar" 8, "grass" 6) and is fixed (the first of its kind, on
// its own cell) or movable. One movable piece at a time is dragged: taken
// up from where it lay (its cell freed), then put back where it came from,
// laid on a free cell, swapped for another movable piece (which is dragged
// in its turn, the first one's origin kept) or left on the table. A race
// runs each horse cell by cell along its row, adding each cell's value (an
// empty cell kEmptyValue); a dead heat of the first three horses wins, and
// otherwise each horse's place is its total's rank among the distinct
// totals, the smallest first. Cells are numbered row by row, a row as wide
// as there are horses. Main thread only.

#include <cstddef>
#include <string>
#include <vector>

class cHorseRaceBoard {
public:
    static constexpr int kNone = -1;
    static constexpr int kSteps = 3;
    static constexpr float kEmptyValue = 2.5f;
    static constexpr const char* kEmptyKind = "empty";

    cHorseRaceBoard() = default;
    cHorseRaceBoard(int horses, int cells);

    // A piece's value by its kind; 0 for a kind the race does not know.
    static float PieceValue(const std::string& kind);
    // A new piece, off every cell; its number.
    int AddPiece(const std::string& kind, bool movable);

    int GetHorseCount() const { return static_cast<int>(m_horses.size()); }
    int GetCellCount() const { return static_cast<int>(m_occupants.size()); }
    int GetPieceCount() const { return static_cast<int>(m_pieces.size()); }
    const std::string& GetKind(int piece) const { return m_pieces[static_cast<size_t>(piece)].kind; }
    bool IsMovable(int piece) const { return m_pieces[static_cast<size_t>(piece)].movable; }
    int GetOccupant(int cell) const { return m_occupants[static_cast<size_t>(cell)]; }
    // The cell the piece lies on, kNone.
    int CellOf(int piece) const;
    int RowOf(int cell) const { return m_horses.empty() ? 0 : cell / GetHorseCount(); }

    // The fixed piece of the kind laid on the cell (taken off any other
    // first); the piece, kNone when there is none or another piece holds
    // the cell.
    int PlaceFixed(const std::string& kind, int cell);

    int GetDragged() const { return m_dragged; }
    // The cell the dragged piece was taken from, kNone.
    int GetDragOrigin() const { return m_dragOrigin; }
    bool CanTake(int piece) const;
    // The movable piece taken up off its cell; false while one is dragged.
    bool Take(int piece);
    // The dragged piece back on the cell it came from (if any).
    void PutBack();
    // The dragged piece laid on the free cell; false when none is dragged
    // or the cell is held.
    bool LayOnCell(int cell);
    // The dragged piece takes the other's cell (when it lay on one) and the
    // other is dragged from now on; false (nothing changes) when the other
    // is fixed, the dragged one or none is dragged.
    bool Swap(int piece);
    // The dragged piece stays where it was let go, on no cell.
    void LeaveOnTable() { m_dragged = kNone; }

    // The kind and value of the cell of the row and column; "empty" and
    // kEmptyValue without a piece or beyond the cells.
    const std::string& KindAt(int row, int column) const;
    float ValueAt(int row, int column) const;

    // Every horse back at the start, no total.
    void ResetHorses();
    // The distinct totals the horses will reach, for their places.
    void StartRace();
    // The horse runs one cell of its row; false once it is through.
    bool Step(int horse);
    float GetTotal(int horse) const { return m_horses[static_cast<size_t>(horse)].total; }
    int GetSteps(int horse) const { return m_horses[static_cast<size_t>(horse)].steps; }
    bool IsRaceOver() const;
    // The first three horses finished on the same total.
    bool IsDeadHeat() const;
    // The rank (0 first) of the horse's total among the distinct totals.
    int GetPlace(int horse) const;
    const std::vector<float>& GetTotals() const { return m_totals; }

private:
    struct sPiece {
        std::string kind;
        bool movable = false;
    };
    struct sHorse {
        float total = 0.0f;
        int steps = 0;
    };
    int PieceAt(int row, int column) const;

    std::vector<sPiece> m_pieces;
    std::vector<int> m_occupants;
    std::vector<sHorse> m_horses;
    std::vector<float> m_totals;
    int m_dragged = kNone;
    int m_dragOrigin = kNone;
};
