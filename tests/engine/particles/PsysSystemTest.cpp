// The psys file and system: reading and refusing files, bursts in the
// emission window, the guarded divisions, the colour ramp over each
// particle's own life, and the state stream.

#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "engine/particles/PsysData.h"
#include "engine/particles/PsysSystem.h"
#include "tests/engine/particles/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The base of all tests here: 5 particles each 0.1 s, living 1 s give or take half, white turning
// to red. The sequences are a one-shot, a loop and a loop of length 0 for the division guards.
cParticleSystemDef SampleDef() {
    cParticleSystemDef d;
    d.m_burstCount = 5;
    d.m_burstPeriod = 0.1f;
    d.m_spinScale = 1.0f;
    d.m_windowStart = 0.0f;
    d.m_windowLength = 10.0f;
    d.m_life = 1.0f;
    d.m_lifeSpread = 0.5f;
    d.m_speed = 1.0f;
    d.m_speedSpread = 0.2f;
    d.m_size = 4.0f;
    d.m_spin = 2;
    d.m_polarSpread = 1.0f;
    d.m_azimuthSpread = 3.0f;
    d.m_gravity = cVector3(0, -0.1f, 0);
    d.m_texture = "spark";
    d.m_colorKeys = {{0.0f, 1, 1, 1, 1}, {1.0f, 1, 0, 0, 1}};
    d.m_sequences = {{"play", 2.0f, false}, {"loop", 1.0f, true}, {"empty", 0.0f, true}};
    return d;
}

std::vector<uint8_t> SampleFile() {
    cMemoryStream out;
    EXPECT_TRUE(WritePsysData(out, SampleDef()));
    return StreamBytes(out);
}

class PsysSystemTest : public ::testing::Test {
protected:
    // Bursts draw random lives and directions; the fixed seed makes them repeat from run to run.
    void SetUp() override { SeedRandom(99); }
    const cMatrix m_view;
};

TEST_F(PsysSystemTest, FileRoundTripsAndEveryTruncationIsRefused) {
    const auto bytes = SampleFile();
    // Besides the 148 come the 5 letters of "spark", a count of 4 and two colour keys of 20 bytes,
    // then a count of 4 and the sequences. Each of these has a 4-byte name length, its letters, a
    // 4-byte length and a loop byte, so "play" takes 4 + 4 + 5 = 13. The sum is 241.
    EXPECT_EQ(bytes.size(), 148u + 5 + 4 + 2 * 20 + 4 + (4 + 4 + 5) + (4 + 4 + 5) + (4 + 5 + 5));
    cParticleSystemDef def;
    cBinaryReader in(bytes, "sample.psys");
    ASSERT_TRUE(ReadPsysData(in, def));
    EXPECT_EQ(def.m_burstCount, 5u);
    EXPECT_EQ(def.m_texture, "spark");
    ASSERT_EQ(def.m_sequences.size(), 3u);
    EXPECT_TRUE(def.m_sequences[1].loop);
    cMemoryStream again;
    WritePsysData(again, def);
    EXPECT_EQ(StreamBytes(again), bytes);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        cLogCapture log;
        cParticleSystemDef partial = SampleDef();
        // Differs from the 5 in the file, so a reader that filled the definition before it had
        // seen the end would be noticed.
        partial.m_burstCount = 77;
        cBinaryReader shortIn(std::span<const uint8_t>(bytes.data(), cut), "short.psys");
        EXPECT_FALSE(ReadPsysData(shortIn, partial)) << cut;
        EXPECT_EQ(log.ErrorCount(), 1) << cut;
        EXPECT_EQ(partial.m_burstCount, 77u) << "a refused file changes nothing";
    }
}

TEST_F(PsysSystemTest, UnknownSequencesAreIgnoredAndAOneShotEndsItself) {
    const cParticleSystemDef def = SampleDef();
    cPsysSystem system(&def);
    // A name without a sequence starts nothing and does not fail.
    system.Play("nothing");
    EXPECT_FALSE(system.IsPlaying());
    system.Play("play");
    ASSERT_TRUE(system.IsPlaying());
    size_t most = 0;
    // Up to 3 s for a sequence of 2 s. The loop stops as soon as the system does, so the empty
    // list below is checked right at the end of play.
    for (int frame = 0; frame < 150 && system.IsPlaying(); ++frame) {
        system.Simulate(0.02f, m_view);
        most = std::max(most, system.GetParticles().size());
    }
    // More than two bursts of 5, so bursts overlap while the sequence runs.
    EXPECT_GT(most, 10u);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.GetParticles().empty());
}

