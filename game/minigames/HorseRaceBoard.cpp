/*
 * Keeps the track pieces, the cells they lie on and the running horses as plain numbers, without
 * drawing anything. m_occupants is the only record of where a piece lies, so dragging consists of
 * emptying and filling its entries while m_dragged holds the piece in hand. A race reads the
 * finished layout: ResetHorses clears the runs, StartRace works out the totals to come, and Step
 * then adds up the same cells one at a time. GetPlace and IsDeadHeat give their real answer once
 * the horses are through.
 */
#include "game/minigames/HorseRaceBoard.h"

#include <algorithm>

cHorseRaceBoard::cHorseRaceBoard(int horses, int cells)
    : m_occupants(static_cast<size_t>(std::max(cells, 0)), kNone),
      m_horses(static_cast<size_t>(std::max(horses, 0))) {}

float cHorseRaceBoard::PieceValue(const std::string& kind) {
    // Only the first letter counts, and the guard keeps an empty kind from being indexed.
    switch (kind.empty() ? '\0' : kind[0]) {
    case 'a':
        return 2.0f;
    case 'b':
        return 8.0f;
    case 'g':
        return 6.0f;
    default:
        return 0.0f;
    }
}

int cHorseRaceBoard::AddPiece(const std::string& kind, bool movable) {
    m_pieces.push_back({kind, movable});
    // The number is the index in m_pieces; pieces are not removed, so it stays valid.
    return GetPieceCount() - 1;
}

// Expects a real piece number: kNone would match the first free cell.
int cHorseRaceBoard::CellOf(int piece) const {
    const auto found = std::find(m_occupants.begin(), m_occupants.end(), piece);
    return found == m_occupants.end() ? kNone : static_cast<int>(found - m_occupants.begin());
}

int cHorseRaceBoard::PlaceFixed(const std::string& kind, int cell) {
    const auto found = std::find_if(m_pieces.begin(), m_pieces.end(), [&](const sPiece& piece) {
        return piece.kind == kind && !piece.movable;
    });
    if (found == m_pieces.end() || cell < 0 || cell >= GetCellCount())
        return kNone;
    const int piece = static_cast<int>(found - m_pieces.begin());
    // Lifted before the target is checked, so laying it on its own cell again works, but a cell
    // held by another piece leaves it on no cell.
    std::replace(m_occupants.begin(), m_occupants.end(), piece, kNone);
    int& occupant = m_occupants[static_cast<size_t>(cell)];
    if (occupant != kNone)
        return kNone;
    occupant = piece;
    return piece;
}

bool cHorseRaceBoard::CanTake(int piece) const {
    return m_dragged == kNone && piece >= 0 && piece < GetPieceCount() && IsMovable(piece);
}

bool cHorseRaceBoard::Take(int piece) {
    if (!CanTake(piece))
        return false;
    m_dragged = piece;
    // Has to be read before the cell is freed below; kNone means the piece lay on the table, and
    // PutBack then leaves it there.
    m_dragOrigin = CellOf(piece);
    if (m_dragOrigin != kNone)
        m_occupants[static_cast<size_t>(m_dragOrigin)] = kNone;
    return true;
}

void cHorseRaceBoard::PutBack() {
    if (m_dragged == kNone)
        return;
    if (m_dragOrigin != kNone)
        m_occupants[static_cast<size_t>(m_dragOrigin)] = m_dragged;
    m_dragged = kNone;
}

bool cHorseRaceBoard::LayOnCell(int cell) {
    if (m_dragged == kNone || cell < 0 || cell >= GetCellCount() || GetOccupant(cell) != kNone)
        return false;
    m_occupants[static_cast<size_t>(cell)] = m_dragged;
    m_dragged = kNone;
    return true;
}

bool cHorseRaceBoard::Swap(int piece) {
    if (m_dragged == kNone || piece < 0 || piece >= GetPieceCount() || piece == m_dragged ||
        !IsMovable(piece))
        return false;
    // Take A from cell 2 and swap it with B on cell 5: A lies on 5, B is dragged and the origin
    // stays 2, so PutBack lays B on 2. If B lay on no cell, A ends on none either.
    const int cell = CellOf(piece);
    if (cell != kNone)
        m_occupants[static_cast<size_t>(cell)] = m_dragged;
    m_dragged = piece;
    return true;
}

int cHorseRaceBoard::PieceAt(int row, int column) const {
    // With 3 horses, row 1 and column 2 give cell 1 * 3 + 2 = 5.
    const size_t index = static_cast<size_t>(row) * m_horses.size() + static_cast<size_t>(column);
    return index < m_occupants.size() ? m_occupants[index] : kNone;
}

const std::string& cHorseRaceBoard::KindAt(int row, int column) const {
    // Static because a reference is returned, which must outlive the call.
    static const std::string empty = kEmptyKind;
    const int piece = PieceAt(row, column);
    return piece == kNone ? empty : GetKind(piece);
}

float cHorseRaceBoard::ValueAt(int row, int column) const {
    const int piece = PieceAt(row, column);
    return piece == kNone ? kEmptyValue : PieceValue(GetKind(piece));
}

void cHorseRaceBoard::ResetHorses() {
    for (sHorse& horse : m_horses)
        horse = sHorse();
}

// Rows worth 12.5 (arrow, bar, empty), 18 and 12.5 leave the totals 12.5 and 18, so the places are
// 0, 1 and 0. The exact comparison works because the values are multiples of 0.5 and Step adds
// them in the same order.
void cHorseRaceBoard::StartRace() {
    m_totals.clear();
    for (int row = 0; row < GetHorseCount(); ++row) {
        float sum = 0.0f;
        for (int column = 0; column < kSteps; ++column)
            sum += ValueAt(row, column);
        if (std::find(m_totals.begin(), m_totals.end(), sum) == m_totals.end())
            m_totals.push_back(sum);
    }
    std::sort(m_totals.begin(), m_totals.end());
}

bool cHorseRaceBoard::Step(int horse) {
    sHorse& entry = m_horses[static_cast<size_t>(horse)];
    if (entry.steps >= kSteps)
        return false;
    entry.total += ValueAt(horse, entry.steps);
    ++entry.steps;
    return true;
}

bool cHorseRaceBoard::IsRaceOver() const {
    return std::all_of(m_horses.begin(), m_horses.end(),
                       [](const sHorse& horse) { return horse.steps >= kSteps; });
}

// Compares totals without looking at steps, so it already holds at the start with all totals 0;
// ask it after IsRaceOver.
bool cHorseRaceBoard::IsDeadHeat() const {
    return m_horses.size() >= 3 && m_horses[0].total == m_horses[1].total &&
           m_horses[1].total == m_horses[2].total;
}

int cHorseRaceBoard::GetPlace(int horse) const {
    const auto found = std::find(m_totals.begin(), m_totals.end(), GetTotal(horse));
    // A total not in the list, such as one from a half-run row, also gives 0.
    return found == m_totals.end() ? 0 : static_cast<int>(found - m_totals.begin());
}
