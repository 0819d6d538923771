/*
 * Turns three rings by clicks and opens the lock when they all stand at the open position. A click
 * moves a ring's position on at once and leaves the name of its clip in m_pendingClip; while that
 * clip runs, HandleMouse takes no further click. Update notices the end of the clip and only then
 * compares the positions, so the lock opens after the last turn has been seen. m_usable, set by
 * FindParts, gates the clicks, the hints and the posing.
 */
#include "game/puzzles/OctopusLock.h"

#include "core/Log.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"

namespace {

constexpr int kOpenPosition = 3;
// Where the rings stand on every entry while the lock is shut.
constexpr int kShutPoses[HcL2OctopusLock::kRingCount] = {2, 1, 3};

}  // namespace

HcL2OctopusLock::HcL2OctopusLock(const std::string& name, cGameObject* parent)
    : cClickPuzzle(name, parent), m_turnSound("mg_rotate") {}

std::string HcL2OctopusLock::ClipOf(const Ring& ring, int position) {
    return ring.name + "_go" + std::to_string(position);
}

void HcL2OctopusLock::FindParts(cGameObject* root) {
    std::vector<cGameObject*> areas;
    CollectDescendantsStartingWith(root, "c_s", areas);
    // Rings are appended in the order they are collected, and kShutPoses is applied by that index,
    // not by the ring's name. An area "c_sa" gives the ring "a", whose clip for position 2 is
    // "a_go2".
    for (cGameObject* area : areas)
        m_rings.push_back({area->GetName().substr(area->GetName().size() - 1), 1, area});
    m_usable = m_rings.size() == static_cast<size_t>(kRingCount);
    if (!m_usable)
        LOG_ERROR("octopus lock %s: %zu rings found, the lock is built for %d; it does not react",
                  GetName().c_str(), m_rings.size(), kRingCount);
}

void HcL2OctopusLock::OnEnter() {
    cClickPuzzle::OnEnter();
    if (!m_usable)
        return;
    // A turn cut short by leaving is forgotten here, so Update does not take it for one just
    // finished.
    m_pendingClip.clear();
    for (int i = 0; i < kRingCount; ++i)
        PoseRing(m_rings[i], m_solved ? kOpenPosition : kShutPoses[i]);
}

void HcL2OctopusLock::PoseRing(Ring& ring, int position) {
    PosePartAtEnd(PuzzleSearchRoot(this, m_location), ClipOf(ring, position));
    ring.position = position;
}

void HcL2OctopusLock::TurnRing(Ring& ring) {
    // From the entry poses 2, 1, 3 the rings need one, two and no clicks to stand at 3.
    ring.position = ring.position >= kOpenPosition ? 1 : ring.position + 1;
    m_pendingClip = ClipOf(ring, ring.position);
    PlayPuzzleSound(m_turnSound);
    PlayPartAnimation(PuzzleSearchRoot(this, m_location), m_pendingClip);
}

bool HcL2OctopusLock::IsClipRunning() const {
    return !m_pendingClip.empty() &&
           IsAnimationPlaying(PuzzleSearchRoot(const_cast<HcL2OctopusLock*>(this), m_location),
                              m_pendingClip);
}

void HcL2OctopusLock::HandleMouse() {
    if (!m_usable || m_solved || IsClipRunning() || !LeftButtonWentDown())
        return;
    for (Ring& ring : m_rings) {
        if (IsPartHit(ring.area)) {
            TurnRing(ring);
            return;
        }
    }
}

void HcL2OctopusLock::Update(float dt) {
    // PoseRing leaves m_pendingClip empty, so posing the rings on entry never leads to this check.
    if (!m_pendingClip.empty() && !IsClipRunning()) {
        m_pendingClip.clear();
        bool open = m_usable;
        for (const Ring& ring : m_rings)
            open = open && ring.position == kOpenPosition;
        if (open && !m_solved) {
            GetLocationVariable(kDoneVariable) = "true";
            m_solved = true;
            // Written at once, so that a save before the location is left
            // keeps the lock open.
            SaveStateVariable();
        }
    }
    cHardcodeObject::Update(dt);
}

bool HcL2OctopusLock::IsMouseOver() {
    if (!m_usable)
        return false;
    return IsAnyPartHit(m_rings, &Ring::area);
}

cGameObject* HcL2OctopusLock::GetHintTarget() {
    if (!m_usable)
        return nullptr;
    // The position changes when a turn starts, so the hint moves on to the next ring while the
    // clip still runs.
    for (const Ring& ring : m_rings) {
        if (ring.position != kOpenPosition)
            return ring.area;
    }
    return nullptr;
}

void HcL2OctopusLock::SaveState(std::string& out) {
    out = m_solved ? "ok" : "";
}

void HcL2OctopusLock::LoadState(const std::string& text) {
    m_solved = text == "ok";
}
