/*
 * Runs the mascot as a state machine driven by clip ends: Update checks whether the current
 * state's clip still plays and moves on once it has stopped. Lock, Unlock and Reset set the state
 * from outside and put the clips in a matching pose, so the next Update carries on from there.
 * SaveState turns the state into text, and LoadState rebuilds it through Unlock and Reset.
 */
#include "game/panel/HintMascot.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "engine/scene/ObjectAnimation.h"
#include "game/state/ValueHelpers.h"

#include <algorithm>
#include <cstdio>

namespace {

// A timer at or below this counts as run out.
constexpr float kTimerEpsilon = 0.0001f;

bool IsGameMenuOpen() {
    if (!HasRole<cScreenFlowRole>())
        return false;
    if (cFormNavigator::IsCreated() && cFormNavigator::GetInstance()->IsStrategyGuideOpen())
        return true;
    return GetRole<cGamePanelLink>().IsMenuOpen();
}

}  // namespace

// "f0.25" yields 0.25 and "f1.7" yields 1; when the result is false, progress keeps its old value.
bool ParseMascotProgress(const std::string& text, float& progress) {
    if (text.size() < 2 || text[0] != 'f')
        return false;
    // A hand-edited or damaged save must not start the clip outside its
    // length.
    progress = std::clamp(StringToFloat(std::string_view(text).substr(1)), 0.0f, 1.0f);
    return true;
}

GamePanelMascot::GamePanelMascot(cGameObject* parent, cGameObject* panel)
    : cGameObject(kObjectName, parent), m_panel(panel) {
    SetReloadTime(kInitialReloadSeconds);
}

GamePanelMascot::~GamePanelMascot() = default;

void GamePanelMascot::SetPauseQuery(std::function<bool()> query) {
    m_pauseQuery = std::move(query);
}

bool GamePanelMascot::IsPaused() const {
    return m_pauseQuery ? m_pauseQuery() : IsGameMenuOpen();
}

void GamePanelMascot::StopClip(const std::string& clip) {
    if (!m_panel)
        return;
    m_panel->GetKeyframeAnimator().Stop(clip);
    m_panel->GetVisualAnimator().Stop(clip);
}

void GamePanelMascot::ShowClipEnd(const std::string& clip) {
    SetAnimation(m_panel, clip);
    FinishObjectAnimation(m_panel, clip);
    StopClip(clip);
}

// The idle timer is left alone: it is 0 while an idle clip plays, so after an interrupted clip the
// next ready state starts one at once, while an interrupted rest resumes where it stopped.
void GamePanelMascot::StopIdleClip() {
    if (!m_currentIdleClip.empty())
        StopClip(m_currentIdleClip);
    m_currentIdleClip.clear();
}

void GamePanelMascot::Update(float dt) {
    const bool paused = IsPaused();
    switch (m_state) {
    case msLocked:
        m_state = msReloading;
        SetAnimation(m_panel, kReloadClip);
        break;
    case msReloading:
        // m_reloadPaused remembers what the clip was last told, so pause and resume are each sent
        // once per change, not on every update.
        if (paused && !m_reloadPaused) {
            PauseObjectAnimation(m_panel, kReloadClip);
            m_reloadPaused = true;
        } else if (!paused && m_reloadPaused) {
            ResumeObjectAnimation(m_panel, kReloadClip);
            m_reloadPaused = false;
        }
        // The end is not tested while paused, so the mascot cannot unlock or chime under an open
        // menu.
        if (!paused && !IsAnimationPlaying(m_panel, kReloadClip)) {
            m_state = msUnlocking;
            SetAnimation(m_panel, kUnlockClip);
            GetLocationSoundOutput().Play(kReadySound, false, 0.0f, 1.0f);
        }
        break;
    case msUnlocking:
        if (!IsAnimationPlaying(m_panel, kUnlockClip))
            m_state = msReady;
        break;
    case msReady:
        if (!m_currentIdleClip.empty()) {
            if (!IsAnimationPlaying(m_panel, m_currentIdleClip)) {
                m_currentIdleClip.clear();
                // With the defaults of 20 and 10 the rest lasts between 10 and 30 seconds.
                m_idleTimer = m_idlePause + RandomFloat(-m_idleSpread, m_idleSpread);
            }
        } else if (m_idleTimer <= kTimerEpsilon) {
            const unsigned count = static_cast<unsigned>(m_idleClips.size());
            m_currentIdleClip = m_idleClips[RandomInRange(0, count)];
            m_idleTimer = 0.0f;
            SetAnimation(m_panel, m_currentIdleClip);
        } else {
            m_idleTimer -= dt;
        }
        break;
    case msLocking:
        if (!IsAnimationPlaying(m_panel, kLockClip))
            m_state = msLocked;
        break;
    default:
        LOG_ERROR("Mascot: unknown state %d; locked", m_state);
        m_state = msLocked;
        break;
    }
    cGameObject::Update(dt);
}

