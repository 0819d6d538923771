// The sound-player music output: a name that is no sound plays nothing, and
// no question about music starts the sound service.

#include "engine/sound/SoundPlayer.h"
#include "game/logic/GameMusicManager.h"
#include "game/logic/MusicSourceOutput.h"

#include <gtest/gtest.h>

TEST(MusicOutput, NamesWithoutASoundPlayNothingAndStartNoService) {
    const bool playerBefore = cSoundPlayer::IsCreated();
    cMusicOutput& output = GetSoundPlayerMusicOutput();
    output.PlayMusicAt("no_such_track", 3.0f, 1.5f, 1.0f, true);
    output.PlayMusic("no_such_track", 2.0f, 1.0f, false);
    float seconds = 5.0f;
    EXPECT_FALSE(output.GetSoundLength("no_such_track", seconds));
    EXPECT_EQ(seconds, 0.0f);
    EXPECT_FALSE(output.IsSoundPlaying("no_such_sound"));
    if (playerBefore)
        return;
    EXPECT_FALSE(output.IsMusicPlaying());
    EXPECT_EQ(output.GetMusicPosition(), 0.0f);
    output.FadeOutMusic(1.0f);

    // A manager on the real output runs its whole cycle without one too.
    GameMusicManager manager(GameMusicManager::kObjectName, nullptr);
    manager.AddSource("theme", "loop", {}, false);
    manager.PlaySource("theme");
    manager.PauseForSound("no_such_sound");
    manager.Update(0.1f);
    manager.Pause();
    EXPECT_FALSE(cSoundPlayer::IsCreated());
}
