/*
 * Starts, stops and tracks channels for game code, working on two lists: one of effects and one of
 * music entries. Each play call asks the sound manager for a new channel and appends it, so the
 * back of the music list is the current music, which stop, resume, fade-out and position calls act
 * on. Stopping leaves a channel listed; PurgeFinished later hands finished ones back to the
 * manager, so it has to be called regularly.
 */
#include "engine/sound/SoundPlayer.h"

#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundManager.h"

cSoundPlayer* GetSoundPlayer() {
    return cSoundPlayer::Get();
}

cSoundPlayer::cSoundPlayer() {
    // The manager must be older, so that it outlives the player's channels.
    GetSoundManager();
    s_destroyed.store(false, std::memory_order_release);
}

// StopAllSounds returns early once s_destroyed is set, so the flag may only be raised after the
// effects have been released.
cSoundPlayer::~cSoundPlayer() {
    StopAllSounds();
    s_destroyed.store(true, std::memory_order_release);
    // Music channels still listed are deleted by the manager with its groups.
    m_music.clear();
}

bool cSoundPlayer::Plays(cSoundChannel* channel, cSoundResource* sound) {
    return channel && sound && channel->GetResource() == sound;
}

// Each call makes its own channel, so one sound can overlap itself.
void cSoundPlayer::PlaySound(cSoundResource* sound, bool loop, float fadeIn, float volume) {
    if (!sound)
        return;
    cSoundChannel* channel = GetSoundManager()->CreateChannel(sound, false);
    if (!channel)
        return;
    // A new channel has volume 1, so looping and volume are set before Restart begins playback.
    channel->SetLooping(loop);
    channel->SetVolume(volume);
    channel->Restart(fadeIn);
    m_effects.push_back(channel);
}

// Stops every channel of the sound, not just the latest; they stay listed until PurgeFinished
// finds them neither playing nor paused.
void cSoundPlayer::StopSound(cSoundResource* sound, float fadeOut) {
    if (!sound)
        return;
    for (cSoundChannel* channel : m_effects)
        if (Plays(channel, sound))
            channel->Stop(fadeOut);
}

bool cSoundPlayer::IsSoundPlaying(cSoundResource* sound) {
    if (!sound)
        return false;
    for (cSoundChannel* channel : m_effects)
        if (Plays(channel, sound) && channel->IsPlaying())
            return true;
    return false;
}

bool cSoundPlayer::IsSoundPlayingNotFading(cSoundResource* sound) {
    if (!sound)
        return false;
    // A fading-out channel still reports IsPlaying, hence the extra state check.
    for (cSoundChannel* channel : m_effects)
        if (Plays(channel, sound) && channel->IsPlaying() && channel->GetState() != SCS_FADING_OUT)
            return true;
    return false;
}

void cSoundPlayer::PauseSounds() {
    for (cSoundChannel* channel : m_effects)
        if (!channel->IsPaused())
            channel->Pause(0.0f);
}

void cSoundPlayer::ResumeSounds() {
    for (cSoundChannel* channel : m_effects)
        if (channel->IsPaused())
            channel->Play(0.0f);
}

void cSoundPlayer::StopAllSounds() {
    if (s_destroyed.load(std::memory_order_acquire))
        return;
    // Releasing deletes the channel at once, without a fade, so the list must be cleared before
    // anything walks it again.
    for (cSoundChannel* channel : m_effects)
        GetSoundManager()->ReleaseChannel(channel);
    m_effects.clear();
}

void cSoundPlayer::PurgeFinished() {
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        cSoundChannel* channel = *it;
        // Paused effects are kept, otherwise ResumeSounds would have nothing to resume.
        if (!channel->IsPlaying() && !channel->IsPaused()) {
            GetSoundManager()->ReleaseChannel(channel);
            it = m_effects.erase(it);
        } else {
            ++it;
        }
    }
    PurgeFinishedMusic();
}

void cSoundPlayer::PurgeFinishedMusic() {
    for (auto it = m_music.begin(); it != m_music.end();) {
        // Music that stopped without the mark stays listed, so ResumeMusic can continue it.
        if (it->releaseWhenStopped && it->channel->IsStopped()) {
            GetSoundManager()->ReleaseChannel(it->channel);
            it = m_music.erase(it);
        } else {
            ++it;
        }
    }
}

