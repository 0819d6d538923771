// The tone generator makes the demo's sounds and these tests' fixtures, so
// its note names and lengths are checked here.

#include "tools/tone_generator/ToneSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

TEST(ToneSynth, NoteNamesFollowEqualTemperament) {
    struct Case {
        const char* text;
        bool ok;
        double hz;
    };
    const Case kCases[] = {
        {"A4", true, 440.0},    {"C4", true, 261.626}, {"C#5", true, 554.365},
        {"Bb3", true, 233.082}, {"-", true, 0.0},      {"523.25", true, 523.25},
        {"H4", false, 0},       {"C", false, 0},       {"A4x", false, 0},
    };
    for (const Case& c : kCases) {
        double hz = -1.0;
        EXPECT_EQ(ParseNoteFrequency(c.text, hz), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(hz, c.hz, 0.01) << c.text;
        }
    }
}

TEST(ToneSynth, JingleLengthIsTheSumOfItsNotes) {
    std::vector<sToneNote> notes;
    ASSERT_TRUE(ParseJingle("C4:0.25,-:0.5,G4:0.25", notes));
    ASSERT_EQ(notes.size(), 3u);
    sToneSettings tone;
    tone.rate = 8000;
    tone.channels = 2;
    EXPECT_EQ(SynthesizeJingle(notes, tone).size(), 2u * 8000);
    for (const char* bad : {"", "C4", "C4:0", "C4:x", "C4:0.5,"})
        EXPECT_FALSE(ParseJingle(bad, notes)) << bad;
}

TEST(ToneSynth, TonesStartAndEndSilentSoLoopsDoNotClick) {
    sToneSettings tone;
    tone.shape = WAVE_SQUARE;
    tone.volume = 1.0;
    tone.rate = 8000;
    const auto samples = SynthesizeTone(tone);
    ASSERT_EQ(samples.size(), 8000u);
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
}

namespace {

// The mean step between neighbouring samples: large for hiss, small for a
// soft rush.
double MeanStep(const std::vector<int16_t>& samples) {
    double sum = 0.0;
    for (size_t i = 1; i < samples.size(); ++i)
        sum += std::abs(double(samples[i]) - double(samples[i - 1]));
    return sum / double(samples.size() - 1);
}

int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak;
}

}  // namespace

TEST(ToneSynth, LowPassSoftensNoiseAndKeepsItsPeak) {
    sToneSettings tone;
    tone.shape = WAVE_NOISE;
    tone.rate = 8000;
    tone.volume = 0.8;
    const auto noise = SynthesizeTone(tone);
    auto rush = noise;
    ApplyLowPass(rush, 1, tone.rate, 200.0);
    ASSERT_EQ(rush.size(), noise.size());
    EXPECT_LT(MeanStep(rush) * 4.0, MeanStep(noise));
    EXPECT_NEAR(Peak(rush), Peak(noise), 1);

    // Cutoffs the filter cannot take leave the samples alone.
    for (double cutoff : {0.0, -5.0, 4000.0, 9000.0}) {
        auto same = noise;
        ApplyLowPass(same, 1, tone.rate, cutoff);
        EXPECT_EQ(same, noise) << cutoff;
    }
}

TEST(ToneSynth, LowPassFiltersEachChannelOnItsOwn) {
    // Left full of hiss, right silent: filtering must not leak one into the other.
    std::vector<int16_t> samples;
    for (int i = 0; i < 400; ++i) {
        samples.push_back(i % 2 ? 20000 : -20000);
        samples.push_back(0);
    }
    ApplyLowPass(samples, 2, 8000, 500.0);
    for (size_t i = 1; i < samples.size(); i += 2)
        ASSERT_EQ(samples[i], 0) << i;
}

TEST(ToneSynth, FadeSwellsFromAndDiesToSilence) {
    struct Case {
        double seconds;
        size_t ramp;  // frames of each ramp
    };
    // 100 frames at 100 Hz: a ramp is at most half of them.
    const Case kCases[] = {{0.2, 20}, {0.5, 50}, {3.0, 50}};
    for (const Case& c : kCases) {
        std::vector<int16_t> samples(200, 1000);  // 100 stereo frames
        ApplyFade(samples, 2, 100, c.seconds);
        EXPECT_EQ(samples[0], 0) << c.seconds;
        EXPECT_EQ(samples[1], 0) << c.seconds;
        EXPECT_EQ(samples[199], 0) << c.seconds;
        EXPECT_EQ(samples[2 * (c.ramp / 2)], 500) << c.seconds;
        if (c.ramp < 50) {
            EXPECT_EQ(samples[2 * c.ramp], 1000) << c.seconds;
            EXPECT_EQ(samples[2 * 50], 1000) << c.seconds;
        }
    }
    std::vector<int16_t> untouched(10, 1000);
    ApplyFade(untouched, 1, 100, 0.0);
    EXPECT_EQ(untouched, std::vector<int16_t>(10, 1000));
}
