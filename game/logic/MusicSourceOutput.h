#pragma once
// Where game music goes: the few sound-player operations the music sources
// and the game music manager use, named by track, so the direction logic can
// run against a recording stand-in without an audio device.
//
// cSoundPlayerMusicOutput is the real one: it looks every name up as a sound
// resource and plays through the sound player's music channel. A name that
// is no sound plays nothing and queries answer "not playing". It never
// creates the sound player just to ask a question: without one, nothing
// plays.
//
// Main thread only (the sound player's own rule).

#include <string>

class cMusicOutput {
public:
    virtual ~cMusicOutput() = default;

    // Starts the track at a position with a fade-in; it becomes the current
    // music (earlier music goes on until faded out).
    virtual void PlayMusicAt(const std::string& track, float startSeconds, float fadeIn, float volume,
                             bool loop) = 0;
    // Starts the track from its beginning.
    virtual void PlayMusic(const std::string& track, float fade, float volume, bool loop) = 0;
    // Fades the current music out and lets it go.
    virtual void FadeOutMusic(float seconds) = 0;
    // The current music's position in seconds.
    virtual float GetMusicPosition() = 0;
    // Some music channel still sounds.
    virtual bool IsMusicPlaying() = 0;
    // Some instance of the named sound effect still plays.
    virtual bool IsSoundPlaying(const std::string& sound) = 0;
    // The named sound's length in seconds; false when there is no such sound
    // or it has no format reader.
    virtual bool GetSoundLength(const std::string& sound, float& seconds) = 0;
};

class cSoundPlayerMusicOutput : public cMusicOutput {
public:
    void PlayMusicAt(const std::string& track, float startSeconds, float fadeIn, float volume,
                     bool loop) override;
    void PlayMusic(const std::string& track, float fade, float volume, bool loop) override;
    void FadeOutMusic(float seconds) override;
    float GetMusicPosition() override;
    bool IsMusicPlaying() override;
    bool IsSoundPlaying(const std::string& sound) override;
    bool GetSoundLength(const std::string& sound, float& seconds) override;
};

// The process-wide sound-player output; it keeps no state of its own.
cMusicOutput& GetSoundPlayerMusicOutput();
