#pragma once
// OpenAL Soft's loopback device for tests: no sound card and no sound
// thread. The test moves the manager's clock, runs its tick and renders the
// samples itself, so every run hears the same.

#include "engine/resources/Config.h"
#include "engine/sound/SoundManager.h"

#include <cmath>
#include <vector>

// Sound effects at full volume, and the next sound manager opens the
// loopback device at the rate, without its thread. The test sets the
// default options back once the manager is gone.
inline void UseLoopbackSoundDevice(int rate) {
    GetConfig()->SetText("sound_volume", "1");
    sSoundDeviceOptions options;
    options.device = sSoundDeviceOptions::DEVICE_LOOPBACK;
    options.loopbackRate = rate;
    options.startThread = false;
    cSoundManager::SetDeviceOptions(options);
}

// Renders seconds of the manager's mix at the rate (to the nearest frame)
// into samples (interleaved stereo); false when the device could not render.
inline bool RenderLoopbackSound(cSoundManager& manager, int rate, double seconds,
                                std::vector<float>& samples) {
    const int frames = static_cast<int>(std::lround(seconds * rate));
    samples.assign(static_cast<size_t>(frames) * 2, 0.0f);
    return manager.GetBackEnd().RenderSamples(samples.data(), frames);
}
