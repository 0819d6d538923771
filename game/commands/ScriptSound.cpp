#include "game/commands/ScriptSound.h"

#include "engine/sound/SoundPlayer.h"

#include <utility>

namespace {

std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

void PlayScriptSound(const std::string& name) {
    if (Sink()) {
        Sink()(name);
        return;
    }
    // Looked up before the player is asked for: a name without a sound
    // (every sound of a test, a tool) never starts the sound service.
    const cSoundHandle sound(name);
    if (!sound)
        return;
    cSoundPlayer* player = GetSoundPlayer();
    if (!player->IsSoundPlaying(sound))
        player->PlaySound(sound, false, 0.0f, 1.0f);
}

void SetScriptSoundSink(std::function<void(const std::string& name)> sink) {
    Sink() = std::move(sink);
}
