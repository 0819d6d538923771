/*
 * Turns requests on one voice into OpenAL calls on its source and clears the error state
 * afterwards, so a failure is not blamed on a later call. A buffer is filled, queued and played,
 * then unqueued once processed and filled again; Reset returns the source to an unused state. The
 * fills take format and rate from m_format and m_frequency, so both must be set for the sound
 * beforehand.
 */
#include "platform/audio/SoundVoice.h"

#include "platform/audio/SoundImpl.h"

#include <AL/al.h>

#include <atomic>

namespace {

using tBufferDataStatic = void (*)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei);

// The static-buffer extension hands in-memory PCM to OpenAL without a copy.
// OpenAL Soft may not offer it; then the data is copied.
tBufferDataStatic LookUpBufferDataStatic() {
    static std::atomic<bool> looked{false};
    static std::atomic<tBufferDataStatic> function{nullptr};
    if (!looked.load(std::memory_order_acquire)) {
        if (alIsExtensionPresent("AL_EXT_STATIC_BUFFER"))
            function.store(reinterpret_cast<tBufferDataStatic>(alGetProcAddress("alBufferDataStatic")));
        // Stored after the function pointer with release order, so a thread that sees true also
        // sees the pointer. Two threads may both do the lookup; they store the same result.
        looked.store(true, std::memory_order_release);
    }
    return function.load();
}

}  // namespace

void cSoundVoice::SetGain(float gain) {
    alSourcef(m_source, AL_GAIN, gain);
    alGetError();
}

void cSoundVoice::Pause(float gain) {
    alSourcef(m_source, AL_GAIN, 0.0f);
    alSourcePause(m_source);
    alSourcef(m_source, AL_GAIN, gain);
    alGetError();
}

void cSoundVoice::Play(float gain) {
    alSourcef(m_source, AL_GAIN, 0.0f);
    alSourcePlay(m_source);
    alSourcef(m_source, AL_GAIN, gain);
    alGetError();
}

void cSoundVoice::SetLooping(bool loop) {
    alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alGetError();
}

int64_t cSoundVoice::GetSampleOffset() const {
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    alGetError();
    return offset > 0 ? offset : 0;
}

void cSoundVoice::SetSampleOffset(int64_t frames) {
    alSourcei(m_source, AL_SAMPLE_OFFSET, static_cast<ALint>(frames));
    alGetError();
}

eVoiceState cSoundVoice::GetState() const {
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    alGetError();
    switch (state) {
    case AL_PLAYING:
        return eVoiceState::Playing;
    case AL_PAUSED:
        return eVoiceState::Paused;
    case AL_STOPPED:
        return eVoiceState::Stopped;
    default:
        return eVoiceState::Initial;
    }
}

int cSoundVoice::GetProcessedCount() const {
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    alGetError();
    return processed;
}

int cSoundVoice::GetQueuedCount() const {
    ALint queued = 0;
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    alGetError();
    return queued;
}

bool cSoundVoice::UnqueueBuffer(uint32_t& buffer) {
    ALuint name = 0;
    alSourceUnqueueBuffers(m_source, 1, &name);
    // Written even on refusal, so the caller must check the result before using the name.
    buffer = name;
    return alGetError() == AL_NO_ERROR;
}

bool cSoundVoice::FillBuffer(uint32_t buffer, const void* data, int bytes) {
    alBufferData(buffer, m_format, data, static_cast<ALsizei>(bytes), m_frequency);
    return cSoundImpl::CheckAlError();
}

// Where the extension is used, OpenAL reads straight from data: the memory must stay valid and
// unchanged while the buffer refers to it.
bool cSoundVoice::FillBufferInPlace(uint32_t buffer, const void* data, int bytes) {
    // An error left by an earlier call would otherwise count as this fill's failure.
    alGetError();
    if (tBufferDataStatic bufferStatic = LookUpBufferDataStatic())
        bufferStatic(buffer, m_format, data, static_cast<ALsizei>(bytes), m_frequency);
    else
        alBufferData(buffer, m_format, data, static_cast<ALsizei>(bytes), m_frequency);
    return cSoundImpl::CheckAlError();
}

bool cSoundVoice::QueueBuffer(uint32_t buffer) {
    ALuint name = buffer;
    alSourceQueueBuffers(m_source, 1, &name);
    return cSoundImpl::CheckAlError();
}

void cSoundVoice::Reset() {
    alSourceStop(m_source);
    alSourceRewind(m_source);
    // Detaching needs a source that is not playing, hence the stop first. It drops pending buffers
    // as well as processed ones.
    alSourcei(m_source, AL_BUFFER, 0);
    alGetError();
}
