#pragma once
// The owner of every playing sound: two groups of channels (effects and
// music) with a volume each, bound to the settings "sound_volume" and
// "music_volume"; the tick that advances fades and refills streams on the
// sound thread every 200 ms; and the pause of every source while the
// application is inactive.
//
// Lock order: the back-end lock (guards both groups), then a channel's lock,
// then the volume lock. The voice-pool lock is taken alone.
//
// Start-up creates the manager after the input devices and before the
// resource manager; the application shell tells it about activation through
// OnApplicationActivate.

#include "core/Singleton.h"
#include "platform/audio/SoundImpl.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

class cSoundChannel;
class cSoundResource;

class cSoundManager : public cSingleton<cSoundManager> {
public:
    // How the next manager opens its device (tests: the loopback device
    // and no thread). Read by the constructor.
    static void SetDeviceOptions(const sSoundDeviceOptions& options);
    static sSoundDeviceOptions GetDeviceOptions();
    // False once destruction has begun: channels then no longer touch the groups.
    static bool IsAlive() { return s_alive.load(std::memory_order_acquire); }

    cSoundManager();
    ~cSoundManager() override;

    // A new channel over the sound (state new, volume 1) in the music or
    // effects group; null when the sound has no reader. The caller gives it
    // back through ReleaseChannel.
    cSoundChannel* CreateChannel(cSoundResource* resource, bool music);
    // Stops and deletes the channel.
    void ReleaseChannel(cSoundChannel* channel);
    // Takes the channel out of its group; true when it was there.
    bool RemoveChannel(cSoundChannel* channel);

    void SetSoundVolumePercent(int percent);
    void SetMusicVolumePercent(int percent);
    float GetGroupVolume(bool music);
    float GetSoundVolume() { return GetGroupVolume(false); }
    float GetMusicVolume() { return GetGroupVolume(true); }
    // The setters the two settings are bound to: whole percent.
    void OnSoundVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);

    // Activation listener: inactive pauses every source where it stands,
    // active lets them go on (fades included).
    void OnApplicationActivate(bool active);
    bool IsApplicationActive() const { return m_applicationActive.load(std::memory_order_acquire); }

    // The sound thread's task: advances every channel by the time since the
    // last tick. Tests without the thread call it themselves.
    void OnSoundThreadTick();
    void UpdateGroup(bool music, float dt);
    // Replaces the clock the tick measures time with (seconds); the next
    // tick counts from the clock's present value.
    void SetClock(std::function<double()> clock);

    // The per-frame update of the game: the work happens on the sound thread.
    void Update() {}

    bool IsDeviceOk() const { return m_backEnd.IsDeviceOk(); }
    cSoundImpl& GetBackEnd() { return m_backEnd; }
    size_t GetChannelCount(bool music);

private:
    void ReapplyGroup(std::deque<cSoundChannel*>& group);

    static inline std::atomic<bool> s_alive{false};

    std::atomic<bool> m_applicationActive{true};
    double m_lastTickTime = 0.0;
    std::function<double()> m_clock;
    std::deque<cSoundChannel*> m_effects;
    std::deque<cSoundChannel*> m_music;
    cSoundImpl m_backEnd;
    bool m_effectsEnabled = true;
    float m_effectsVolume = 1.0f;
    bool m_musicEnabled = true;
    float m_musicVolume = 1.0f;
    std::mutex m_volumeLock;
};

cSoundManager* GetSoundManager();
