/*
 * Turns the scene objects under a board and an XML description into crossroads joined by routes,
 * then tells which routes a car takes while it goes straight on. Bind has to run first, because
 * ParseRoutes checks ids against the lists it fills and copies its bridge heights into the routes.
 * Each route is built through ConnectRoute and AddBridge, and the whole set is kept only if
 * HasEndlessRun finds no loop. Crossroads and routes refer to each other by index, so m_routes and
 * the slots must change together.
 */
#include "game/minigames/MazeNetwork.h"

#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace {

int IdOf(const cXmlNode& node) {
    return GetXmlAttributeInt(&node, "id", -1);
}

template <class T>
bool ValidIndex(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

}  // namespace

int cMazeNetwork::DirectionFromName(const std::string& name) {
    for (int d = 0; d < kDirections; ++d)
        if (name == kDirectionNames[d])
            return d;
    return 0;
}

// Multiplies the local matrices from the object upwards, child on the left and parent on the
// right, and stops before the board's own matrix so that the board's placement stays out of the
// result.
cVector3 cMazeNetwork::BoardPosition(const cGameObject* object) const {
    cMatrix matrix;
    for (const cGameObject* at = object; at && at != m_board; at = at->GetParent())
        matrix = matrix * at->GetTransform().GetLocalMatrix();
    return matrix.GetTranslation();
}

// Appends to the lists without clearing them, so it is meant for one call per network. An object's
// place in its run becomes the id the XML uses, counted from 0.
void cMazeNetwork::Bind(cGameObject* board) {
    m_board = board;
    const cObjectNode& node = board->GetNode();
    // "crossroad01" ... "crossroad09", then "crossroad10", ...
    for (cGameObject* object : FindNumberedRun(board, "crossroad##")) {
        sCrossroad crossroad;
        crossroad.object = object;
        for (int d = 0; d < kDirections; ++d)
            crossroad.arrows[d] = object->GetNode().FindDescendant(kDirectionNames[d]);
        m_crossroads.push_back(crossroad);
    }
    for (cGameObject* object : FindNumberedRun(board, "obstacle")) {
        std::array<cGameObject*, kDirections> sides{};
        for (int d = 0; d < kDirections; ++d) {
            cGameObject* side = object->GetNode().FindDescendant(kDirectionNames[d]);
            sides[d] = side ? side : object;
        }
        m_obstacles.push_back(sides);
    }
    const std::vector<cGameObject*> bridges = FindNumberedRun(board, "bridge");
    for (cGameObject* object : bridges) {
        std::vector<cGameObject*> roads = FindNumberedRun(object, "road");
        // A bridge without numbered roads counts as its own single road, so m_bridges keeps one
        // non-empty entry per bridge and the ids stay aligned.
        if (roads.empty())
            roads.push_back(object);
        m_bridges.push_back(roads);
    }
    m_start = node.FindDescendant("start_point");
    m_finish = node.FindDescendant("finish_point");
    // Without bridges the car runs on the board's plane.
    if (!bridges.empty()) {
        m_underBridgeHeight = BoardPosition(bridges.front()).z + 0.01f;
        // Starting from 0 keeps the upper height at -1 or less. Bridges at z -2 and -3 give -3 - 1
        // = -4 here, while the height under them comes from the first bridge alone: -2 + 0.01 =
        // -1.99.
        float lowest = 0.0f;
        for (cGameObject* object : bridges)
            lowest = std::min(lowest, BoardPosition(object).z);
        m_overBridgeHeight = lowest - 1.0f;
    }
}

// Whether the route already has a waypoint decides the crossroad's role. Route 5 going right (0)
// from crossroad 0 to crossroad 1 lands in slot 0 of the first and, as (0 + 2) % 4 = 2, in slot 2
// of the second.
void cMazeNetwork::ConnectRoute(int route, int crossroad) {
    if (!ValidIndex(m_routes, route) || !ValidIndex(m_crossroads, crossroad))
        return;
    sRoute& r = m_routes[static_cast<size_t>(route)];
    sCrossroad& c = m_crossroads[static_cast<size_t>(crossroad)];
    if (r.waypoints.empty()) {
        c.slots[static_cast<size_t>(r.direction)] = route;
    } else {
        c.slots[static_cast<size_t>(Opposite(r.direction))] = route;
        r.target = crossroad;
    }
    r.waypoints.push_back(c.object);
}

void cMazeNetwork::AddBridge(int route, int bridge) {
    if (!ValidIndex(m_routes, route) || !ValidIndex(m_bridges, bridge))
        return;
    sRoute& r = m_routes[static_cast<size_t>(route)];
    const std::vector<cGameObject*>& roads = m_bridges[static_cast<size_t>(bridge)];
    // Roads are stored in the order they were found; a route to the right takes them that way, the
    // other three directions take them backwards.
    if (r.direction == 0)
        r.waypoints.insert(r.waypoints.end(), roads.begin(), roads.end());
    else
        r.waypoints.insert(r.waypoints.end(), roads.rbegin(), roads.rend());
    // Raises the whole route, not just its stretch on the bridge.
    r.height = m_overBridgeHeight;
}

