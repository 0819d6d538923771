/*
 * Runs a toy car over a road network whose crossroad switches the player sets beforehand. Clicks
 * are taken only in the Setting phase; the start button builds a keyed track for the car, and
 * Update then moves the phases on. Driving plays the track to its end; a crossroad there leads to
 * Settling, which picks the road out and drives again, while any other end goes to EndDrive.
 * EndDrive either finishes the game or marks a crash by clearing the current route, and Settling
 * answers a cleared route by putting the car back at the start. The network owns roads and
 * switches; the form keeps the car's route, direction and phase, which must be set before
 * BuildTrack reads them.
 */
#include "game/minigames/MazeMinigame.h"

#include "core/Log.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/XmlResource.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/WidgetInput.h"

#include <cmath>

namespace {

constexpr const char* kMazeFinger = "finger";

// The matrix with its translation replaced.
cMatrix MovedTo(cMatrix matrix, float x, float y, float z) {
    matrix.m[12] = x;
    matrix.m[13] = y;
    matrix.m[14] = z;
    return matrix;
}

}  // namespace

cMazeMinigame::cMazeMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent),
      m_switchSound("switch"),
      m_motorSound("motor_loop"),
      m_crashSound("auto_crash"),
      m_startSound("motor_start"),
      m_scoreSound("show_score") {
    // Binding comes first because the loop below walks the network's crossroads.
    m_network.Bind(this);
    // Every switch starts unset: its arrows dim.
    for (const cMazeNetwork::sCrossroad& crossroad : m_network.m_crossroads)
        for (int d = 0; d < cMazeNetwork::kDirections; ++d)
            ShowAnimationAt(crossroad.arrows[static_cast<size_t>(d)],
                            std::string(cMazeNetwork::kDirectionNames[d]) + "_off", 1.0f);
    const cObjectNode& node = GetNode();
    m_startButton = node.FindDescendant("start_pressed");
    m_car = node.FindDescendant("car");
    if (!m_car || !m_startButton)
        LOG_WARNING("mini-game %s: its car or start button is missing", name.c_str());
    cResourceRef<cXmlResource> routes(kRoutesResource);
    if (routes)
        m_network.ParseRoutes(routes->GetRoot());
    else
        LOG_WARNING("mini-game %s: no routes \"%s\"; the car cannot start", name.c_str(), kRoutesResource);
}

cMazeMinigame::~cMazeMinigame() = default;

bool cMazeMinigame::IsSoundPlaying(const cSoundHandle& sound) const {
    cSoundPlayer* player = GetSoundPlayer();
    return sound && player && player->IsSoundPlaying(sound);
}

void cMazeMinigame::PlayOnce(const cSoundHandle& sound) {
    m_soundSeconds = 0.0f;
    PlaySound(sound);
}

// Null stands for no route under way, which is how Settling tells a crash from a turn.
const cMazeNetwork::sRoute* cMazeMinigame::CurrentRoute() const {
    if (m_route < 0 || static_cast<size_t>(m_route) >= m_network.m_routes.size())
        return nullptr;
    return &m_network.m_routes[static_cast<size_t>(m_route)];
}

// Clears the old setting before making the new one, so at most one arrow is lit. A direction out
// of range, or one without an arrow, leaves the switch unset; the range test also keeps
// kNoDirection from being used as an index.
void cMazeMinigame::SetSwitch(int crossroad, int direction) {
    if (crossroad < 0 || static_cast<size_t>(crossroad) >= m_network.m_crossroads.size())
        return;
    cMazeNetwork::sCrossroad& c = m_network.m_crossroads[static_cast<size_t>(crossroad)];
    const int set = c.switchDirection;
    if (set != cMazeNetwork::kNoDirection && c.arrows[static_cast<size_t>(set)]) {
        SetAnimation(c.arrows[static_cast<size_t>(set)],
                     std::string(cMazeNetwork::kDirectionNames[set]) + "_off");
        c.switchDirection = cMazeNetwork::kNoDirection;
    }
    if (direction >= 0 && direction < cMazeNetwork::kDirections && c.arrows[static_cast<size_t>(direction)]) {
        SetAnimation(c.arrows[static_cast<size_t>(direction)],
                     std::string(cMazeNetwork::kDirectionNames[direction]) + "_on");
        c.switchDirection = direction;
    }
}