// Files whose particles would make every frame take seconds (each far
// larger than the screen, living for ever, a burst on every frame) are read
// bounded, with one warning naming the file and what changed; a system of
// such a file then never draws more than its limit's worth of particles.
TEST_F(PsysSystemTest, CostlyFilesAreReadBoundedWithAWarningNamingThem) {
    struct sCase {
        const char* file;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*make)(cParticleSystemDef&);
        std::vector<const char*> logged;  // empty: read as written, no warning
    };
    const sCase cases[] = {
        {"screen_filler.psys",
         [](cParticleSystemDef& d) {
             d.m_burstCount = 10;
             d.m_burstPeriod = 0.0f;
             d.m_size = 3e38f;
             // Without spreads the logged numbers are the bounds themselves: 1024 for the size and
             // 60 for the life.
             d.m_sizeSpread = 0.0f;
             d.m_life = 3e38f;
             d.m_lifeSpread = 0.0f;
             d.m_windowLength = 3e38f;
         },
         {"size 3e+38 to 1024", "life 3e+38 to 60", "burst count 10 to 1"}},
        {"endless_spread.psys",
         [](cParticleSystemDef& d) {
             d.m_burstPeriod = 0.0f;
             // The log gives the largest value with the spread included: size 4 * (1 + inf) is inf
             // and becomes 4 * (1 + 1) = 8, and life 1 * (1 + inf) becomes 2. The sign of the
             // spread does not matter.
             d.m_sizeSpread = INFINITY;
             d.m_lifeSpread = -INFINITY;
         },
         {"size inf to 8", "life inf to 2"}},
        {"swarm.psys",
         [](cParticleSystemDef& d) {
             // At size 8, 24576 particles cover 24576 * 8 * 8 = 1572864, so here the burst count
             // gives way and not the size.
             d.m_burstCount = 100000;
             d.m_burstPeriod = 0.0f;
             d.m_size = 8.0f;
             d.m_sizeSpread = 0.0f;
         },
         {"burst count 100000 to 24576"}},
        {"sparks.psys", [](cParticleSystemDef&) {}, {}},
    };
    for (const sCase& c : cases) {
        cParticleSystemDef written = SampleDef();
        c.make(written);
        cMemoryStream out;
        ASSERT_TRUE(WritePsysData(out, written));
        const auto bytes = StreamBytes(out);
        cLogCapture log;
        cParticleSystemDef def;
        cBinaryReader in(bytes, c.file);
        ASSERT_TRUE(ReadPsysData(in, def)) << c.file;
        // The file's name stands in one line, however many values were changed.
        EXPECT_EQ(log.CountLines(c.file), c.logged.empty() ? 0 : 1) << c.file;
        for (const char* change : c.logged)
            EXPECT_EQ(log.CountLines(change), 1) << c.file << ": " << change;
        // The largest size a particle can get, spread included. The factor 1.0001 allows for float
        // rounding in this product.
        const float size = std::fabs(def.m_size) * (1.0f + std::fabs(def.m_sizeSpread));
        EXPECT_LE(size, kMaxPsysSize * 1.0001f) << c.file;
        EXPECT_LE(std::fabs(def.m_life) * (1.0f + std::fabs(def.m_lifeSpread)), kMaxPsysLife * 1.0001f)
            << c.file;
        if (c.logged.empty())
            EXPECT_EQ(def.m_size, written.m_size) << c.file;

        cPsysSystem system(&def);
        system.Play("loop");
        size_t most = 0;
        // 8 frames of 1/60 s are 0.13 s, long enough for a burst even at the sample's period of
        // 0.1 s. The files with period 0 burst on each frame.
        for (int frame = 0; frame < 8; ++frame) {
            system.Simulate(1.0f / 60.0f, m_view);
            most = std::max(most, system.GetParticles().size());
        }
        EXPECT_GT(most, 0u) << c.file;
        EXPECT_LE(most, system.GetLimit()) << c.file;
        // The cast comes first so that the whole product is worked out in double.
        EXPECT_LE(static_cast<double>(most) * size * size, kMaxPsysCover) << c.file;
    }
}

