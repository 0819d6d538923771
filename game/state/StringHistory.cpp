/*
 * Moves names between a current slot and a stack, and saves and loads the two together.
 */
#include "game/state/StringHistory.h"

#include "core/BinaryEncoding.h"
#include "game/state/GamePartEncoding.h"

bool cStringHistory::Push(const std::string& name) {
    if (name == m_current)
        return false;
    // With the list [A, B] and C current, Push(B) leaves [A] and B; C is dropped, not stacked.
    if (!m_list.empty() && m_list.back() == name) {
        m_list.pop_back();
        m_current = name;
        return true;
    }
    if (!m_current.empty())
        m_list.push_back(m_current);
    m_current = name;
    return false;
}

void cStringHistory::Clear() {
    m_list.clear();
    m_current.clear();
}

bool cStringHistory::Save(cStream& stream) const {
    return WriteString(stream, m_current) && WriteStringTable(stream, m_list);
}

bool cStringHistory::Load(cBinaryReader& in) {
    Clear();
    if (!in.ReadString(m_current) || !ReadStringList(in, m_list, "location history")) {
        // The current text may already be read when the list fails, so both are emptied again.
        Clear();
        return in.Fail("location history");
    }
    return true;
}
