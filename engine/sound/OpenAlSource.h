#pragma once
// The OpenAL half of a sound channel: holds a pooled voice while the channel
// plays and keeps its source fed, either streaming the reader's PCM through
// the voice's three one-second buffers or queueing PCM the reader holds in
// memory as one buffer. The voice and its pool belong to the back end in
// platform/audio; this half decides what is queued and where the play
// position is. Every operation runs under the owning channel's lock; the pool
// lock is taken inside, alone.
//
// Position bookkeeping: the stored position counts the sample frames of
// every buffer taken off the queue (and is the play position while no voice
// is held); the source's own offset counts from the head of what is queued.

#include "engine/sound/SoundFormatReader.h"
#include "platform/audio/SoundImpl.h"

#include <cstdint>

class cOpenAlSource {
public:
    explicit cOpenAlSource(cSoundImpl* backEnd);
    virtual ~cOpenAlSource();
    cOpenAlSource(const cOpenAlSource&) = delete;
    cOpenAlSource& operator=(const cOpenAlSource&) = delete;

    // Called when the stream has ended or the channel holds no voice.
    virtual void StopNow() = 0;

    // Frames played: with a voice the stored position plus the source's
    // offset, else the stored position.
    int64_t GetSamplePosition() const;
    // Frames in the whole sound; 0 when unknown or empty.
    int64_t GetTotalFrames() const { return m_totalFrames; }
    cSoundFormatReader* GetReader() const { return m_reader; }

protected:
    // Takes the reader and the format it plays (once, before any play).
    void AttachReader(cSoundFormatReader* reader);
    void SetGain(float gain);
    // Gain 0 around the state change, so neither leaves a click.
    void PauseSource();
    void PlaySource();
    int64_t GetSampleOffset() const;
    // In-memory sounds loop in OpenAL; streamed sounds loop in the reader.
    void ApplyLooping(bool loop);
    // Gives back any voice held and takes a fresh one (may get none).
    void AcquireVoice();
    // Remembers the play position and gives the voice back.
    void ReleaseVoice();
    // Fills the buffer (a 1 / parts share of it) from the reader and queues it.
    void RefillBuffer(uint32_t buffer, uint32_t parts = 1);
    void QueueWhole(uint32_t buffer);
    // start: prime the buffers from the stored position. Otherwise refill
    // what has played, restart a source that ran dry, and stop the channel
    // once nothing is left queued.
    void UpdateStream(bool start);
    // Keeps a looping sound's position inside the sound.
    void WrapStoredPosition();

    sSoundReadState m_readState;
    int64_t m_storedPosition = 0;

private:
    int BufferIndex(uint32_t buffer) const;

    cSoundImpl* m_backEnd;
    cSoundFormatReader* m_reader = nullptr;
    cSoundVoice* m_voice = nullptr;
    uint32_t m_queued = 0;
    // Buffers of the voice filled since the stream started: a share of the
    // first at the start, the others one an update.
    static constexpr uint32_t kStartParts = 4;
    int m_primed = cSoundVoice::kBufferCount;
    float m_gain = 1.0f;
    sVoiceFormat m_format;
    bool m_playable = false;
    int64_t m_totalFrames = 0;
};
