// The sound thread itself: it runs the manager's tick, so a finished sound
// ends without anyone calling the tick, and the manager stops it cleanly.

#include "tests/engine/sound/PlaybackFixture.h"

#include "engine/resources/Config.h"
#include "engine/core/MemoryStream.h"
#include "engine/sound/SoundPlayer.h"

#include <chrono>
#include <thread>

TEST(SoundThread, TicksFinishASoundAndStopWithTheManager) {
    GetConfig()->SetText("sound_volume", "1");
    auto stream = std::make_shared<cMemoryStream>();
    const std::vector<uint8_t> bytes = MakeToneWav({{440.0, 0.2}});
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->Seek(0, eSeekOrigin::Start);
    cSoundResource sound("short", cResourceSource(stream, ""));
    sound.AddRef();

    sSoundDeviceOptions options;
    options.device = sSoundDeviceOptions::DEVICE_LOOPBACK;
    cSoundManager::SetDeviceOptions(options);
    cSoundManager* manager = GetSoundManager();
    ASSERT_TRUE(manager->IsDeviceOk());
    cSoundPlayer* player = GetSoundPlayer();
    player->PlaySound(&sound, false, 0.0f, 1.0f);

    std::vector<float> samples(2 * 44100);
    ASSERT_TRUE(manager->GetBackEnd().RenderSamples(samples.data(), 44100));
    // Bounded wait for the thread's next ticks; no timing is measured.
    for (int i = 0; i < 500 && player->IsSoundPlaying(&sound); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(player->IsSoundPlaying(&sound));

    delete player;
    delete manager;
    sound.Unload();
    cSoundManager::SetDeviceOptions(sSoundDeviceOptions());
}
