#pragma once
// One playing instance of a sound resource: a small state machine (new,
// fading in, playing, group-suspended, fading out, stopped) with its own
// volume, a linear fade advanced by the sound thread, a paused flag and a
// play position that survives stops.
//
// Lock order: the manager's back-end lock, then this channel's lock, then
// the manager's volume lock (taken inside ApplyGain). Every query and every
// operation that changes the channel holds the channel lock for its body.

#include "core/Sync.h"
#include "engine/sound/OpenAlSource.h"

#include <cstdint>

class cSoundManager;
class cSoundResource;

enum eSoundChannelState {
    SCS_NEW = 0,
    SCS_FADING_IN = 1,
    SCS_PLAYING = 2,
    SCS_GROUP_SUSPENDED = 3,
    SCS_FADING_OUT = 4,
    SCS_STOPPED = 5,
};

class cSoundChannel : public cOpenAlSource {
public:
    // Fades of this length or less happen at once.
    static constexpr float kNoFade = 0.0001f;

    // Holds one reference to the resource for its lifetime. Made only by
    // cSoundManager::CreateChannel.
    cSoundChannel(cSoundManager* manager, cSoundResource* resource, bool music);
    // Gives the voice back, leaves its group and drops the reference.
    ~cSoundChannel() override;

    void StopNow() override { Stop(0.0f); }

    // Fading in, playing or fading out.
    bool IsPlaying();
    bool IsPaused();
    bool IsStopped();
    int GetState();

    void SetLooping(bool loop);
    bool IsLooping();
    // The channel's own volume 0..1; applied at once unless a fade runs, in
    // which case the next tick uses it.
    void SetVolume(float volume);
    float GetVolume();

    // Continues from the stored position. A fade-in on a channel that is
    // fading out starts from the loudness the fade-out had reached. Does
    // nothing on a new channel: Restart starts one.
    void Play(float fadeIn);
    // A fade-out on a channel fading in starts from the loudness reached; a
    // running fade-out is left alone; anything else without a fade stops at
    // once and gives the voice back, keeping the position.
    void Stop(float fadeOut);
    // Stop, remembering that the channel was paused.
    void Pause(float fade);
    // From the start of the sound.
    void Restart(float fadeIn);
    // One step of the sound thread: dt seconds since the last.
    void Update(float dt);
    void SetSamplePosition(int64_t frames);

    int64_t SecondsToSamples(float seconds) const;
    float SamplesToSeconds(int64_t frames) const;
    float GetPositionSeconds();

    // OpenAL gain = group volume x factor.
    void ApplyGain(float factor);

    // Group enable: a looping channel waits group-suspended, any other stops.
    void SetActive(bool enabled);
    // Application activation: the source pauses and resumes; the state and
    // any fade stand still meanwhile.
    void Suspend();
    void Resume();

    cSoundResource* GetResource() const { return m_resource; }
    // The channel's read state. A movie keeps its playback's stream in the
    // state's cursor and reaches it from the main thread (the stream guards
    // what it shares with the sound thread's reads).
    sSoundReadState& GetReadState() { return m_readState; }
    void SetMusic(bool music) { m_music = music; }
    cCriticalSection& GetLock() { return m_lock; }

private:
    bool IsFading() const { return m_state == SCS_FADING_IN || m_state == SCS_FADING_OUT; }
    bool IsActiveState() const {
        return m_state == SCS_FADING_IN || m_state == SCS_PLAYING || m_state == SCS_FADING_OUT;
    }

    cSoundManager* m_manager;
    cCriticalSection m_lock;
    cSoundResource* m_resource;
    int m_state = SCS_NEW;
    int m_savedState = SCS_NEW;
    bool m_groupEnabled = true;
    bool m_appSuspended = false;
    float m_volume = 1.0f;
    bool m_music;
    bool m_paused = false;
    float m_fadeRemaining = 0.0f;
    float m_fadeDuration = 0.0f;
};
