/*
 * Keeps a graph of points with the items and obstacles on them and the one item held, and answers
 * moves without drawing anything. An item's place is stored twice, in the point and in
 * m_itemPoints, and each move updates both; a held or given item has the point kNone. Give is the
 * one move that adds paths, so what FindPath reaches can only grow.
 */
#include "game/minigames/HouseBoard.h"

#include <algorithm>
#include <deque>

cHouseBoard::cHouseBoard(int points) : m_points(static_cast<size_t>(std::max(points, 0))) {}

void cHouseBoard::Join(int a, int b) {
    if (!HasPoint(a) || !HasPoint(b))
        return;
    m_points[static_cast<size_t>(a)].neighbours.push_back(b);
    m_points[static_cast<size_t>(b)].neighbours.push_back(a);
}

int cHouseBoard::AddItem(int point) {
    const int item = GetItemCount();
    // An item without a valid point still takes a number, which keeps later items' numbers in step
    // with the caller's list.
    m_itemPoints.push_back(HasPoint(point) ? point : kNone);
    if (HasPoint(point))
        m_points[static_cast<size_t>(point)].item = item;
    return item;
}

int cHouseBoard::AddObstacle(int point, int doorFrom, int doorTo) {
    const int obstacle = GetObstacleCount();
    sObstacle entry;
    if (HasPoint(point)) {
        entry.point = point;
        m_points[static_cast<size_t>(point)].obstacle = obstacle;
    }
    // A door needs both ends; with one missing the obstacle stands without a door.
    if (HasPoint(doorFrom) && HasPoint(doorTo)) {
        entry.doorFrom = doorFrom;
        entry.doorTo = doorTo;
    }
    m_obstacles.push_back(entry);
    return obstacle;
}

// A breadth-first search, so the first visit to a point is by the fewest steps. The start keeps
// kNone as its previous point, which ends the walk back from the target. When start and target are
// the same the path holds that one point.
bool cHouseBoard::FindPath(int start, int target, std::vector<int>& path) const {
    path.clear();
    if (!HasPoint(start) || !HasPoint(target))
        return false;
    std::vector<int> previous(m_points.size(), kNone);
    std::vector<bool> seen(m_points.size(), false);
    std::deque<int> queue{start};
    seen[static_cast<size_t>(start)] = true;
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        for (int next : GetNeighbours(at)) {
            if (seen[static_cast<size_t>(next)])
                continue;
            seen[static_cast<size_t>(next)] = true;
            previous[static_cast<size_t>(next)] = at;
            queue.push_back(next);
        }
    }
    if (!seen[static_cast<size_t>(target)])
        return false;
    for (int at = target; at != kNone; at = previous[static_cast<size_t>(at)])
        path.push_back(at);
    std::reverse(path.begin(), path.end());
    return true;
}

// Works as an exchange, with either side possibly empty. Holding item 0 at the point of item 1
// leaves 0 there and 1 held, with this point as home. At an empty point the hands end up empty and
// the home is kNone.
void cHouseBoard::TakeAt(int point) {
    if (!HasPoint(point))
        return;
    sPoint& entry = m_points[static_cast<size_t>(point)];
    const int carried = m_held;
    if (carried != kNone)
        m_itemPoints[static_cast<size_t>(carried)] = point;
    const int here = entry.item;
    m_held = here;
    m_home = here != kNone ? point : kNone;
    entry.item = carried;
    if (here != kNone)
        m_itemPoints[static_cast<size_t>(here)] = kNone;
}

// Whether the item suits the obstacle is not checked here; the caller decides that. The item is
// gone for good, on no point and not held.
bool cHouseBoard::Give(int obstacle) {
    if (obstacle < 0 || obstacle >= GetObstacleCount() || m_held == kNone)
        return false;
    m_itemPoints[static_cast<size_t>(m_held)] = kNone;
    m_held = kNone;
    m_home = kNone;
    sObstacle& entry = m_obstacles[static_cast<size_t>(obstacle)];
    if (entry.point != kNone)
        m_points[static_cast<size_t>(entry.point)].obstacle = kNone;
    entry.point = kNone;
    if (entry.doorFrom != kNone)
        Join(entry.doorFrom, entry.doorTo);
    return true;
}

bool cHouseBoard::CanDrop() const {
    // The home is taken after an exchange, since the item laid down then lies exactly there.
    return m_held != kNone && m_home != kNone && GetItemAt(m_home) == kNone;
}

bool cHouseBoard::Drop() {
    if (!CanDrop())
        return false;
    m_itemPoints[static_cast<size_t>(m_held)] = m_home;
    m_points[static_cast<size_t>(m_home)].item = m_held;
    m_held = kNone;
    m_home = kNone;
    return true;
}
