// Playback through the loopback device: levels are measured per frequency,
// each test sound being a sine of its own pitch.

#include "tests/engine/sound/PlaybackFixture.h"

#include "engine/resources/Config.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundPlayer.h"

namespace {

constexpr double kA = 440.0, kB = 660.0, kC = 880.0;
constexpr double kAmplitude = 0.25;
// Below this a tone counts as silent; well above the noise of the mix.
constexpr double kSilent = 0.002;

}  // namespace

TEST_F(PlaybackTest, EffectAndLoopingMusicPlay) {
    cSoundResource* effect = Sound("effect", MakeToneWav({{kC, 0.5}}));
    // Shorter than one streaming buffer: a buffer holds several repeats.
    cSoundResource* music = Sound("music", MakeToneWav({{kA, 0.3}}));
    cSoundPlayer* player = GetSoundPlayer();

    player->PlaySound(effect, false, 0.0f, 1.0f);
    player->PlayMusic(music, player->GetMusicFadeTime(), 1.0f, true);
    EXPECT_TRUE(player->IsSoundPlaying(effect));
    Step();
    EXPECT_GT(Level(kC), 0.5 * kAmplitude);
    EXPECT_GT(Rms(), 0.05);

    // Long past the effect's end and many times the music's length.
    Run(5.0);
    EXPECT_LT(Level(kC), kSilent);
    EXPECT_NEAR(Level(kA), kAmplitude, 0.05 * kAmplitude);
    EXPECT_FALSE(player->IsSoundPlaying(effect));
    EXPECT_TRUE(player->IsMusicPlaying());

    player->PurgeFinished();
    EXPECT_EQ(player->GetEffectCount(), 0u);
    EXPECT_EQ(player->GetMusicCount(), 1u);
}

TEST_F(PlaybackTest, FadeOutMusicThenPlayMusicCrossFades) {
    cSoundResource* first = Sound("first", MakeToneWav({{kA, 1.0}}));
    cSoundResource* second = Sound("second", MakeToneWav({{kB, 1.0}}));
    cSoundPlayer* player = GetSoundPlayer();
    player->PlayMusic(first, 0.0f, 1.0f, true);
    Run(1.4);
    const double full = Level(kA);
    ASSERT_NEAR(full, kAmplitude, 0.05 * kAmplitude);

    player->FadeOutMusic(2.0f);
    player->PlayMusic(second, 0.0f, 1.0f, true);
    double lastA = full, lastB = 0.0;
    for (int tick = 0; tick < 5; ++tick) {
        Step();
        EXPECT_LT(Level(kA), lastA) << "tick " << tick;
        EXPECT_GT(Level(kB), lastB) << "tick " << tick;
        lastA = Level(kA);
        lastB = Level(kB);
    }
    // Half-way through the old track's fade, the new one is fully in.
    EXPECT_NEAR(lastA, 0.5 * full, 0.06 * full);
    EXPECT_NEAR(lastB, full, 0.05 * full);
    Run(1.6);
    EXPECT_LT(Level(kA), kSilent);
    EXPECT_NEAR(Level(kB), full, 0.05 * full);

    player->PurgeFinished();
    EXPECT_EQ(player->GetMusicCount(), 1u);
    EXPECT_TRUE(player->IsMusicPlaying());
}

TEST_F(PlaybackTest, PlayMusicOfTheTrackFadingOutChangesNothing) {
    cSoundResource* track = Sound("track", MakeToneWav({{kA, 1.0}}));
    cSoundPlayer* player = GetSoundPlayer();
    player->PlayMusic(track, 0.0f, 1.0f, true);
    Run(1.2);
    player->FadeOutMusic(2.0f);
    Run(1.0);
    player->PlayMusic(track, 0.0f, 1.0f, true);
    EXPECT_EQ(player->GetMusicCount(), 1u);
    // The rest of the fade, and the tick that ends it.
    Run(1.6);
    EXPECT_FALSE(player->IsMusicPlaying());
    player->PurgeFinished();
    EXPECT_EQ(player->GetMusicCount(), 0u);
}

TEST_F(PlaybackTest, StopDuringFadeInFadesOutFromTheLevelReached) {
    cSoundResource* tone = Sound("tone", MakeToneWav({{kA, 1.0}}));
    cSoundPlayer* player = GetSoundPlayer();
    player->PlaySound(tone, true, 0.0f, 1.0f);
    Step();
    const double full = Level(kA);
    player->StopSound(tone, 0.0f);
    player->PurgeFinished();

    player->PlaySound(tone, true, 1.0f, 1.0f);
    Run(0.4);
    EXPECT_NEAR(Level(kA), 0.4 * full, 0.05 * full);

    // A fade-out of 1 s from 40 %: no jump to full loudness, and it is over
    // after 0.4 s rather than 1 s.
    player->StopSound(tone, 1.0f);
    EXPECT_TRUE(player->IsSoundPlaying(tone));
    EXPECT_FALSE(player->IsSoundPlayingNotFading(tone));
    Step();
    EXPECT_NEAR(Level(kA), 0.2 * full, 0.05 * full);
    Step();
    EXPECT_LT(Level(kA), kSilent);
    Run(0.4);
    EXPECT_FALSE(player->IsSoundPlaying(tone));
}

