/*
 * Opens an OpenAL device and context, makes a fixed set of voices and lends them out. The
 * constructor opens the device before it touches the listener or the pool, since sources can only
 * be made while a context is current. m_allVoices owns the voices until destruction; m_freeVoices
 * lists those not lent and is guarded by m_poolLock. On the thread, Step runs the task and then
 * waits on m_wake, which OnStop sets to end the wait early.
 */
#include "platform/audio/SoundImpl.h"

#include "core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace {

bool CheckAlcError(ALCdevice* device) {
    ALCenum code = alcGetError(device);
    if (code == ALC_NO_ERROR)
        return true;
    const ALCchar* text = alcGetString(device, code);
    LOG_ERROR("OpenALC error: %s", text ? text : "");
    return false;
}

}  // namespace

struct cSoundImpl::sDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    void (*renderSamples)(ALCdevice*, void*, int) = nullptr;
};

cSoundImpl::cSoundImpl(const sSoundDeviceOptions& options) : m_al(std::make_unique<sDevice>()) {
    if (!OpenDevice(options)) {
        // The one line a run without sound leaves; nothing below touches
        // OpenAL, so no further errors follow it.
        LOG_ERROR("cSoundImpl: Error!! Unable Initialize sound device!");
        return;
    }
    m_deviceOk = true;
    SetUpListener();
    FillVoicePool();
}

cSoundImpl::~cSoundImpl() {
    // The thread runs the manager's tick, which must not outlive us.
    Stop();
    // Goes through m_allVoices, so voices still lent out are destroyed too, and does so while
    // their context still exists.
    for (cSoundVoice* voice : m_allVoices)
        DestroyVoice(voice);
    m_allVoices.clear();
    m_freeVoices.clear();
    if (m_al->context) {
        // A context should not be current when it is destroyed; if another has been made current
        // since, that one is left alone.
        if (alcGetCurrentContext() == m_al->context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_al->context);
    }
    // Closing comes last because alcCloseDevice fails while the device still has contexts or
    // buffers.
    if (m_al->device)
        alcCloseDevice(m_al->device);
}

bool cSoundImpl::OpenDevice(const sSoundDeviceOptions& options) {
    std::vector<ALCint> attributes;
    if (options.device == sSoundDeviceOptions::DEVICE_LOOPBACK) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return false;
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_al->renderSamples = reinterpret_cast<void (*)(ALCdevice*, void*, int)>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !m_al->renderSamples)
            return false;
        m_al->device = openLoopback(nullptr);
        m_loopback = true;
        m_outputRate = options.loopbackRate > 0 ? options.loopbackRate : 44100;
        // A loopback device has no format of its own: the context names it.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      options.loopbackFloat ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                      ALC_FREQUENCY,
                      m_outputRate,
                      0};
    } else if (options.device == sSoundDeviceOptions::DEVICE_NAMED) {
        m_al->device = alcOpenDevice(options.deviceName.c_str());
    } else {
        m_al->device = alcOpenDevice(nullptr);
    }
    if (!m_al->device)
        return false;

    // Only the loopback branch fills the list, ended by the 0 OpenAL expects; for other devices
    // null leaves the format to the implementation.
    m_al->context = alcCreateContext(m_al->device, attributes.empty() ? nullptr : attributes.data());
    if (!m_al->context || !CheckAlcError(m_al->device) || !alcMakeContextCurrent(m_al->context)) {
        if (m_al->context)
            alcDestroyContext(m_al->context);
        m_al->context = nullptr;
        alcCloseDevice(m_al->device);
        m_al->device = nullptr;
        return false;
    }
    if (!m_loopback)
        alcGetIntegerv(m_al->device, ALC_FREQUENCY, 1, &m_outputRate);
    return true;
}

void cSoundImpl::SetUpListener() {
    // Sounds are plain playback: the listener at the origin looking down -z,
    // every source placed on it.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerf(AL_GAIN, 1.0f);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
    alGetError();
}

