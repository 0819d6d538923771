/*
 * Wraps SDL's audio converter for one pair of formats at a time. Build fills the conversion
 * record, GetLengthMultiple tells the caller how large the buffer must be, and Convert runs the
 * record in place. Until a Build succeeds the multiple is 1 and Convert answers -1.
 */
#include "platform/audio/AudioConvert.h"

#include "core/Log.h"

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_error.h>

struct cAudioConverter::sState {
    SDL_AudioCVT cvt{};
};

cAudioConverter::cAudioConverter() : m_state(std::make_unique<sState>()) {}

cAudioConverter::~cAudioConverter() = default;

bool cAudioConverter::Build(int sourceChannels, int sourceRate, int targetChannels, int targetRate) {
    m_built = false;
    m_state->cvt = SDL_AudioCVT{};
    if (sourceChannels <= 0 || sourceChannels > 8 || sourceRate <= 0 || targetChannels <= 0 ||
        targetRate <= 0) {
        LOG_ERROR("audio conversion: unsupported source of %d channels at %d Hz", sourceChannels, sourceRate);
        return false;
    }
    int result = SDL_BuildAudioCVT(&m_state->cvt, AUDIO_S16LSB, static_cast<Uint8>(sourceChannels),
                                   sourceRate, AUDIO_S16LSB, static_cast<Uint8>(targetChannels), targetRate);
    if (result < 0) {
        LOG_ERROR("audio conversion: %d channels at %d Hz: %s", sourceChannels, sourceRate, SDL_GetError());
        return false;
    }
    m_built = true;
    return true;
}

int cAudioConverter::GetLengthMultiple() const {
    if (!m_built || !m_state->cvt.needed)
        return 1;
    // With a multiple of 4, 1000 input bytes need a 4000-byte buffer, because SDL expands the data
    // where it lies.
    return m_state->cvt.len_mult > 0 ? m_state->cvt.len_mult : 1;
}

int cAudioConverter::Convert(uint8_t* buffer, int length) {
    if (!m_built)
        return -1;
    if (!m_state->cvt.needed || length <= 0)
        return length;
    SDL_AudioCVT& cvt = m_state->cvt;
    // The buffer is lent for this call only; both ways out clear the pointer again.
    cvt.buf = buffer;
    cvt.len = length;
    if (SDL_ConvertAudio(&cvt) < 0) {
        LOG_ERROR("audio conversion failed: %s", SDL_GetError());
        cvt.buf = nullptr;
        return -1;
    }
    cvt.buf = nullptr;
    return cvt.len_cvt;
}