void cMazeMinigame::StartDrive() {
    if (m_network.m_routes.empty())
        return;
    m_state = eMazePhase::Driving;
    m_route = 0;
    m_carDirection = 0;
    BuildTrack();
    m_carTrack.m_playing = true;
    // A step of zero seconds applies the first key at once instead of a frame later.
    m_carTrack.Update(0.0f);
    if (cSoundPlayer* player = m_motorSound ? GetSoundPlayer() : nullptr)
        player->PlaySound(m_motorSound, true, 0.0f, 1.0f);
}

// Turns the roads ahead into one timed track, starting from m_route and m_carDirection. It also
// moves m_route on to the last leg: a run of routes 4, 7 and 9 leaves it at 9, so the target
// Update reads afterwards is where the track really ends.
void cMazeMinigame::BuildTrack() {
    m_carTrack.Stop();
    m_carTrack.m_keys.clear();
    m_carTrack.m_object = m_car;
    if (!m_car)
        return;
    // Each key reuses this pose, so the car keeps its rotation and scale and only its place
    // changes.
    const cMatrix pose = m_car->GetTransform().GetLocalMatrix();
    // One track through every crossroad the car passes straight on; the run
    // never passes a crossroad twice.
    const std::vector<int> run = m_network.StraightRun(m_route, m_carDirection);
    float time = 0.0f;
    cVector3 previous;
    for (size_t leg = 0; leg < run.size(); ++leg) {
        m_route = run[leg];
        const cMazeNetwork::sRoute& route = m_network.m_routes[static_cast<size_t>(m_route)];
        // Later legs skip their first waypoint, since the leg before has already brought the car
        // to that crossroad; a second key there would add nothing.
        for (size_t w = leg == 0 ? 0 : 1; w < route.waypoints.size(); ++w) {
            const cVector3 at = m_network.BoardPosition(route.waypoints[w]);
            // Time grows with distance, which keeps the speed even: waypoints 440 units apart are
            // 2 seconds apart at kSpeed 220. The first key stays at time 0, as there is no
            // previous point to measure from.
            if (!m_carTrack.m_keys.empty())
                time += std::sqrt((at - previous).LengthSq()) / kSpeed;
            m_carTrack.m_keys.emplace_back(time, MovedTo(pose, at.x, at.y, route.height));
            previous = at;
        }
    }
}

// An unset switch, or one along the car's axis either way, keeps the direction; pointing backwards
// does not turn the car round. Settling is entered in every case, and Update looks for the road
// out from there.
void cMazeMinigame::TurnCar(int direction) {
    m_state = eMazePhase::Settling;
    if (direction == cMazeNetwork::kNoDirection || direction == m_carDirection ||
        direction == cMazeNetwork::Opposite(m_carDirection))
        return;
    m_carDirection = direction;
    SetAnimation(m_car, cMazeNetwork::kDirectionNames[direction]);
}

// Called when the track ends at no crossroad, or when a crossroad has no road in the car's
// direction. The last waypoint is compared with the finish as an object, not by position, and a
// missing finish never counts as reached.
void cMazeMinigame::EndDrive() {
    StopSound(m_motorSound);
    SetAnimation(m_startButton, "start_button_off");
    const cMazeNetwork::sRoute* route = CurrentRoute();
    if (route && !route->waypoints.empty() && route->waypoints.back() == m_network.m_finish &&
        m_network.m_finish) {
        m_state = eMazePhase::Finished;
        PlayOnce(m_scoreSound);
        return;
    }
    // Without a route, Settling calls ResetCar once the crash clip and sound are over. The
    // direction returns to 0, the one StartDrive uses.
    m_route = -1;
    SetAnimation(m_car, "bang");
    PlayOnce(m_crashSound);
    m_carDirection = 0;
    m_state = eMazePhase::Settling;
}

