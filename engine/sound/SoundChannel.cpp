/*
 * Moves one playing sound through its states. Play takes a voice, primes it and sets the state;
 * Update then advances the fade and feeds the voice until the data or a fade-out ends, and Stop
 * gives the voice back with the position kept in m_storedPosition. Restart and SetSamplePosition
 * are a Stop, a new position and a Play. Operations call one another, and UpdateStream calls back
 * into Stop, with m_lock already held, so that lock has to be recursive.
 */
#include "engine/sound/SoundChannel.h"

#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundResource.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// The manager must not be null. A null resource is allowed: the channel then has no reader and
// never gets a voice.
cSoundChannel::cSoundChannel(cSoundManager* manager, cSoundResource* resource, bool music)
    : cOpenAlSource(&manager->GetBackEnd()), m_manager(manager), m_resource(resource), m_music(music) {
    // The reference first: a first reference loads the sound and makes its reader.
    if (m_resource) {
        m_resource->AddRef();
        AttachReader(m_resource->GetReader());
    }
}

cSoundChannel::~cSoundChannel() {
    // Out of the group first (the back-end lock comes before ours), so the
    // sound thread no longer reaches the channel.
    m_manager->RemoveChannel(this);
    {
        cLockGuard lock(m_lock);
        // Not left to the base destructor, which runs after m_lock has been destroyed and the
        // resource reference dropped.
        ReleaseVoice();
    }
    // The last reference unloads the sound and deletes its reader.
    if (m_resource)
        ReleaseResource(m_resource);
}

bool cSoundChannel::IsPlaying() {
    cLockGuard lock(m_lock);
    return IsActiveState();
}

bool cSoundChannel::IsPaused() {
    cLockGuard lock(m_lock);
    return m_paused;
}

bool cSoundChannel::IsStopped() {
    cLockGuard lock(m_lock);
    return m_state == SCS_STOPPED;
}

int cSoundChannel::GetState() {
    cLockGuard lock(m_lock);
    return m_state;
}

void cSoundChannel::SetLooping(bool loop) {
    cLockGuard lock(m_lock);
    m_readState.loop = loop;
    ApplyLooping(loop);
}

bool cSoundChannel::IsLooping() {
    cLockGuard lock(m_lock);
    return m_readState.loop;
}

void cSoundChannel::SetVolume(float volume) {
    cLockGuard lock(m_lock);
    m_volume = volume;
    if (!IsFading())
        ApplyGain(volume);
}

float cSoundChannel::GetVolume() {
    cLockGuard lock(m_lock);
    return m_volume;
}

void cSoundChannel::ApplyGain(float factor) {
    SetGain(m_manager->GetGroupVolume(m_music) * factor);
}

void cSoundChannel::Stop(float fadeOut) {
    cLockGuard lock(m_lock);
    m_paused = false;
    const bool fade = fadeOut > kNoFade;
    const bool fadeRunning = m_fadeDuration > kNoFade;
    if (fade && fadeRunning && m_state == SCS_FADING_IN) {
        // Start the fade-out at the loudness the fade-in reached.
        m_state = SCS_FADING_OUT;
        // Half a second left of a 2 s fade-in means 75% loudness; a 4 s fade-out then starts with
        // 4 * (1 - 0.25) = 3 s left, which is again 75%.
        m_fadeRemaining = fadeOut * (1.0f - m_fadeRemaining / m_fadeDuration);
        m_fadeDuration = fadeOut;
        return;
    }
    if (fade && fadeRunning && m_state == SCS_FADING_OUT)
        return;
    if (fade && m_state == SCS_PLAYING) {
        m_state = SCS_FADING_OUT;
        m_fadeRemaining = m_fadeDuration = fadeOut;
        return;
    }
    m_state = SCS_STOPPED;
    // Pausing silences the source first; ReleaseVoice then reads how far it got into
    // m_storedPosition, where the next Play starts.
    PauseSource();
    ReleaseVoice();
}

void cSoundChannel::Play(float fadeIn) {
    cLockGuard lock(m_lock);
    const bool fade = fadeIn > kNoFade;
    if (fade && m_fadeDuration > kNoFade && m_state == SCS_FADING_OUT) {
        // Start the fade-in at the loudness the fade-out reached.
        m_state = SCS_FADING_IN;
        m_fadeRemaining = fadeIn * (1.0f - m_fadeRemaining / m_fadeDuration);
        m_fadeDuration = fadeIn;
        m_paused = false;
        return;
    }
    if (m_state != SCS_FADING_OUT && m_state != SCS_STOPPED)
        return;
    // Play without a fade during a fade-out gets here too: the old voice is given back first,
    // which saves its position, and the new one is primed from there.
    AcquireVoice();
    if (m_groupEnabled)
        UpdateStream(true);
    if (fade) {
        // Set before PlaySource, which starts the source at the stored gain; otherwise a fade-in
        // would begin at the previous loudness.
        ApplyGain(0.0f);
        m_fadeRemaining = m_fadeDuration = fadeIn;
        m_state = SCS_FADING_IN;
    } else {
        ApplyGain(m_volume);
        m_state = SCS_PLAYING;
    }
    // While the application is inactive the primed source waits for Resume.
    if (!m_appSuspended)
        PlaySource();
    // SetLooping may have run while no voice was held, so the flag is handed to the new voice
    // here.
    ApplyLooping(m_readState.loop);
    m_paused = false;
}

