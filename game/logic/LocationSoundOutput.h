#pragma once
// The speakers as the location sounds and the sound commands see them:
// sounds named by resource, played, stopped and asked whether they still
// play. The built-in output is the sound player; tests install a recording
// one, so the lists and choices above it can be checked without an audio
// device.
//
// A name that names no sound plays nothing and never counts as playing.
// Looking a name up never starts the sound service: a location without
// sounds (a tool, a test) leaves the audio device closed.
//
// Main thread only, like the sound player it stands for.

#include <string>

class cLocationSoundOutput {
public:
    virtual ~cLocationSoundOutput() = default;

    // A sound resource of that name exists.
    virtual bool HasSound(const std::string& name) = 0;
    virtual void Play(const std::string& name, bool loop, float fadeIn, float volume) = 0;
    virtual void Stop(const std::string& name, float fadeOut) = 0;
    // Some channel of the sound plays, fading ones included.
    virtual bool IsPlaying(const std::string& name) = 0;
    // Some channel of the sound plays and is not fading out.
    virtual bool IsPlayingNotFading(const std::string& name) = 0;
};

// Null puts the sound player back; an installed output must outlive its
// installation.
void SetLocationSoundOutput(cLocationSoundOutput* output);
// The installed output, or the sound player's; never null.
cLocationSoundOutput& GetLocationSoundOutput();