TEST_F(PlaybackTest, MusicVolumeSettingChangesTheLevelAtOnce) {
    cSoundResource* track = Sound("track", MakeToneWav({{kA, 1.0}}));
    cSoundResource* effect = Sound("effect", MakeToneWav({{kC, 1.0}}));
    cSoundPlayer* player = GetSoundPlayer();
    player->PlayMusic(track, 0.0f, 1.0f, true);
    player->PlaySound(effect, true, 0.0f, 1.0f);
    // Past the fade-in: a channel in a fade takes a new volume at its next tick.
    Run(1.6);
    const double music = Level(kA), sound = Level(kC);

    // No tick in between: the gain is applied when the setting is written.
    GetConfig()->SetText("music_volume", "0.5");
    RenderOnly(kTick);
    EXPECT_NEAR(Level(kA), 0.5 * music, 0.03 * music);
    EXPECT_NEAR(Level(kC), sound, 0.03 * sound);

    // Whole percent, as the options window sets it.
    GetConfig()->SetText("music_volume", "0.555");
    EXPECT_FLOAT_EQ(m_manager->GetMusicVolume(), 0.55f);
    std::string text;
    GetConfig()->GetByName("music_volume", text);
    EXPECT_EQ(text, "0.550000");

    GetConfig()->SetText("sound_volume", "0");
    RenderOnly(kTick);
    EXPECT_LT(Level(kC), kSilent);
    EXPECT_NEAR(Level(kA), 0.55 * music, 0.03 * music);
}

TEST_F(PlaybackTest, LosingFocusPausesMidFadeAndRegainingItResumes) {
    cSoundResource* track = Sound("track", MakeToneWav({{kA, 3.0}}));
    cSoundPlayer* player = GetSoundPlayer();
    player->PlayMusic(track, 0.0f, 1.0f, true);
    Run(0.4);
    const double reached = Level(kA);
    EXPECT_NEAR(reached, 0.4 * kAmplitude, 0.05 * kAmplitude);
    const float position = player->GetMusicPosition();

    m_manager->OnApplicationActivate(false);
    Run(2.0);
    EXPECT_LT(Rms(), 1e-4);
    EXPECT_FLOAT_EQ(player->GetMusicPosition(), position);
    EXPECT_TRUE(player->IsMusicPlaying());

    // The fade goes on from 40 %, not from the start and not at full.
    m_manager->OnApplicationActivate(true);
    RenderOnly(kTick);
    EXPECT_NEAR(Level(kA), reached, 0.05 * kAmplitude);
    EXPECT_GT(player->GetMusicPosition(), position);
    Step();
    EXPECT_NEAR(Level(kA), 0.6 * kAmplitude, 0.05 * kAmplitude);
    Run(0.8);
    EXPECT_NEAR(Level(kA), kAmplitude, 0.05 * kAmplitude);
}

TEST_F(PlaybackTest, ChannelStartedWhileInactiveWaitsForFocus) {
    cSoundResource* tone = Sound("tone", MakeToneWav({{kC, 2.0}}));
    m_manager->OnApplicationActivate(false);
    GetSoundPlayer()->PlaySound(tone, false, 0.0f, 1.0f);
    Run(0.4);
    EXPECT_LT(Rms(), 1e-4);
    m_manager->OnApplicationActivate(true);
    Step();
    EXPECT_GT(Level(kC), 0.5 * kAmplitude);
}

TEST_F(PlaybackTest, TwoChannelsOfOneSoundKeepTheirOwnPositions) {
    // One second each of three pitches, so what is heard tells the position.
    cSoundResource* sound = Sound("steps", MakeToneWav({{kA, 1.0}, {kB, 1.0}, {kC, 1.0}}));
    cSoundChannel* first = m_manager->CreateChannel(sound, false);
    cSoundChannel* second = m_manager->CreateChannel(sound, false);
    ASSERT_TRUE(first && second);

    first->Restart(0.0f);
    Run(1.0);
    second->Restart(0.0f);
    Run(1.2);
    // The last step: the first plays 2.0..2.2 s, the second 1.0..1.2 s.
    EXPECT_GT(Level(kC), 0.5 * kAmplitude);
    EXPECT_GT(Level(kB), 0.5 * kAmplitude);
    EXPECT_LT(Level(kA), kSilent);
    EXPECT_NEAR(first->GetSamplePosition(), 2.2 * kRate, kRate / 100);
    EXPECT_NEAR(second->GetSamplePosition(), 1.2 * kRate, kRate / 100);

    // Stopped with buffers still queued and played again later, it goes on
    // where it was.
    second->Stop(0.0f);
    const int64_t stoppedAt = second->GetSamplePosition();
    EXPECT_NEAR(stoppedAt, 1.2 * kRate, kRate / 100);
    Run(0.4);
    second->Play(0.0f);
    Step();
    EXPECT_NEAR(second->GetSamplePosition(), stoppedAt + kTick * kRate, kRate / 100);
    EXPECT_GT(Level(kB), 0.5 * kAmplitude);
    EXPECT_LT(Level(kA), kSilent);

    m_manager->ReleaseChannel(first);
    m_manager->ReleaseChannel(second);
    EXPECT_EQ(m_manager->GetChannelCount(false), 0u);
}

