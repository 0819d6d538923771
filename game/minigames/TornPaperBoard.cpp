#include "game/minigames/TornPaperBoard.h"

#include <algorithm>

void cTornPaperBoard::AddFragment(int id) {
    if (!InRange(id) || Has(id))
        return;
    m_fragments[static_cast<size_t>(id)].present = true;
    m_stack.push_back(id);
}

void cTornPaperBoard::JoinSeam(int a, int b) {
    if (!InRange(a) || !InRange(b) || a == b)
        return;
    m_seams[static_cast<size_t>(a)][static_cast<size_t>(b)] = true;
    m_seams[static_cast<size_t>(b)][static_cast<size_t>(a)] = true;
}

bool cTornPaperBoard::SharesSeam(int a, int b) const {
    return InRange(a) && InRange(b) && m_seams[static_cast<size_t>(a)][static_cast<size_t>(b)];
}

void cTornPaperBoard::Scatter(int id, int rotation) {
    if (!Has(id))
        return;
    sFragment& fragment = m_fragments[static_cast<size_t>(id)];
    fragment.rotation = rotation & 3;
    fragment.placed = false;
}

bool cTornPaperBoard::CanPlace(int id) const {
    if (IsCorner(id))
        return true;
    return std::any_of(m_stack.begin(), m_stack.end(),
                       [&](int other) { return other != id && IsPlaced(other) && SharesSeam(id, other); });
}

bool cTornPaperBoard::AllPlaced() const {
    return std::all_of(m_stack.begin(), m_stack.end(), [&](int id) { return IsPlaced(id); });
}

void cTornPaperBoard::MoveInStack(int id, bool toTop) {
    const auto found = std::find(m_stack.begin(), m_stack.end(), id);
    if (found == m_stack.end())
        return;
    if (toTop)
        std::rotate(found, found + 1, m_stack.end());
    else
        std::rotate(m_stack.begin(), found, found + 1);
}

bool cTornPaperBoard::PickUp(int id) {
    if (m_carried != kNone || !Has(id))
        return false;
    m_carried = id;
    m_fragments[static_cast<size_t>(id)].placed = false;
    MoveInStack(id, true);
    return true;
}

int cTornPaperBoard::TurnBack(int id) {
    const int turned = m_carried != kNone ? m_carried : id;
    if (!Has(turned))
        return kNone;
    sFragment& fragment = m_fragments[static_cast<size_t>(turned)];
    fragment.rotation = fragment.rotation == 0 ? 3 : fragment.rotation - 1;
    fragment.placed = false;
    return turned;
}

bool cTornPaperBoard::Drop(float distanceFromHome) {
    if (m_carried == kNone)
        return false;
    const int id = m_carried;
    m_carried = kNone;
    sFragment& fragment = m_fragments[static_cast<size_t>(id)];
    // The small allowance keeps a fragment dropped right on the edge of
    // the snap distance from missing by a rounding step.
    if (distanceFromHome - kSnapDistance >= 0.0001f || fragment.rotation != 0 || !CanPlace(id))
        return false;
    fragment.placed = true;
    MoveInStack(id, false);
    return true;
}
