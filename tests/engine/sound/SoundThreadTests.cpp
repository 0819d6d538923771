// The sound thread itself: it runs the manager's tick, so a finished sound
// ends without anyone calling the tick, and the manager stops it cleanly.

#include "tests/engine/sound/PlaybackFixture.h"

#include "engine/resources/Config.h"
#include "core/MemoryStream.h"
#include "engine/sound/SoundPlayer.h"
#include "tests/support/WaitUntil.h"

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

    // The loopback device plays only what is rendered: like a real device it
    // goes on rendering while the thread's ticks end the sound (a stream's
    // next buffer may be queued after a first render). No timing is measured.
    std::vector<float> samples(2 * 4410);
    EXPECT_TRUE(WaitUntil([&] {
        manager->GetBackEnd().RenderSamples(samples.data(), 4410);
        return !player->IsSoundPlaying(&sound);
    }));

    delete player;
    delete manager;
    sound.Unload();
    cSoundManager::SetDeviceOptions(sSoundDeviceOptions());
}