TEST_F(PlaybackTest, NonLoopingStreamStopsAfterItsLastBuffer) {
    // 3.5 s: more than the three queued buffers, so the stream refills and
    // then runs out.
    cSoundResource* sound = Sound("long", MakeToneWav({{kA, 3.5}}));
    cSoundChannel* channel = m_manager->CreateChannel(sound, false);
    channel->Restart(0.0f);
    Run(3.4);
    EXPECT_GT(Level(kA), 0.5 * kAmplitude);
    EXPECT_TRUE(channel->IsPlaying());
    Run(0.6);
    EXPECT_TRUE(channel->IsStopped());
    EXPECT_LT(Level(kA), kSilent);
    m_manager->ReleaseChannel(channel);
    EXPECT_EQ(m_manager->GetBackEnd().GetFreeVoiceCount(), static_cast<size_t>(cSoundImpl::kMaxVoices));
}

TEST_F(PlaybackTest, PlayMusicAtStartsThereAndStopMusicKeepsThePlace) {
    cSoundResource* steps = Sound("steps", MakeToneWav({{kA, 1.0}, {kB, 1.0}, {kC, 1.0}}));
    cSoundPlayer* player = GetSoundPlayer();
    EXPECT_FLOAT_EQ(player->GetMusicPosition(), 0.0f);
    player->PlayMusicAt(steps, 1.0f, 0.0f, 1.0f, false);
    Step();
    EXPECT_GT(Level(kB), 0.5 * kAmplitude);
    EXPECT_LT(Level(kA), kSilent);
    EXPECT_NEAR(player->GetMusicPosition(), 1.2f, 0.01f);

    player->StopMusic(0.0f);
    Run(0.6);
    EXPECT_LT(Rms(), 1e-4);
    player->PurgeFinished();
    EXPECT_EQ(player->GetMusicCount(), 1u);  // kept for ResumeMusic
    player->ResumeMusic(0.0f);
    Run(1.0);
    EXPECT_GT(Level(kC), 0.5 * kAmplitude);
    EXPECT_NEAR(player->GetMusicPosition(), 2.2f, 0.01f);
}

TEST_F(PlaybackTest, SwitchMusicBringsATrackFadingOutBackAtOnce) {
    cSoundResource* first = Sound("first", MakeToneWav({{kA, 1.0}}));
    cSoundResource* second = Sound("second", MakeToneWav({{kB, 1.0}}));
    cSoundPlayer* player = GetSoundPlayer();
    player->PlayMusic(first, 0.0f, 1.0f, true);
    // No entry yet: it starts looping with a 1 s fade-in beside the first.
    player->SwitchMusic(second, 1.0f);
    Run(1.6);
    EXPECT_NEAR(Level(kA), kAmplitude, 0.05 * kAmplitude);
    EXPECT_NEAR(Level(kB), kAmplitude, 0.05 * kAmplitude);

    player->SwitchMusic(first, 2.0f);  // the second fades out over 2 s
    Run(1.0);
    EXPECT_NEAR(Level(kB), 0.5 * kAmplitude, 0.06 * kAmplitude);

    player->SwitchMusic(second, 1.0f);  // back at its volume at once; the first fades
    RenderOnly(kTick);
    EXPECT_NEAR(Level(kB), kAmplitude, 0.05 * kAmplitude);
    EXPECT_NEAR(Level(kA), kAmplitude, 0.05 * kAmplitude);
    Run(1.4);
    EXPECT_LT(Level(kA), kSilent);
    EXPECT_NEAR(Level(kB), kAmplitude, 0.05 * kAmplitude);
    player->PurgeFinished();
    EXPECT_EQ(player->GetMusicCount(), 1u);
}

TEST_F(PlaybackTest, AStreamStartsOnOneBufferAndTheTicksFillTheOthers) {
    // Decoding every buffer at the start would stall the frame that starts
    // the sound (a movie restarting its sound did): the start reads a share
    // of one, each tick after it one whole buffer more, until all three are
    // queued.
    cSoundResource* sound = Sound("long", MakeToneWav({{kA, 5.0}}));
    cSoundChannel* channel = m_manager->CreateChannel(sound, false);
    channel->Restart(0.0f);
    // Read positions count the file's bytes, its header first.
    uint64_t read[3] = {channel->GetReadState().readPosition};
    for (int tick = 1; tick < 3; ++tick) {
        Step();
        read[tick] = channel->GetReadState().readPosition;
    }
    const uint64_t oneBuffer = read[1] - read[0];
    EXPECT_GT(oneBuffer, 0u);
    EXPECT_EQ(read[2] - read[1], oneBuffer);
    EXPECT_LT(read[0], oneBuffer / 2);
    EXPECT_GT(Level(kA), 0.5 * kAmplitude);
    m_manager->ReleaseChannel(channel);
}
