/*
 * Carries the music sources' requests to the sound player. Starting a track goes through
 * GetSoundPlayer once its name has led to a sound; fading and the questions about playback use
 * only a player that already exists, and without one they do nothing or answer 0 or false.
 * GetSoundLength asks the sound resource itself and needs no player.
 */
#include "game/logic/MusicSourceOutput.h"

#include "engine/sound/SoundPlayer.h"

namespace {

// The player only when it exists already: a question about music must not
// start the sound service (tools and tests run without one).
cSoundPlayer* ExistingPlayer() {
    return cSoundPlayer::IsCreated() ? cSoundPlayer::Get() : nullptr;
}

}  // namespace

void cSoundPlayerMusicOutput::PlayMusicAt(const std::string& track, float startSeconds, float fadeIn,
                                          float volume, bool loop) {
    const cSoundHandle sound(track);
    if (sound)
        GetSoundPlayer()->PlayMusicAt(sound, startSeconds, fadeIn, volume, loop);
}

void cSoundPlayerMusicOutput::PlayMusic(const std::string& track, float fade, float volume, bool loop) {
    const cSoundHandle sound(track);
    if (sound)
        GetSoundPlayer()->PlayMusic(sound, fade, volume, loop);
}

void cSoundPlayerMusicOutput::FadeOutMusic(float seconds) {
    if (cSoundPlayer* player = ExistingPlayer())
        player->FadeOutMusic(seconds);
}

float cSoundPlayerMusicOutput::GetMusicPosition() {
    cSoundPlayer* player = ExistingPlayer();
    // A source paused while there is no player stores this 0 and later resumes from the start of
    // its track.
    return player ? player->GetMusicPosition() : 0.0f;
}

bool cSoundPlayerMusicOutput::IsMusicPlaying() {
    cSoundPlayer* player = ExistingPlayer();
    return player && player->IsMusicPlaying();
}

bool cSoundPlayerMusicOutput::IsSoundPlaying(const std::string& sound) {
    cSoundPlayer* player = ExistingPlayer();
    if (!player)
        return false;
    const cSoundHandle handle(sound);
    return handle && player->IsSoundPlaying(handle);
}

bool cSoundPlayerMusicOutput::GetSoundLength(const std::string& sound, float& seconds) {
    // Set before the checks, so that a false result leaves 0 and not the caller's old value.
    seconds = 0.0f;
    const cSoundHandle handle(sound);
    if (!handle || !handle->GetReader())
        return false;
    seconds = handle->GetReader()->GetDuration();
    return true;
}

cMusicOutput& GetSoundPlayerMusicOutput() {
    // Sources keep a reference to their output, so it is one static object, built on the first
    // call and kept until the program exits.
    static cSoundPlayerMusicOutput output;
    return output;
}
