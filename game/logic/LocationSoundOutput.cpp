/*
 * Passes requests about named sounds to the sound player, or to whichever output was installed in
 * its place. The built-in output turns a name into a handle and goes on to the player only when
 * that handle is valid. Callers get the current output through one pointer, which falls back to
 * the built-in object while it is null.
 */
#include "game/logic/LocationSoundOutput.h"

#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundResource.h"

namespace {

class cPlayerOutput : public cLocationSoundOutput {
public:
    bool HasSound(const std::string& name) override {
        return !name.empty() && cSoundResource::Registry().Find(name) != nullptr;
    }

    // Each operation looks the sound up first, so that a name without a
    // sound never creates the player (and with it the audio device).
    void Play(const std::string& name, bool loop, float fadeIn, float volume) override {
        const cSoundHandle sound(name);
        if (sound)
            GetSoundPlayer()->PlaySound(sound, loop, fadeIn, volume);
    }

    void Stop(const std::string& name, float fadeOut) override {
        const cSoundHandle sound(name);
        if (sound)
            GetSoundPlayer()->StopSound(sound, fadeOut);
    }

    bool IsPlaying(const std::string& name) override {
        const cSoundHandle sound(name);
        return sound && GetSoundPlayer()->IsSoundPlaying(sound);
    }

    bool IsPlayingNotFading(const std::string& name) override {
        const cSoundHandle sound(name);
        return sound && GetSoundPlayer()->IsSoundPlayingNotFading(sound);
    }
};

cPlayerOutput s_playerOutput;
// Not owned: installing another output replaces the pointer and deletes nothing.
cLocationSoundOutput* s_output = nullptr;

}  // namespace

void SetLocationSoundOutput(cLocationSoundOutput* output) {
    s_output = output;
}

cLocationSoundOutput& GetLocationSoundOutput() {
    return s_output ? *s_output : s_playerOutput;
}
