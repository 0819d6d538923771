#pragma once
// The one object through which game and menu code plays sound effects and
// music. Callers name a sound by its resource and never see channels; the
// player keeps the channels it started in two lists and releases finished
// ones once per frame (PurgeFinished). It keeps no time of its own: fades
// run on the sound thread inside the channels.
//
// Main thread only: the lists need no lock; every channel operation takes
// that channel's own lock.

#include "core/Singleton.h"
#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundResource.h"

#include <atomic>
#include <list>

class cSoundChannel;

class cSoundPlayer : public cSingleton<cSoundPlayer> {
public:
    // The music fade time callers pass when they have none of their own.
    static constexpr float kDefaultMusicFadeTime = 1.1f;
    // The fade-in PlayMusic always uses.
    static constexpr float kMusicFadeIn = 1.0f;

    cSoundPlayer();
    ~cSoundPlayer() override;

    // A null sound (an empty handle) plays nothing in every operation.
    void PlaySound(cSoundResource* sound, bool loop, float fadeIn, float volume);
    void StopSound(cSoundResource* sound, float fadeOut);
    bool IsSoundPlaying(cSoundResource* sound);
    // A channel that is fading out does not count.
    bool IsSoundPlayingNotFading(cSoundResource* sound);
    void PauseSounds();
    void ResumeSounds();
    void StopAllSounds();
    // Releases effects that are neither playing nor paused, then music
    // entries marked for release that have stopped. Once per frame.
    void PurgeFinished();

    // Nothing when a music channel of the sound is playing; otherwise the
    // sound starts from its beginning with a 1.0 s fade-in (fadeTime is not
    // used) and becomes the current music. Earlier music that is still
    // playing goes on: fade it out first (FadeOutMusic) for a cross-fade.
    void PlayMusic(cSoundResource* sound, float fadeTime, float volume, bool loop);
    void PlayMusicAt(cSoundResource* sound, float startSeconds, float fadeIn, float volume, bool loop);
    void SwitchMusic(cSoundResource* sound, float fade);
    // The current music: stopped and kept for ResumeMusic.
    void StopMusic(float fadeOut);
    void ResumeMusic(float fadeIn);
    // The current music: stopped and released once it has stopped.
    void FadeOutMusic(float fadeOut);
    bool IsMusicPlaying();
    float GetMusicPosition();

    // Handle forms of the operations above.
    void PlaySound(const cSoundHandle& sound, bool loop, float fadeIn, float volume) {
        PlaySound(sound.Get(), loop, fadeIn, volume);
    }
    void StopSound(const cSoundHandle& sound, float fadeOut) { StopSound(sound.Get(), fadeOut); }
    bool IsSoundPlaying(const cSoundHandle& sound) { return IsSoundPlaying(sound.Get()); }
    bool IsSoundPlayingNotFading(const cSoundHandle& sound) { return IsSoundPlayingNotFading(sound.Get()); }
    void PlayMusic(const cSoundHandle& sound, float fadeTime, float volume, bool loop) {
        PlayMusic(sound.Get(), fadeTime, volume, loop);
    }
    void PlayMusicAt(const cSoundHandle& sound, float startSeconds, float fadeIn, float volume, bool loop) {
        PlayMusicAt(sound.Get(), startSeconds, fadeIn, volume, loop);
    }
    void SwitchMusic(const cSoundHandle& sound, float fade) { SwitchMusic(sound.Get(), fade); }

    float GetMusicFadeTime() const { return m_musicFadeTime; }
    void SetMusicFadeTime(float seconds) { m_musicFadeTime = seconds; }

    size_t GetEffectCount() const { return m_effects.size(); }
    size_t GetMusicCount() const { return m_music.size(); }

private:
    struct MusicEntry {
        cSoundChannel* channel;
        bool releaseWhenStopped;
    };

    void PurgeFinishedMusic();
    static bool Plays(cSoundChannel* channel, cSoundResource* sound);

    static inline std::atomic<bool> s_destroyed{false};

    std::list<cSoundChannel*> m_effects;
    std::list<MusicEntry> m_music;
    float m_musicFadeTime = kDefaultMusicFadeTime;
};

cSoundPlayer* GetSoundPlayer();