void cMazeNetwork::ParseRoute(const cXmlNode& node, int source) {
    const int direction = DirectionFromName(GetXmlAttribute(&node, "direction", std::string()));
    const int route = static_cast<int>(m_routes.size());
    m_routes.push_back({{}, -1, m_underBridgeHeight, direction});
    // The source goes in before the children are read, so that a nested crossroad then counts as
    // the arrival.
    if (source >= 0)
        ConnectRoute(route, source);
    for (const cXmlNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
        const std::string name(child->GetName());
        if (name == "crossroad") {
            ConnectRoute(route, IdOf(*child));
        } else if (name == "obstacle") {
            // A route uses the side of the obstacle that faces it: going right (0) it takes the
            // "left" object (2).
            const int id = IdOf(*child);
            if (ValidIndex(m_obstacles, id))
                m_routes[static_cast<size_t>(route)].waypoints.push_back(
                    m_obstacles[static_cast<size_t>(id)][static_cast<size_t>(Opposite(direction))]);
        } else if (name == "bridge") {
            AddBridge(route, IdOf(*child));
        } else if (name == "start" && m_start) {
            m_routes[static_cast<size_t>(route)].waypoints.push_back(m_start);
        } else if (name == "finish" && m_finish) {
            m_routes[static_cast<size_t>(route)].waypoints.push_back(m_finish);
        }
    }
}

bool cMazeNetwork::ParseRoutes(const cXmlNode& root) {
    for (const cXmlNode* crossroad = root.GetFirstChild(); crossroad; crossroad = crossroad->GetNext()) {
        if (crossroad->GetName() != "crossroad")
            continue;
        const int source = IdOf(*crossroad);
        for (const cXmlNode* route = crossroad->GetFirstChild(); route; route = route->GetNext())
            if (route->GetName() == "route")
                ParseRoute(*route, source);
    }
    if (!HasEndlessRun())
        return true;
    LOG_ERROR("maze routes: a car going straight on would circle for ever; the routes are refused");
    // The slots are emptied with the routes, or they would still hold indices of routes that are
    // gone.
    m_routes.clear();
    for (sCrossroad& crossroad : m_crossroads)
        crossroad.slots = {-1, -1, -1, -1};
    return false;
}

int cMazeNetwork::LeavingRoute(int crossroad, int direction) const {
    if (!ValidIndex(m_crossroads, crossroad) || direction < 0 || direction >= kDirections)
        return -1;
    const int route = m_crossroads[static_cast<size_t>(crossroad)].slots[static_cast<size_t>(direction)];
    // A slot may hold a route arriving from that side: it runs the other way.
    if (!ValidIndex(m_routes, route) || m_routes[static_cast<size_t>(route)].direction != direction)
        return -1;
    return route;
}

// Expects a valid route index, which StraightRun checks before its first call. For a car going
// right (0), a switch at 0, 2 or unset (4) lets it through; 1 or 3 ends the run.
int cMazeNetwork::NextStraight(int route, int carDirection) const {
    const int target = m_routes[static_cast<size_t>(route)].target;
    if (!ValidIndex(m_crossroads, target))
        return -1;
    const int s = m_crossroads[static_cast<size_t>(target)].switchDirection;
    if (s != kNoDirection && s != carDirection && s != Opposite(carDirection))
        return -1;
    return LeavingRoute(target, carDirection);
}

std::vector<int> cMazeNetwork::StraightRun(int route, int carDirection) const {
    std::vector<int> run;
    if (!ValidIndex(m_routes, route) || carDirection < 0 || carDirection >= kDirections)
        return run;
    std::vector<bool> passed(m_crossroads.size(), false);
    run.push_back(route);
    for (;;) {
        const int target = m_routes[static_cast<size_t>(run.back())].target;
        const int next = NextStraight(run.back(), carDirection);
        // The test of next comes first: a target of -1 gives a next of -1, so passed is not
        // indexed with it.
        if (next < 0 || passed[static_cast<size_t>(target)])
            return run;
        passed[static_cast<size_t>(target)] = true;
        run.push_back(next);
    }
}

bool cMazeNetwork::HasEndlessRun() const {
    // A straight run that reaches a crossroad it already passed would go on
    // for ever: every switch left unset lets the car through.
    for (int route = 0; route < static_cast<int>(m_routes.size()); ++route) {
        const int direction = m_routes[static_cast<size_t>(route)].direction;
        std::vector<bool> passed(m_crossroads.size(), false);
        // Two routes going right, from 0 to 1 and from 1 to 0, mark crossroad 1, then 0, then meet
        // 1 again. Each step marks a new crossroad, so the walk is bounded by their number.
        for (int at = route; at >= 0;) {
            const int target = m_routes[static_cast<size_t>(at)].target;
            if (!ValidIndex(m_crossroads, target))
                break;
            if (passed[static_cast<size_t>(target)])
                return true;
            passed[static_cast<size_t>(target)] = true;
            at = LeavingRoute(target, direction);
        }
    }
    return false;
}
