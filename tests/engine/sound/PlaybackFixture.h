#pragma once
// Plays sounds through OpenAL Soft's loopback device: no sound card, no
// thread, no sleeps. Each step advances a fake clock by one tick, runs the
// manager's tick and renders that tick's worth of samples, so every level is
// the same on every run.

#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A 16-bit PCM WAV file built in memory: each segment is a sine of its own
// frequency, so a listener can tell which part of the sound plays.
struct sToneSegment {
    double frequency;
    double seconds;
};
std::vector<uint8_t> MakeToneWav(const std::vector<sToneSegment>& segments, int channels = 2,
                                 int rate = 44100, double amplitude = 0.25);

class PlaybackTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;
    static constexpr double kTick = 0.2;

    void SetUp() override;
    void TearDown() override;

    // One tick: clock + 0.2 s, the manager's tick, 0.2 s of samples rendered.
    void Step();
    // A loaded sound over the bytes, alive until the manager is gone.
    cSoundResource* Sound(const std::string& name, const std::vector<uint8_t>& bytes);

    // Steps for about this many seconds.
    void Run(double seconds);
    // Renders without a tick (what the listener hears right after a call).
    void RenderOnly(double seconds);

    // Amplitude of one frequency in the last rendered step (mono sum of both
    // channels, the step's second half, past any gain ramp).
    double Level(double frequency) const;
    // Root mean square of the last rendered step.
    double Rms() const;

    cSoundManager* m_manager = nullptr;
    double m_now = 0.0;
    std::vector<float> m_last;  // interleaved stereo
    std::vector<std::unique_ptr<cSoundResource>> m_sounds;
};
