// The sea's sound (SeaSound.h): filtered noise shaped by the swell, a wind
// and a bell.

#include "tools/movie_maker/SeaSound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sea_sound {

// A small fixed-seed generator, so the content build is repeatable.
struct sNoise {
    uint32_t state;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The top 24 bits
        // then map to -1 up to just below 1.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
    }
};

// One-pole low-pass.
struct sLowPass {
    float k, value = 0.0f;
    // Moves value a fraction k of the way to the input: with k = 0.5, a steady input of 1 gives
    // 0.5, then 0.75.
    float Step(float in) { return value += k * (in - value); }
};

float LowPassFactor(float hz, int rate) {
    // 900 Hz at a rate of 44100 gives about 0.12; a higher cutoff follows the input faster.
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * hz / float(rate));
}

}  // namespace sea_sound

std::vector<float> MakeSeaSound(int64_t samples, int rate, int channels) {
    using namespace sea_sound;
    channels = std::clamp(channels, 1, 2);
    std::vector<float> out(size_t(std::max<int64_t>(samples, 0)) * size_t(channels), 0.0f);
    // Without a usable rate the result is silence of the requested size.
    if (rate <= 0)
        return out;
    const float pi2 = 2.0f * std::numbers::pi_v<float>;
    const float seconds = float(samples) / float(rate);
    const float bellAt = seconds * 0.60f;
    // Different seeds keep the two sides' surf from being identical; the wind below is computed
    // once per sample and shared.
    sNoise noise[2] = {{12345u}, {67890u}};
    sLowPass surf[2] = {{LowPassFactor(900.0f, rate)}, {LowPassFactor(900.0f, rate)}};
    sLowPass hiss[2] = {{LowPassFactor(4000.0f, rate)}, {LowPassFactor(4000.0f, rate)}};
    sLowPass wind{LowPassFactor(180.0f, rate)};
    sNoise windNoise{4242u};
    for (int64_t i = 0; i < samples; ++i) {
        const float t = float(i) / float(rate);
        const float windValue = wind.Step(windNoise.Next()) * (0.6f + 0.4f * std::sin(pi2 * t / 7.0f));
        // A bell: two partials, dying away.
        float bell = 0.0f;
        if (t >= bellAt) {
            const float since = t - bellAt;
            const float decay = std::exp(-since * 1.2f);
            bell = decay * (0.16f * std::sin(pi2 * 523.25f * since) +
                            0.07f * std::sin(pi2 * 1318.5f * since) + 0.04f * std::sin(pi2 * 784.0f * since));
        }
        for (int c = 0; c < channels; ++c) {
            // Each side's waves break a little apart from the other's.
            const float swell = 0.5f + 0.5f * std::sin(pi2 * (t / 4.5f + 0.2f * float(c)) - 1.2f);
            // Cubing keeps the sea low between waves: a swell of 0.5 becomes 0.125, while 1 stays
            // 1. The second channel runs 0.2 of a 4.5 second cycle, or 0.9 seconds, ahead.
            const float wave = std::pow(swell, 3.0f);
            const float white = noise[c].Next();
            const float body = surf[c].Step(white);
            // Subtracting the low-passed noise leaves the part above about 4000 Hz.
            const float spray = white - hiss[c].Step(white);
            const float sample =
                body * (0.25f + 1.1f * wave) + spray * 0.05f * wave + windValue * 0.8f + bell;
            out[size_t(i) * size_t(channels) + size_t(c)] = std::clamp(sample * 0.9f, -1.0f, 1.0f);
        }
    }
    return out;
}
