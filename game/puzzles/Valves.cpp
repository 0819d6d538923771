/*
 * Moves one valve per click a level up or down, plays the matching lamp clip, and ends when the
 * levels equal a fixed target row. FindParts binds the scene objects and sets the starting levels.
 * HandleMouse hands a hit to TurnValve, which changes the level at once and starts the turning
 * phase; Update waits for the lamp's clip to end before it goes back to idle or declares the
 * puzzle solved. The phase gates clicks, hover and hint alike, so one turn runs at a time.
 */
#include "game/puzzles/Valves.h"

#include "core/Log.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"

namespace {

// Both rows are indexed by valve in the order FindParts stores them. Every valve starts off its
// target: 1 against 0, 0 against 2 and 2 against 1.
constexpr int kValveStart[HcL10Valves::kValveCount] = {1, 0, 2};
constexpr int kValveTarget[HcL10Valves::kValveCount] = {0, 2, 1};
constexpr int kHighestLevel = 2;

// The valve's and the lamp's pose of each level.
const char* const kValvePose[] = {"horizontal", "vertical", "horizontal"};
const char* const kLampPose[] = {"show_green", "show_yellow", "show_red"};

}  // namespace

HcL10Valves::HcL10Valves(const std::string& name, cGameObject* parent)
    : cClickPuzzle(name, parent), m_turnSound("metal_put") {}

void HcL10Valves::FindParts(cGameObject* root) {
    for (const auto& parts : FindNumberedParts(root, {"valve", "c_valve_", "arrow_"}))
        m_valves.push_back({parts[0], parts[1], parts[2]});
    m_usable = m_valves.size() == static_cast<size_t>(kValveCount);
    if (!m_usable) {
        LOG_ERROR("valves %s: %zu valves found, the puzzle is built for %d; it does not react",
                  GetName().c_str(), m_valves.size(), kValveCount);
        return;
    }
    for (int i = 0; i < kValveCount; ++i) {
        m_valves[i].level = kValveStart[i];
        PoseValve(m_valves[i]);
    }
}

void HcL10Valves::PoseValve(const Valve& valve) {
    if (valve.level < 0 || valve.level > kHighestLevel)
        return;
    PosePartAtEnd(valve.valve, kValvePose[valve.level]);
    PosePartAtEnd(valve.lamp, kLampPose[valve.level]);
}

void HcL10Valves::TurnValve(Valve& valve) {
    int next = valve.level + valve.direction;
    // At an end the direction flips and the step is taken again. From level 2 going up, next is 3,
    // so the direction becomes -1 and the valve goes to 1.
    if (next > kHighestLevel || next < 0) {
        valve.direction = -valve.direction;
        next = valve.level + valve.direction;
    }
    valve.level = next;
    PlayPartAnimation(valve.valve, kValvePose[next]);
    // Upwards the lamp plays the clip of the level it arrives at, so 0 to 1 plays "show_yellow".
    // Downwards it needs the clip of the level it leaves: 2 to 1 takes next + 1, "show_red".
    if (valve.direction > 0) {
        m_pendingAnimation = kLampPose[next];
        PlayPartAnimation(valve.lamp, m_pendingAnimation);
    } else {
        // Down, the lamp runs the way up backwards.
        m_pendingAnimation = kLampPose[next + 1];
        PlayPartAnimationBackwards(valve.lamp, m_pendingAnimation);
    }
    m_phaseOfTurn = phTurning;
    // Update polls this lamp together with the clip name to learn when the turn is over.
    m_pendingObject = valve.lamp;
}

bool HcL10Valves::AllAtTargets() const {
    if (!m_usable)
        return false;
    for (int i = 0; i < kValveCount; ++i) {
        if (m_valves[i].level != kValveTarget[i])
            return false;
    }
    return true;
}

void HcL10Valves::HandleMouse() {
    if (!m_usable || m_phaseOfTurn != phIdle || !LeftButtonWentDown())
        return;
    for (Valve& valve : m_valves) {
        if (IsPartHit(valve.area)) {
            TurnValve(valve);
            PlayPuzzleSound(m_turnSound);
            // Written at once, so that a save before the location is left
            // keeps the turn.
            SaveStateVariable();
            return;
        }
    }
}

void HcL10Valves::Update(float dt) {
    if (m_phaseOfTurn == phTurning && !IsAnimationPlaying(m_pendingObject, m_pendingAnimation)) {
        m_pendingObject = nullptr;
        m_pendingAnimation.clear();
        if (AllAtTargets()) {
            m_phaseOfTurn = phSolved;
            RaiseLocationEvent(m_location, kDoneEvent);
            SaveStateVariable();
        } else {
            m_phaseOfTurn = phIdle;
        }
    }
    cHardcodeObject::Update(dt);
}

bool HcL10Valves::IsMouseOver() {
    if (!m_usable || m_phaseOfTurn != phIdle)
        return false;
    return IsAnyPartHit(m_valves, &Valve::area);
}

cGameObject* HcL10Valves::GetHintTarget() {
    if (!m_usable || m_phaseOfTurn != phIdle)
        return nullptr;
    for (int i = 0; i < kValveCount; ++i) {
        if (m_valves[i].level != kValveTarget[i])
            return m_valves[i].area;
    }
    return nullptr;
}

void HcL10Valves::SyncState(cSavedFieldsSync& state) {
    bool solved = m_phaseOfTurn == phSolved;
    state.Solved(solved);
    if (state.IsReading()) {
        // Reading drops a turn in progress, so Update does not wait for a clip that belongs to the
        // former state.
        m_phaseOfTurn = solved ? phSolved : phIdle;
        m_pendingObject = nullptr;
        m_pendingAnimation.clear();
    }
    for (Valve& valve : m_valves) {
        if (state.Number(valve.level, 0, kHighestLevel))
            PoseValve(valve);
    }
}

size_t HcL10Valves::SavedFieldCount() const {
    return m_valves.size();
}