TEST_F(PsysSystemTest, ZeroPeriodAndZeroLengthStayFinite) {
    cParticleSystemDef def = SampleDef();
    def.m_burstPeriod = 0.0f;
    cPsysSystem system(&def);
    // The capacity depends on how many bursts can overlap, which a period of 0 must not turn into
    // a division by zero.
    EXPECT_GT(system.GetCapacity(), 0u);
    system.Play("empty");
    for (int frame = 0; frame < 3; ++frame)
        system.Simulate(0.02f, m_view);
    // A burst on every frame, and the time of a zero-length sequence stays a number.
    EXPECT_EQ(system.GetParticles().size(), 15u);
    EXPECT_TRUE(std::isfinite(system.GetTime()));
}

TEST_F(PsysSystemTest, WithoutMotionParticlesGoUpAndTheRampEndsAtEachOwnLife) {
    cParticleSystemDef def = SampleDef();
    def.m_gravity = cVector3();
    cPsysSystem system(&def);
    system.Play("loop");
    // One step as long as the burst period gives exactly one burst of 5.
    system.Simulate(0.1f, m_view);
    ASSERT_EQ(system.GetParticles().size(), 5u);
    for (const cPsysParticle& p : system.GetParticles())
        EXPECT_GE(p.m_velocity.y, 0.0f);
    // Just before each dies its colour is (nearly) the last key, red, even
    // for particles that live shorter than the definition's life.
    std::vector<uint32_t> lastColour;
    // 200 steps of 0.01 s are 2 s, longer than the longest life of 1.5 s, so the particles checked
    // above die within the loop.
    for (int frame = 0; frame < 200; ++frame) {
        // A copy on purpose: Simulate removes the dying particles, and their last colour is
        // wanted. A reference would show the list after the step.
        const auto before = system.GetParticles();
        system.Simulate(0.01f, m_view);
        for (const cPsysParticle& p : before)
            if (p.m_age + 0.01f >= p.m_life && p.m_age > 0.0f)
                lastColour.push_back(p.m_color);
    }
    ASSERT_FALSE(lastColour.empty());
    for (uint32_t colour : lastColour) {
        EXPECT_EQ(colour >> 16 & 0xFF, 0xFFu);
        // Green falls from 255 to 0 over a life. One step before the end of the shortest life, 0.5
        // s, it is at most 255 * 0.01 / 0.5 = 5.1, within the 8 allowed. Measured against the
        // definition's life of 1 s, such a particle would die with green still near 127.
        EXPECT_LE(colour >> 8 & 0xFF, 8u) << std::hex << colour;
    }
}

TEST_F(PsysSystemTest, StateRoundTripsAndLyingStatesAreRefused) {
    const cParticleSystemDef def = SampleDef();
    cPsysSystem system(&def);
    system.Play("loop");
    // 0.2 s into the looping sequence of 1 s, so the state is saved in the middle of play with
    // particles alive.
    for (int frame = 0; frame < 4; ++frame)
        system.Simulate(0.05f, m_view);
    cMemoryStream saved;
    ASSERT_TRUE(system.SaveState(saved));
    const auto bytes = StreamBytes(saved);
    cPsysSystem restored(&def);
    cBinaryReader in(bytes, "state");
    ASSERT_TRUE(restored.LoadState(in));
    EXPECT_TRUE(restored.IsPlaying());
    EXPECT_TRUE(restored.IsLooping());
    ASSERT_EQ(restored.GetParticles().size(), system.GetParticles().size());
    // Both take the same step, so a velocity, age or life that was not restored would move a quad
    // away from its twin.
    system.Simulate(0.01f, m_view);
    restored.Simulate(0.01f, m_view);
    // Checked again after the step, since the loop below indexes both lists by the size of one.
    ASSERT_EQ(restored.GetParticles().size(), system.GetParticles().size());
    for (size_t i = 0; i < system.GetParticles().size(); ++i)
        EXPECT_EQ(restored.GetParticles()[i].m_quad[1].y, system.GetParticles()[i].m_quad[1].y) << i;

    for (size_t cut : {size_t(0), size_t(30), bytes.size() - 1}) {
        cLogCapture log;
        cPsysSystem other(&def);
        cBinaryReader shortIn(std::span<const uint8_t>(bytes.data(), cut), "state");
        EXPECT_FALSE(other.LoadState(shortIn)) << cut;
        EXPECT_EQ(log.ErrorCount(), 1) << cut;
        // The state was of a playing system, so a refused load must not leave the play flag set on
        // the way.
        EXPECT_FALSE(other.IsPlaying());
    }
}

}  // namespace
