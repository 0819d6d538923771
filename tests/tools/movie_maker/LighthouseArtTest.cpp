// The demo's intro picture and sound: a night scene that moves (not the test
// bars), whose lamp room is dark at first and burns at the end, and a sea
// sound that is heard, stays in range, repeats exactly, and rings its bell
// when the lamp lights.

#include "tools/movie_maker/LighthousePicture.h"
#include "tools/movie_maker/MovieMaker.h"
#include "tools/movie_maker/SeaSound.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kArtWidth = 160, kArtHeight = 100, kArtFrames = 100;
constexpr float kArtFps = 25.0f;

struct sArtRgb {
    int r, g, b;
};

sArtRgb ArtPixel(const std::vector<uint8_t>& rgb, int x, int y) {
    const uint8_t* p = rgb.data() + (size_t(y) * kArtWidth + size_t(x)) * 3;
    return {p[0], p[1], p[2]};
}

// The lamp room sits on the tower's axis a quarter of the width in, at 16 %
// of the height.
sArtRgb LampRoom(const std::vector<uint8_t>& rgb) {
    return ArtPixel(rgb, kArtWidth / 4, kArtHeight * 16 / 100);
}

std::vector<uint8_t> ArtFrame(int n) {
    std::vector<uint8_t> rgb;
    DrawLighthouseFrame(kArtWidth, kArtHeight, kArtFrames, kArtFps, n, rgb);
    return rgb;
}

TEST(LighthouseArtTest, TheNightSceneMovesAndTheLampLightsAtTheEnd) {
    const std::vector<uint8_t> first = ArtFrame(0), later = ArtFrame(10), last = ArtFrame(kArtFrames - 1);
    ASSERT_EQ(first.size(), size_t(kArtWidth) * kArtHeight * 3);
    // A night: the sky is dark blue.
    const sArtRgb sky = ArtPixel(first, kArtWidth / 2, kArtHeight / 10);
    EXPECT_GT(sky.b, sky.r + 10);
    EXPECT_LT(sky.r + sky.g + sky.b, 200);
    // It moves: the sea and the clouds differ from frame to frame.
    long changed = 0;
    for (size_t i = 0; i < first.size(); ++i)
        changed += first[i] != later[i] ? 1 : 0;
    EXPECT_GT(changed, long(first.size() / 20));
    // The lamp room: dark glass at first, warm light at the end.
    const sArtRgb dark = LampRoom(first), lit = LampRoom(last);
    EXPECT_LT(dark.r + dark.g + dark.b, 200);
    EXPECT_GT(lit.r, 220);
    EXPECT_GT(lit.g, 180);
}

TEST(LighthouseArtTest, TheSpecDrawsTheSceneInsteadOfTheBars) {
    sMovieSpec spec;
    spec.width = kArtWidth;
    spec.height = kArtHeight;
    spec.frames = kArtFrames;
    spec.picture = eMoviePicture::Lighthouse;
    std::vector<uint8_t> y, u, v;
    DrawFramePlanes(spec, 0, y, u, v);
    ASSERT_EQ(y.size(), size_t(kArtWidth) * kArtHeight);
    // The bars' top half is pure black and white; the night sky is neither.
    const uint8_t skyLuma = y[size_t(kArtHeight / 10) * kArtWidth + kArtWidth / 2];
    EXPECT_GT(skyLuma, 16);
    EXPECT_LT(skyLuma, 120);
    EXPECT_GT(u[size_t(kArtHeight / 20) * ((kArtWidth + 1) / 2) + kArtWidth / 4], 128) << "bluish";
}

TEST(LighthouseArtTest, TheSeaIsHeardInRangeRepeatablyWithItsBell) {
    constexpr int kRate = 8000;
    const std::vector<float> sound = MakeSeaSound(kRate * 10, kRate, 2);
    ASSERT_EQ(sound.size(), size_t(kRate) * 10 * 2);
    EXPECT_EQ(sound, MakeSeaSound(kRate * 10, kRate, 2));
    double energy = 0.0;
    for (float sample : sound) {
        ASSERT_LE(std::fabs(sample), 1.0f);
        energy += double(sample) * sample;
    }
    EXPECT_GT(energy / double(sound.size()), 1e-4) << "not silence";
    // The bell rings at 60 %: the 523 Hz partial is strong just after it.
    const auto partial = [&](double from) {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < kRate / 4; ++i) {
            const double t = double(i) / kRate;
            const double s = sound[size_t(from * kRate + i) * 2];
            re += s * std::cos(2.0 * M_PI * 523.25 * t);
            im += s * std::sin(2.0 * M_PI * 523.25 * t);
        }
        return std::hypot(re, im);
    };
    EXPECT_GT(partial(6.05), 4.0 * partial(5.0));
}

}  // namespace
