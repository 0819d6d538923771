#pragma once
// The sound of the movie tests: OpenAL Soft's loopback device with a clock
// the test moves, 0.2 s of samples rendered at each tick, so a movie's clock
// (which follows its sound) advances with the game time the test steps.
// Open before the game's services start, Close after they are gone.

#include "engine/sound/SoundManager.h"
#include "tests/engine/sound/LoopbackSound.h"

#include <vector>

class cLoopbackMovieSound {
public:
    static constexpr int kRate = 44100;
    static constexpr float kTick = 0.2f;

    void Open() {
        OpenDevice();
        FollowClock();
    }
    // The two halves of Open, for a test whose game makes the sound manager:
    // the device before the game starts, the clock once the manager exists.
    void OpenDevice() { UseLoopbackSoundDevice(kRate); }
    void FollowClock() {
        GetSoundManager()->SetClock([this] { return m_clock; });
    }
    static void Close() { cSoundManager::SetDeviceOptions(sSoundDeviceOptions()); }

    // One game frame: the sound ticks once a tick's worth of frames has
    // passed, unless it is told to stay silent.
    void Follow(float frameTime, bool sound = true) {
        m_sinceTick += frameTime;
        if (sound && m_sinceTick >= kTick - 1e-4f) {
            m_sinceTick = 0.0f;
            Tick();
        }
    }
    void Tick() {
        m_clock += kTick;
        cSoundManager* manager = GetSoundManager();
        manager->OnSoundThreadTick();
        std::vector<float> samples;
        RenderLoopbackSound(*manager, kRate, kTick, samples);
    }

private:
    double m_clock = 0.0;
    float m_sinceTick = 0.0f;
};
