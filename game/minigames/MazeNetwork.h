#pragma once
// The toy car maze's road network: crossroads with a switch and four route
// slots (0 right, 1 up, 2 left, 3 down), the routes between them with their
// waypoints, the obstacles and bridges the routes pass, the start and finish
// points. The scene model gives the objects ("crossroad01" ... "crossroad09",
// then "crossroad10", ...; "obstacle1", ...; "bridge1", ... with their
// "road1", ...; "start_point", "finish_point"); the routes description (XML)
// gives the roads:
//
//   <routes>
//     <crossroad id="0">
//       <route direction="right|up|left|down">
//         <crossroad id="1"/> <obstacle id="0"/> <bridge id="0"/> <start/> <finish/>
//       </route>
//     </crossroad>
//   </routes>
//
// A nested crossroad is the route's source while the route has no waypoint
// yet, else its arrival; the later claim of a slot wins. A description in
// which a car going straight on would circle for ever is refused whole
// (logged): the maze then has no routes. Positions are in the board's own
// space (relative to the form), so the placement in front of the camera
// leaves them alone.
//
// Does not own the objects (the form's tree does). Main thread only.

#include "core/Vector.h"

#include <array>
#include <string>
#include <vector>

class cGameObject;
class cXmlNode;

class cMazeNetwork {
public:
    static constexpr int kDirections = 4;
    static constexpr int kNoDirection = 4;
    static constexpr const char* kDirectionNames[kDirections] = {"right", "up", "left", "down"};

    struct sCrossroad {
        cGameObject* object = nullptr;
        std::array<cGameObject*, kDirections> arrows{};
        // The route index leaving or arriving on each side, -1 none.
        std::array<int, kDirections> slots{-1, -1, -1, -1};
        int switchDirection = kNoDirection;
    };
    struct sRoute {
        std::vector<cGameObject*> waypoints;
        int target = -1;
        float height = 0.0f;
        int direction = 0;
    };

    static int Opposite(int direction) { return (direction + 2) % kDirections; }
    // "right", "up", "left", "down"; any other text is "right".
    static int DirectionFromName(const std::string& name);

    // Finds the model's crossroads, obstacles, bridges and the two points
    // under the board and works out the two heights.
    void Bind(cGameObject* board);
    // Reads the routes; false (logged, no routes kept) when the description
    // lets a car circle for ever.
    bool ParseRoutes(const cXmlNode& root);
    // Both ignore an index that is not valid.
    void ConnectRoute(int route, int crossroad);
    void AddBridge(int route, int bridge);

    // The route leaving the crossroad in the direction, -1 none (a slot
    // holding a route that arrives from that side does not count).
    int LeavingRoute(int crossroad, int direction) const;
    // The routes a car on the route, driving in the direction, takes without
    // turning: on through every arrival crossroad whose switch is unset or
    // along the way and which has a route that way. Never passes a crossroad
    // twice.
    std::vector<int> StraightRun(int route, int carDirection) const;
    // The object's position relative to the board.
    cVector3 BoardPosition(const cGameObject* object) const;

    std::vector<sCrossroad> m_crossroads;
    std::vector<sRoute> m_routes;
    std::vector<std::array<cGameObject*, kDirections>> m_obstacles;
    std::vector<std::vector<cGameObject*>> m_bridges;
    cGameObject* m_start = nullptr;
    cGameObject* m_finish = nullptr;
    float m_underBridgeHeight = 0.0f;
    float m_overBridgeHeight = 0.0f;

private:
    bool HasEndlessRun() const;
    void ParseRoute(const cXmlNode& route, int source);
    int NextStraight(int route, int carDirection) const;

    cGameObject* m_board = nullptr;
};
