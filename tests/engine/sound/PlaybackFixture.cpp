/*
 * Writes test tones as WAV bytes and plays them through a sound manager whose clock and rendering
 * the test drives by hand. SetUp chooses the loopback device before the manager is created, and
 * Step then moves m_now, runs the tick and renders into m_last. Level and Rms measure just that
 * last rendering, so they must follow a Step or RenderOnly. TearDown releases the player, the
 * manager and the sounds in that order.
 */
#include "tests/engine/sound/PlaybackFixture.h"

#include "core/MemoryStream.h"
#include "engine/resources/Config.h"
#include "engine/sound/SoundPlayer.h"
#include "tests/engine/sound/LoopbackSound.h"

#include <cmath>
#include <numbers>

namespace {

// Low byte first, as WAV requires; bits above the sixteenth are dropped, so 0x1234 becomes 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xffff);
    PutU16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> MakeToneWav(const std::vector<sToneSegment>& segments, int channels, int rate,
                                 double amplitude) {
    std::vector<uint8_t> pcm;
    for (const sToneSegment& segment : segments) {
        const int frames = static_cast<int>(segment.seconds * rate);
        for (int i = 0; i < frames; ++i) {
            const double value = amplitude * std::sin(2.0 * std::numbers::pi * segment.frequency * i / rate);
            // The amplitude must not exceed 1, or the value leaves the int16_t range; 0.25 peaks
            // at 8192.
            const auto sample = static_cast<int16_t>(std::lround(value * 32767.0));
            for (int c = 0; c < channels; ++c)
                PutU16(pcm, static_cast<uint16_t>(sample));
        }
    }
    std::vector<uint8_t> wav;
    PutTag(wav, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data header make 36, plus the samples.
    PutU32(wav, static_cast<uint32_t>(36 + pcm.size()));
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutU32(wav, 16);
    PutU16(wav, 1);
    PutU16(wav, static_cast<uint32_t>(channels));
    PutU32(wav, static_cast<uint32_t>(rate));
    PutU32(wav, static_cast<uint32_t>(rate * channels * 2));
    PutU16(wav, static_cast<uint32_t>(channels * 2));
    PutU16(wav, 16);
    PutTag(wav, "data");
    PutU32(wav, static_cast<uint32_t>(pcm.size()));
    wav.insert(wav.end(), pcm.begin(), pcm.end());
    return wav;
}

void PlaybackTest::SetUp() {
    GetConfig()->SetText("music_volume", "1");
    UseLoopbackSoundDevice(kRate);
    m_manager = GetSoundManager();
    ASSERT_TRUE(m_manager->IsDeviceOk());
    // The clock captures this fixture, so the manager must be gone before the fixture is; TearDown
    // sees to that.
    m_manager->SetClock([this] { return m_now; });
}

void PlaybackTest::TearDown() {
    // A test that works with channels directly may not have created a player.
    if (cSoundPlayer::IsCreated())
        delete cSoundPlayer::Get();
    if (cSoundManager::IsCreated())
        delete cSoundManager::Get();
    // Channels are gone; now the sounds can go.
    for (auto& sound : m_sounds)
        sound->Unload();
    m_sounds.clear();
    cSoundManager::SetDeviceOptions(sSoundDeviceOptions());
}

cSoundResource* PlaybackTest::Sound(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto stream = std::make_shared<cMemoryStream>();
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->Seek(0, eSeekOrigin::Start);
    auto sound = std::make_unique<cSoundResource>(name, cResourceSource(stream, ""));
    sound->AddRef();
    EXPECT_TRUE(sound->GetReader()) << name;
    // Growing the vector moves the owning pointers, not the sounds, so pointers returned earlier
    // stay valid.
    m_sounds.push_back(std::move(sound));
    return m_sounds.back().get();
}

void PlaybackTest::RenderOnly(double seconds) {
    ASSERT_TRUE(RenderLoopbackSound(*m_manager, kRate, seconds, m_last));
}

void PlaybackTest::Step() {
    // The clock moves before the tick so that fades see the new time, and rendering comes last so
    // that it carries the gains the tick has set.
    m_now += kTick;
    m_manager->OnSoundThreadTick();
    RenderOnly(kTick);
}

void PlaybackTest::Run(double seconds) {
    // The small margin absorbs rounding, as repeated sums of 0.2 can fall just short of the target
    // and cost an extra step. A part of a tick counts as a whole one: 0.5 s takes three steps.
    for (double done = 0.0; done + 1e-9 < seconds; done += kTick)
        Step();
}

double PlaybackTest::Level(double frequency) const {
    // Goertzel over the second half of the step, scaled to the amplitude of
    // a sine of that frequency.
    const size_t frames = m_last.size() / 2;
    const size_t first = frames / 2;
    // A tick has 8820 frames, so 4410 are measured, which is 0.1 s. Tones at multiples of 10 Hz
    // fit whole cycles into it (440 Hz makes 44) and so do not leak into each other's level.
    const size_t count = frames - first;
    const double omega = 2.0 * std::numbers::pi * frequency / kRate;
    const double coefficient = 2.0 * std::cos(omega);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = first; i < frames; ++i) {
        const double x = 0.5 * (m_last[2 * i] + m_last[2 * i + 1]);
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A over N frames has magnitude A * N / 2, hence the factor 2 / N.
    // Rounding can push the power of a silent tone slightly below zero, which the square root must
    // not see.
    return 2.0 * std::sqrt(power > 0.0 ? power : 0.0) / static_cast<double>(count);
}

double PlaybackTest::Rms() const {
    double sum = 0.0;
    for (float sample : m_last)
        sum += static_cast<double>(sample) * sample;
    return m_last.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(m_last.size()));
}