void cSoundPlayer::PlayMusic(cSoundResource* sound, float fadeTime, float volume, bool loop) {
    (void)fadeTime;  // the fade-in is always kMusicFadeIn
    PurgeFinished();
    if (!sound)
        return;
    // A channel still fading out counts as playing, so asking for its sound again leaves the fade
    // to finish.
    for (MusicEntry& entry : m_music)
        if (Plays(entry.channel, sound) && entry.channel->IsPlaying())
            return;  // already playing, or fading out to its end
    // Music that was stopped but kept gives way to the new music: the mark lets the next purge
    // release it.
    for (MusicEntry& entry : m_music)
        if (!entry.channel->IsPlaying()) {
            entry.channel->Stop(0.0f);
            entry.releaseWhenStopped = true;
        }
    cSoundChannel* channel = GetSoundManager()->CreateChannel(sound, true);
    if (!channel)
        return;
    channel->SetLooping(loop);
    channel->SetVolume(volume);
    channel->Restart(kMusicFadeIn);
    channel->SetVolume(volume);
    m_music.push_back({channel, false});
}

void cSoundPlayer::PlayMusicAt(cSoundResource* sound, float startSeconds, float fadeIn, float volume,
                               bool loop) {
    PurgeFinished();
    if (!sound)
        return;
    // Unlike PlayMusic, this cuts off a playing channel of the same sound and begins anew; other
    // music is left alone.
    for (MusicEntry& entry : m_music)
        if (Plays(entry.channel, sound)) {
            entry.channel->Stop(0.0f);
            entry.releaseWhenStopped = true;
        }
    cSoundChannel* channel = GetSoundManager()->CreateChannel(sound, true);
    if (!channel)
        return;
    m_music.push_back({channel, false});
    channel->SetLooping(loop);
    // The channel is started and stopped at volume 0 so that the sound's beginning isn't heard;
    // only then is the position moved, the real volume set and playback faded in.
    channel->SetVolume(0.0f);
    channel->Restart(0.0f);
    channel->Stop(0.0f);
    channel->SetSamplePosition(channel->SecondsToSamples(startSeconds));
    channel->SetVolume(volume);
    channel->Play(fadeIn);
}

// Brings back a listed channel of the sound instead of making a new one. With entries A, B, C and
// a switch to B, A and C fade out marked for release and the list becomes A, C, B, making B
// current.
void cSoundPlayer::SwitchMusic(cSoundResource* sound, float fade) {
    if (!sound)
        return;
    auto found = m_music.begin();
    while (found != m_music.end() && !Plays(found->channel, sound))
        ++found;
    if (found == m_music.end()) {
        PlayMusic(sound, fade, 1.0f, true);
        return;
    }
    cSoundChannel* channel = found->channel;
    m_music.erase(found);
    for (MusicEntry& entry : m_music) {
        entry.channel->Stop(fade);
        entry.releaseWhenStopped = true;
    }
    channel->Play(0.0f);
    // Listed afresh with the mark cleared, so an earlier request to release this channel no longer
    // applies.
    m_music.push_back({channel, false});
}

void cSoundPlayer::StopMusic(float fadeOut) {
    if (!m_music.empty())
        m_music.back().channel->Stop(fadeOut);
}

void cSoundPlayer::ResumeMusic(float fadeIn) {
    if (!m_music.empty())
        m_music.back().channel->Play(fadeIn);
}

// The entry remains the current music until a purge finds it stopped.
void cSoundPlayer::FadeOutMusic(float fadeOut) {
    if (m_music.empty())
        return;
    m_music.back().channel->Stop(fadeOut);
    m_music.back().releaseWhenStopped = true;
}

bool cSoundPlayer::IsMusicPlaying() {
    for (MusicEntry& entry : m_music)
        if (entry.channel->IsPlaying())
            return true;
    return false;
}

float cSoundPlayer::GetMusicPosition() {
    if (m_music.empty())
        return 0.0f;
    return m_music.back().channel->GetPositionSeconds();
}