// Opens the switches for clicks again; their settings are not touched. Only the car's translation
// changes, with its height taken from the network rather than from the start object.
void cMazeMinigame::ResetCar() {
    m_state = eMazePhase::Setting;
    if (m_car && m_network.m_start) {
        const cVector3 at = LocalPosition(*m_network.m_start);
        m_car->GetTransform().SetLocalMatrix(
            MovedTo(m_car->GetTransform().GetLocalMatrix(), at.x, at.y, m_network.m_overBridgeHeight));
    }
    SetAnimation(m_car, "show_car4");
    PlayOnce(m_startSound);
}

std::string cMazeMinigame::HandleBoardInput() {
    std::string cursor = "cursor";
    const bool press = WidgetInputWentDown(kInputCodeMouseLeft);
    if (m_state == eMazePhase::Setting && m_car) {
        for (size_t c = 0; c < m_network.m_crossroads.size(); ++c) {
            for (int d = 0; d < cMazeNetwork::kDirections; ++d) {
                cGameObject* arrow = m_network.m_crossroads[c].arrows[static_cast<size_t>(d)];
                if (!arrow || !arrow->HitTestModel())
                    continue;
                cursor = kMazeFinger;
                if (!press)
                    continue;
                // Clicking the arrow already set makes no sound, though SetSwitch still replays
                // its clip.
                if (d != m_network.m_crossroads[c].switchDirection)
                    PlayOnce(m_switchSound);
                SetSwitch(static_cast<int>(c), d);
            }
        }
        if (m_startButton && m_startButton->HitTestModel()) {
            cursor = kMazeFinger;
            if (press) {
                SetAnimation(m_startButton, "start_button_on");
                PlayOnce(m_switchSound);
                StartDrive();
            }
        }
    }
    return cursor;
}

// The wait ends when the sound stops or at kSoundWaitLimit, whichever is first. The clock is
// shared by all sounds started through PlayOnce, so it counts from the latest of them.
bool cMazeMinigame::SoundHolds(const cSoundHandle& sound) const {
    return m_soundSeconds < kSoundWaitLimit && IsSoundPlaying(sound);
}

void cMazeMinigame::Update(float dt) {
    cHardcodeForm::Update(dt);
    m_soundSeconds += dt;
    if (m_state == eMazePhase::Finished) {
        if (SoundHolds(m_scoreSound))
            return;
        // The phase changes before Win, so later updates find no branch to run and the win is
        // reported once.
        m_state = eMazePhase::Won;
        Win();
    } else if (m_state == eMazePhase::Driving) {
        m_carTrack.Update(dt);
        if (m_carTrack.IsPlaying())
            return;
        const cMazeNetwork::sRoute* route = CurrentRoute();
        // A target outside the crossroad list, such as -1, means the road ends here, at the finish
        // or in a crash.
        const int target = route ? route->target : -1;
        if (target >= 0 && static_cast<size_t>(target) < m_network.m_crossroads.size())
            TurnCar(m_network.m_crossroads[static_cast<size_t>(target)].switchDirection);
        else
            EndDrive();
    } else if (m_state == eMazePhase::Settling) {
        m_carTrack.Update(dt);
        // The next move waits for the button and car clips as well as the crash sound, so a turn
        // or crash is seen in full before the car drives on or jumps back.
        if (m_carTrack.IsPlaying() || IsAnyAnimationPlaying(m_startButton) || IsAnyAnimationPlaying(m_car) ||
            SoundHolds(m_crashSound))
            return;
        const cMazeNetwork::sRoute* route = CurrentRoute();
        if (!route) {
            ResetCar();
            return;
        }
        // The road is looked up with the direction TurnCar left, so a sideways switch with no road
        // there gives a negative index and ends the drive.
        const int next = m_network.LeavingRoute(route->target, m_carDirection);
        if (next < 0) {
            EndDrive();
            return;
        }
        m_route = next;
        BuildTrack();
        m_carTrack.m_playing = true;
        m_carTrack.Update(0.0f);
        m_state = eMazePhase::Driving;
    }
}

void cMazeMinigame::OnSkip() {
    // The car stays where it is: no further drive, crash or finish.
    m_state = eMazePhase::Won;
    // The motor sound was started looping, so it would play on without this stop.
    StopSound(m_motorSound);
}