void GamePanelMascot::Lock() {
    StopIdleClip();
    m_state = msLocking;
    SetAnimation(m_panel, kLockClip);
}

void GamePanelMascot::SetReloadTime(float seconds) {
    m_reloadTime = seconds;
    SetObjectAnimationDuration(m_panel, kReloadClip, seconds);
}

// Both clips are left stopped at their ends, so the next Update finds the unlock clip not playing
// and goes to ready. The chime belongs to the reloading branch of Update and is not heard here.
void GamePanelMascot::Unlock() {
    StopIdleClip();
    if (m_panel) {
        m_panel->GetKeyframeAnimator().SetDirection(true);
        m_panel->GetVisualAnimator().SetDirection(true);
    }
    SetObjectAnimationDuration(m_panel, kReloadClip, m_reloadTime);
    ShowClipEnd(kReloadClip);
    ShowClipEnd(kUnlockClip);
    m_reloadPaused = false;
    m_state = msUnlocking;
}

void GamePanelMascot::Reset() {
    StopIdleClip();
    ShowClipEnd(kLockClip);
    // Starting and then stopping the clip leaves it idle; the next Update sees msLocked and plays
    // it for real.
    SetAnimation(m_panel, kReloadClip);
    StopClip(kReloadClip);
    m_reloadPaused = false;
    m_state = msLocked;
}

bool GamePanelMascot::IsReady() const {
    // A hidden panel must not hold back hints, so the state counts only while the panel is visible
    // or absent.
    if (m_panel && !m_panel->IsVisible())
        return true;
    return m_state == msUnlocking || m_state == msReady;
}

void GamePanelMascot::SaveState(std::string& out) const {
    switch (m_state) {
    case msReloading: {
        char text[32];
        // Half way through, this writes "f0.500000", which ParseMascotProgress reads back.
        std::snprintf(text, sizeof(text), "f%f",
                      static_cast<double>(GetObjectAnimationProgress(m_panel, kReloadClip)));
        out = text;
        break;
    }
    case msUnlocking:
        out = "r";
        break;
    case msReady:
        out = "i";
        break;
    default:
        out = "e";
        break;
    }
    LOG_INFO("Mascot: Saving state: \"%s\"", out.c_str());
}

void GamePanelMascot::LoadState(const std::string& text) {
    LOG_INFO("Mascot: Loading state from \"%s\"", text.c_str());
    if (text.empty()) {
        Unlock();
        return;
    }
    float progress = 0.0f;
    if (ParseMascotProgress(text, progress)) {
        // Reset comes first because it sets msLocked and clears the pause flag; the state is then
        // overwritten, and the clip is started before its progress is set.
        Reset();
        m_state = msReloading;
        SetAnimation(m_panel, kReloadClip);
        SetObjectAnimationProgress(m_panel, kReloadClip, progress);
        return;
    }
    if (text[0] == 'i' || text[0] == 'r') {
        Unlock();
        return;
    }
    // "e", "f" alone and anything unknown: locked, reloading from the start.
    m_state = msLocked;
    Reset();
}
