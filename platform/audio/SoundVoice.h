#pragma once
// One pooled voice of the OpenAL back end: a source with three buffers, made
// once by cSoundImpl and lent to whichever channel plays. The operations are
// thin: each is the OpenAL call (or the short sequence) a channel needs, in
// our own types, so no OpenAL header reaches the engine. The engine's
// cOpenAlSource decides what to queue and keeps the play position.
//
// Threads: a voice is used by one channel at a time, under that channel's
// lock; it takes no lock of its own. Every operation leaves OpenAL's error
// state clear: a query that fails reads as its default (stopped, offset 0,
// no buffers), and the fills and the queueing log what failed and say so.

#include <cstdint>
#include <vector>

enum class eVoiceState { Initial, Playing, Paused, Stopped };

class cSoundVoice {
public:
    static constexpr int kBufferCount = 3;

    // The source's gain.
    void SetGain(float gain);
    // Gain 0 around the state change, so neither leaves a click; the gain is
    // then set back to the one given.
    void Pause(float gain);
    void Play(float gain);
    // In-memory sounds loop in OpenAL.
    void SetLooping(bool loop);
    // Position of the source in sample frames from the head of its queue.
    int64_t GetSampleOffset() const;
    void SetSampleOffset(int64_t frames);
    eVoiceState GetState() const;
    int GetProcessedCount() const;
    int GetQueuedCount() const;
    // Takes the oldest processed buffer off the queue; false when OpenAL refused.
    bool UnqueueBuffer(uint32_t& buffer);
    // Copies whole frames into the buffer in the format the voice was
    // prepared for. False (logged) when OpenAL refused.
    bool FillBuffer(uint32_t buffer, const void* data, int bytes);
    // The same for PCM that stays in memory while the voice plays it: the
    // static-buffer extension, where present, hands it over without a copy.
    bool FillBufferInPlace(uint32_t buffer, const void* data, int bytes);
    // Appends the buffer to the source's queue; false (logged) when refused.
    bool QueueBuffer(uint32_t buffer);
    // Stops and rewinds the source and detaches every buffer from it.
    void Reset();

    // The three buffer names, for telling which buffer came off the queue.
    uint32_t buffers[kBufferCount] = {};
    // One second of PCM per buffer while the sound streams; empty otherwise.
    std::vector<uint8_t> streamData[kBufferCount];
    // Sample frames in each buffer as last filled, so that unqueueing a
    // buffer advances the play position by exactly what it held.
    int64_t bufferFrames[kBufferCount] = {};

private:
    friend class cSoundImpl;

    int m_format = 0;     // OpenAL format enum of the sound now held
    int m_frequency = 0;  // sample rate of the sound now held
    uint32_t m_source = 0;
};