void cSoundChannel::Pause(float fade) {
    cLockGuard lock(m_lock);
    Stop(fade);
    m_paused = true;
}

void cSoundChannel::Restart(float fadeIn) {
    cLockGuard lock(m_lock);
    // Stop comes first because it brings a new channel to SCS_STOPPED, which Play needs, and
    // because it overwrites m_storedPosition, which is zeroed below.
    Stop(0.0f);
    if (GetReader())
        GetReader()->ResetState(m_readState);
    m_storedPosition = 0;
    Play(fadeIn);
    m_paused = false;
}

void cSoundChannel::Update(float dt) {
    cLockGuard lock(m_lock);
    // UpdateStream restarts a streaming source that is not playing, so a tick now would undo
    // Suspend.
    if (m_appSuspended)
        return;
    switch (m_state) {
    case SCS_FADING_IN:
        if (m_fadeRemaining > 0.0f) {
            m_fadeRemaining -= dt;
            const float duration = m_fadeDuration > kNoFade ? m_fadeDuration : kNoFade;
            // With volume 0.8 and 0.5 s left of 2 s the factor is 0.8 * 1.5 / 2 = 0.6. The last
            // step can take the remaining time below zero; the next tick then ends the fade.
            ApplyGain(Clamp01(m_volume * (duration - m_fadeRemaining) / duration));
        } else {
            ApplyGain(m_volume);
            m_state = SCS_PLAYING;
            m_fadeRemaining = 0.0f;
        }
        if (GetTotalFrames() > 0)
            m_storedPosition %= GetTotalFrames();
        UpdateStream(false);
        break;
    case SCS_PLAYING:
        UpdateStream(false);
        break;
    case SCS_FADING_OUT:
        if (m_fadeRemaining > 0.0f) {
            m_fadeRemaining -= dt;
            const float duration = m_fadeDuration > kNoFade ? m_fadeDuration : kNoFade;
            ApplyGain(Clamp01(m_volume * m_fadeRemaining / duration));
            UpdateStream(false);
        } else {
            m_fadeRemaining = 0.0f;
            Stop(0.0f);
        }
        break;
    default:
        break;
    }
}

void cSoundChannel::SetSamplePosition(int64_t frames) {
    cLockGuard lock(m_lock);
    const float volume = m_volume;
    // With the volume at zero, Play brings the source back silent; the real volume is applied once
    // it stands at the new position.
    m_volume = 0.0f;
    if (!IsFading())
        ApplyGain(0.0f);
    const bool wasActive = IsActiveState();
    Stop(0.0f);
    m_storedPosition = frames > 0 ? frames : 0;
    if (wasActive)
        Play(0.0f);
    m_volume = volume;
    if (!IsFading())
        ApplyGain(volume);
}

int64_t cSoundChannel::SecondsToSamples(float seconds) const {
    if (!m_resource || !GetReader())
        return 0;
    // Computed in double, since a float holds whole frames exactly only up to 16777216, about 380
    // s at 44100 Hz.
    return static_cast<int64_t>(
        std::llround(static_cast<double>(seconds) * GetReader()->GetFormat().samplesPerSec));
}

float cSoundChannel::SamplesToSeconds(int64_t frames) const {
    if (!m_resource || !GetReader())
        return 0.0f;
    const uint32_t rate = GetReader()->GetFormat().samplesPerSec;
    return rate ? static_cast<float>(static_cast<double>(frames) / rate) : 0.0f;
}

float cSoundChannel::GetPositionSeconds() {
    cLockGuard lock(m_lock);
    return SamplesToSeconds(GetSamplePosition());
}

void cSoundChannel::SetActive(bool enabled) {
    cLockGuard lock(m_lock);
    if (enabled == m_groupEnabled)
        return;
    m_groupEnabled = enabled;
    if (!enabled && IsActiveState()) {
        if (m_readState.loop) {
            // The voice stays held and Update skips this state, so an interrupted fade later
            // resumes where it stood.
            m_savedState = m_state;
            m_state = SCS_GROUP_SUSPENDED;
            PauseSource();
        } else {
            Stop(0.0f);
        }
    } else if (enabled && m_state == SCS_GROUP_SUSPENDED) {
        m_state = m_savedState;
        PlaySource();
    }
}

void cSoundChannel::Suspend() {
    cLockGuard lock(m_lock);
    if (m_appSuspended)
        return;
    PauseSource();
    m_appSuspended = true;
}

void cSoundChannel::Resume() {
    cLockGuard lock(m_lock);
    if (!m_appSuspended)
        return;
    // Only a source that was playing goes on; a stopped one stays stopped.
    if (IsActiveState())
        PlaySource();
    m_appSuspended = false;
}
