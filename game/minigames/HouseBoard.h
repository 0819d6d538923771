#pragma once
// The rules of the house walk apart from its pictures: walk points joined by
// paths, items lying on points, characters standing on points, and the one
// item the fisherman carries. Taking up at a point lays the carried item
// there and takes the one lying there (the point it came from is its home).
// A character given its own item leaves its point and joins the two points
// of its door; the carried item can go back to its home while that is free.
// Carrying kGoalItem wins. Points, items and characters are numbered from 0
// in the order they are added; a point kNone is no point. Main thread only.

#include <cstddef>
#include <vector>

class cHouseBoard {
public:
    static constexpr int kNone = -1;
    // Taking up this item wins the walk.
    static constexpr int kGoalItem = 5;

    cHouseBoard() = default;
    explicit cHouseBoard(int points);

    bool HasPoint(int point) const { return point >= 0 && point < GetPointCount(); }
    // A path both ways between the two points; nothing for a point the
    // board lacks.
    void Join(int a, int b);
    // An item lying on the point (kNone: nowhere); its number.
    int AddItem(int point);
    // A character on the point whose leaving joins the door's two points
    // (kNone: no door); its number.
    int AddObstacle(int point, int doorFrom, int doorTo);

    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    int GetItemCount() const { return static_cast<int>(m_itemPoints.size()); }
    int GetObstacleCount() const { return static_cast<int>(m_obstacles.size()); }
    const std::vector<int>& GetNeighbours(int point) const {
        return m_points[static_cast<size_t>(point)].neighbours;
    }
    int GetItemAt(int point) const { return m_points[static_cast<size_t>(point)].item; }
    int GetObstacleAt(int point) const { return m_points[static_cast<size_t>(point)].obstacle; }
    int GetItemPoint(int item) const { return m_itemPoints[static_cast<size_t>(item)]; }
    int GetObstaclePoint(int obstacle) const { return m_obstacles[static_cast<size_t>(obstacle)].point; }
    int GetHeld() const { return m_held; }
    int GetHomePoint() const { return m_home; }
    bool IsWon() const { return m_held == kGoalItem; }

    // The points from start to target along the paths, both included, by
    // the fewest steps; false when the target cannot be reached.
    bool FindPath(int start, int target, std::vector<int>& path) const;

    // At the point: the carried item laid down, the one lying there taken.
    void TakeAt(int point);
    // The carried item given to the character, which leaves and opens its
    // door; false without a carried item or the character.
    bool Give(int obstacle);
    // The carried item can go back to its home: it has one and it is free.
    bool CanDrop() const;
    // The carried item laid on its home; false when it cannot go back.
    bool Drop();

private:
    struct sPoint {
        std::vector<int> neighbours;
        int item = kNone;
        int obstacle = kNone;
    };
    struct sObstacle {
        int point = kNone;
        int doorFrom = kNone;
        int doorTo = kNone;
    };

    std::vector<sPoint> m_points;
    std::vector<int> m_itemPoints;
    std::vector<sObstacle> m_obstacles;
    int m_held = kNone;
    int m_home = kNone;
};