cSoundVoice* cSoundImpl::CreateVoice() {
    auto* voice = new cSoundVoice();
    // Clears any older error, so that the two checks below see only what their own calls raised.
    alGetError();
    alGenSources(1, &voice->m_source);
    if (alGetError() == AL_NO_ERROR) {
        alGenBuffers(cSoundVoice::kBufferCount, voice->buffers);
        if (alGetError() == AL_NO_ERROR)
            return voice;
        alDeleteSources(1, &voice->m_source);
    }
    alGetError();
    delete voice;
    return nullptr;
}

void cSoundImpl::FillVoicePool() {
    // Voices are made once: play never creates OpenAL objects.
    while (static_cast<int>(m_allVoices.size()) < kMaxVoices) {
        cSoundVoice* voice = CreateVoice();
        // Running out early is no failure: if the implementation grants 64 sources, the 65th
        // attempt gives null and the pool holds 64.
        if (!voice)
            break;
        m_allVoices.push_back(voice);
    }
    std::lock_guard<std::mutex> lock(m_poolLock);
    m_freeVoices = m_allVoices;
}

void cSoundImpl::DestroyVoice(cSoundVoice* voice) {
    // Stopping and detaching come first, because OpenAL refuses to delete a buffer that is still
    // attached to a source.
    alSourceStop(voice->m_source);
    alSourcei(voice->m_source, AL_BUFFER, 0);
    alDeleteSources(1, &voice->m_source);
    alDeleteBuffers(cSoundVoice::kBufferCount, voice->buffers);
    alGetError();
    delete voice;
}

cSoundVoice* cSoundImpl::AcquireVoice(const sVoiceFormat& format) {
    cSoundVoice* voice = nullptr;
    {
        // The lock covers only the pop; from then on the voice belongs to this caller alone and is
        // set up without it.
        std::lock_guard<std::mutex> lock(m_poolLock);
        if (!m_deviceOk || m_freeVoices.empty())
            return nullptr;
        voice = m_freeVoices.back();
        m_freeVoices.pop_back();
    }
    // Expects one or two channels at 8 or 16 bits: any other channel count is treated as mono, any
    // other depth as 8-bit.
    if (format.channels == 2)
        voice->m_format = format.bitsPerSample == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8;
    else
        voice->m_format = format.bitsPerSample == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8;
    voice->m_frequency = format.samplesPerSecond;
    alSourcef(voice->m_source, AL_PITCH, 1.0f);
    alSource3f(voice->m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(voice->m_source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcei(voice->m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(voice->m_source, AL_LOOPING, AL_FALSE);
    alGetError();
    for (int i = 0; i < cSoundVoice::kBufferCount; ++i) {
        voice->bufferFrames[i] = 0;
        // Sized here, once per play, so the tick's refills never allocate.
        if (format.streams)
            voice->streamData[i].resize(format.avgBytesPerSecond > 0 ? format.avgBytesPerSecond : 0);
        else
            voice->streamData[i].clear();
    }
    return voice;
}

// Nothing here stops the source or unqueues its buffers, so the caller does that first. A voice
// must come back only once per loan, as a second push would lend it to two users.
void cSoundImpl::ReleaseVoice(cSoundVoice* voice) {
    if (!voice)
        return;
    std::lock_guard<std::mutex> lock(m_poolLock);
    m_freeVoices.push_back(voice);
}

size_t cSoundImpl::GetFreeVoiceCount() {
    std::lock_guard<std::mutex> lock(m_poolLock);
    return m_freeVoices.size();
}

bool cSoundImpl::RenderSamples(void* out, int frames) {
    if (!m_loopback || !m_al->device || !m_al->renderSamples || frames <= 0)
        return false;
    m_al->renderSamples(m_al->device, out, frames);
    return true;
}

void cSoundImpl::OnStop() {
    // Cut the 200 ms sleep short so that stopping never waits for it.
    m_wake.Set();
}

bool cSoundImpl::Step() {
    if (m_task)
        m_task();
    // The wait follows the task, so a task of 15 ms makes the next one start after about 215 ms.
    m_wake.Wait(kTickMilliseconds);
    return true;
}

bool cSoundImpl::CheckAlError() {
    ALenum code = alGetError();
    if (code == AL_NO_ERROR)
        return true;
    const ALchar* text = alGetString(code);
    LOG_ERROR("OpenAL error 0x%x (%d): %s", static_cast<unsigned>(code), static_cast<int>(code),
              text ? text : "");
    return false;
}
