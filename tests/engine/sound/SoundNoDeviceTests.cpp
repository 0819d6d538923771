// Without a sound device the game runs silently: one logged line, and every
// sound call is harmless.

#include "tests/support/LogCapture.h"

#include "core/MemoryStream.h"
#include "engine/resources/Config.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundPlayer.h"
#include "tests/engine/sound/PlaybackFixture.h"

#include <gtest/gtest.h>

// Runs the player and manager through their calls with a device that cannot be opened, then counts
// the log lines of the whole lifetime, from creation to deletion.
TEST(SoundNoDevice, RunsSilentlyWithOneLoggedLine) {
    // Everything the manager touches besides the device exists beforehand,
    // so the capture sees only what sound itself logs.
    GetConfig();
    GetResourceManager();
    auto stream = std::make_shared<cMemoryStream>();
    const std::vector<uint8_t> bytes = MakeToneWav({{440.0, 0.5}});
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->Seek(0, eSeekOrigin::Start);
    // Declared outside the block below so that it outlives the player and manager, whose channels
    // refer to it.
    cSoundResource sound("tone", cResourceSource(stream, ""));

    sSoundDeviceOptions options;
    options.device = sSoundDeviceOptions::DEVICE_NAMED;
    options.deviceName = "no such sound device";
    options.startThread = false;
    // Must come before GetSoundManager, as the options apply to the next manager created.
    cSoundManager::SetDeviceOptions(options);

    // The manager's clock reads this variable by reference, so it too has to outlive the manager.
    double now = 0.0;
    {
        cLogCapture capture;
        cSoundManager* manager = GetSoundManager();
        EXPECT_FALSE(manager->IsDeviceOk());
        sound.AddRef();
        // The sound itself still loads: a missing device affects the output, not the decoding.
        ASSERT_TRUE(sound.GetReader());
        manager->SetClock([&now] { return now; });

        cSoundPlayer* player = GetSoundPlayer();
        player->PlaySound(&sound, true, 0.5f, 1.0f);
        player->PlayMusic(&sound, 1.0f, 1.0f, true);
        player->PlayMusicAt(&sound, 0.2f, 0.5f, 1.0f, false);
        GetConfig()->SetText("music_volume", "0.3");
        manager->OnApplicationActivate(false);
        manager->OnApplicationActivate(true);
        player->PauseSounds();
        player->ResumeSounds();
        // Without a device the channel still counts as playing until a tick notices that it has no
        // voice.
        EXPECT_TRUE(player->IsSoundPlaying(&sound));
        now += 0.2;
        manager->OnSoundThreadTick();
        // A channel without a voice ends at its first tick.
        EXPECT_FALSE(player->IsSoundPlaying(&sound));
        EXPECT_FALSE(player->IsMusicPlaying());
        player->FadeOutMusic(1.0f);
        player->SwitchMusic(&sound, 1.0f);
        player->PurgeFinished();
        EXPECT_EQ(player->GetEffectCount(), 0u);
        EXPECT_FLOAT_EQ(player->GetMusicPosition(), 0.0f);
        // The null buffer must not be touched: with no device the call just reports failure.
        EXPECT_FALSE(manager->GetBackEnd().RenderSamples(nullptr, 10));

        // Both go while the capture is still active, so that anything logged during shutdown would
        // count against the single line expected.
        delete player;
        delete manager;
        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("cSoundImpl: Error!! Unable Initialize sound device!"), std::string::npos);
    }
    sound.Unload();
    // Device options and configuration are shared by the whole test program, so both are put back
    // for the tests that follow.
    cSoundManager::SetDeviceOptions(sSoundDeviceOptions());
    GetConfig()->SetText("music_volume", "1");
}
