// The OpenAL back end on its own: the device, the voice pool and the voice
// operations the engine's channels are built from, rendered through OpenAL
// Soft's loopback device so that what a voice plays can be measured.

#include "platform/audio/SoundImpl.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRate = 44100;

sSoundDeviceOptions LoopbackOptions() {
    sSoundDeviceOptions options;
    options.device = sSoundDeviceOptions::DEVICE_LOOPBACK;
    options.loopbackRate = kRate;
    options.loopbackFloat = true;
    options.startThread = false;
    return options;
}

sVoiceFormat Mono16(bool streams) {
    sVoiceFormat format;
    format.channels = 1;
    format.bitsPerSample = 16;
    format.samplesPerSecond = kRate;
    format.avgBytesPerSecond = kRate * 2;
    format.streams = streams;
    return format;
}

// A 16-bit mono square wave: loud enough to tell from silence after mixing.
std::vector<int16_t> Square(int frames) {
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i)
        samples[i] = (i / 50) % 2 ? 12000 : -12000;
    return samples;
}

float Peak(cSoundImpl& backEnd, int frames) {
    std::vector<float> mixed(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(backEnd.RenderSamples(mixed.data(), frames));
    float peak = 0.0f;
    for (float sample : mixed)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

}  // namespace

TEST(SoundBackEnd, LoopbackDeviceFillsThePoolAndLendsVoices) {
    cSoundImpl backEnd(LoopbackOptions());
    ASSERT_TRUE(backEnd.IsDeviceOk());
    EXPECT_TRUE(backEnd.IsLoopback());
    EXPECT_EQ(backEnd.GetOutputRate(), kRate);
    EXPECT_EQ(backEnd.GetFreeVoiceCount(), static_cast<size_t>(cSoundImpl::kMaxVoices));

    cSoundVoice* streaming = backEnd.AcquireVoice(Mono16(true));
    cSoundVoice* inMemory = backEnd.AcquireVoice(Mono16(false));
    ASSERT_NE(streaming, nullptr);
    ASSERT_NE(inMemory, nullptr);
    EXPECT_NE(streaming, inMemory);
    EXPECT_EQ(backEnd.GetFreeVoiceCount(), static_cast<size_t>(cSoundImpl::kMaxVoices - 2));
    // A streaming voice gets one second of PCM per buffer, an in-memory one none.
    for (int i = 0; i < cSoundVoice::kBufferCount; ++i) {
        EXPECT_EQ(streaming->streamData[i].size(), static_cast<size_t>(kRate * 2));
        EXPECT_TRUE(inMemory->streamData[i].empty());
    }
    backEnd.ReleaseVoice(streaming);
    backEnd.ReleaseVoice(inMemory);
    EXPECT_EQ(backEnd.GetFreeVoiceCount(), static_cast<size_t>(cSoundImpl::kMaxVoices));
}

TEST(SoundBackEnd, QueuedBuffersPlayAndComeOffTheQueue) {
    cSoundImpl backEnd(LoopbackOptions());
    ASSERT_TRUE(backEnd.IsDeviceOk());
    cSoundVoice* voice = backEnd.AcquireVoice(Mono16(true));
    ASSERT_NE(voice, nullptr);
    const std::vector<int16_t> pcm = Square(kRate / 10);
    const int bytes = static_cast<int>(pcm.size() * sizeof(int16_t));
    for (uint32_t buffer : voice->buffers) {
        ASSERT_TRUE(voice->FillBuffer(buffer, pcm.data(), bytes));
        ASSERT_TRUE(voice->QueueBuffer(buffer));
    }
    EXPECT_EQ(voice->GetQueuedCount(), cSoundVoice::kBufferCount);
    EXPECT_EQ(voice->GetState(), eVoiceState::Initial);
    EXPECT_EQ(Peak(backEnd, 1000), 0.0f);

    voice->Play(1.0f);
    EXPECT_EQ(voice->GetState(), eVoiceState::Playing);
    EXPECT_GT(Peak(backEnd, kRate / 20), 0.1f);
    EXPECT_GT(voice->GetSampleOffset(), 0);

    // Past the first buffer: it is processed and is the one unqueued.
    Peak(backEnd, kRate / 10);
    ASSERT_GE(voice->GetProcessedCount(), 1);
    uint32_t unqueued = 0;
    ASSERT_TRUE(voice->UnqueueBuffer(unqueued));
    EXPECT_EQ(unqueued, voice->buffers[0]);
    EXPECT_EQ(voice->GetQueuedCount(), cSoundVoice::kBufferCount - 1);

    voice->Pause(1.0f);
    EXPECT_EQ(voice->GetState(), eVoiceState::Paused);
    EXPECT_EQ(Peak(backEnd, 1000), 0.0f);

    // Reset leaves the voice as the pool lends it: stopped, nothing queued.
    voice->Reset();
    EXPECT_EQ(voice->GetQueuedCount(), 0);
    EXPECT_EQ(voice->GetSampleOffset(), 0);
    backEnd.ReleaseVoice(voice);
}

TEST(SoundBackEnd, InMemorySoundLoopsAndStartsAtTheOffset) {
    cSoundImpl backEnd(LoopbackOptions());
    ASSERT_TRUE(backEnd.IsDeviceOk());
    cSoundVoice* voice = backEnd.AcquireVoice(Mono16(false));
    ASSERT_NE(voice, nullptr);
    const std::vector<int16_t> pcm = Square(kRate / 100);
    ASSERT_TRUE(voice->FillBufferInPlace(voice->buffers[0], pcm.data(),
                                         static_cast<int>(pcm.size() * sizeof(int16_t))));
    ASSERT_TRUE(voice->QueueBuffer(voice->buffers[0]));
    // The offset is taken when the source starts.
    voice->SetSampleOffset(200);
    voice->SetLooping(true);
    voice->Play(0.5f);
    EXPECT_EQ(voice->GetSampleOffset(), 200);
    // Ten times the sound's length later a looping voice still plays.
    Peak(backEnd, kRate / 10);
    EXPECT_EQ(voice->GetState(), eVoiceState::Playing);
    EXPECT_GT(Peak(backEnd, 1000), 0.05f);
    voice->SetLooping(false);
    Peak(backEnd, kRate / 50);
    EXPECT_EQ(voice->GetState(), eVoiceState::Stopped);
    voice->Reset();
    backEnd.ReleaseVoice(voice);
}

TEST(SoundBackEnd, RefusedDataIsLoggedAndReported) {
    cSoundImpl backEnd(LoopbackOptions());
    ASSERT_TRUE(backEnd.IsDeviceOk());
    cSoundVoice* voice = backEnd.AcquireVoice(Mono16(true));
    ASSERT_NE(voice, nullptr);
    const std::vector<int16_t> pcm = Square(100);
    cLogCapture log;
    // Half a 16-bit frame is no whole frame: OpenAL refuses it.
    EXPECT_FALSE(voice->FillBuffer(voice->buffers[0], pcm.data(), 3));
    EXPECT_TRUE(log.Contains("OpenAL error"));
    // The error was taken: the next good call succeeds.
    EXPECT_TRUE(voice->FillBuffer(voice->buffers[0], pcm.data(), 4));
    voice->Reset();
    backEnd.ReleaseVoice(voice);
}

TEST(SoundBackEnd, MissingDeviceLeavesThePoolEmpty) {
    sSoundDeviceOptions options;
    options.device = sSoundDeviceOptions::DEVICE_NAMED;
    options.deviceName = "no such sound device";
    options.startThread = false;
    cLogCapture log;
    cSoundImpl backEnd(options);
    EXPECT_FALSE(backEnd.IsDeviceOk());
    EXPECT_EQ(backEnd.AcquireVoice(Mono16(true)), nullptr);
    EXPECT_EQ(backEnd.GetFreeVoiceCount(), 0u);
    EXPECT_FALSE(backEnd.RenderSamples(nullptr, 10));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("cSoundImpl: Error!! Unable Initialize sound device!"));
}
