#pragma once
// Sample-format conversion of 16-bit signed little-endian PCM between channel
// counts and rates (SDL's converter behind our own type, so that the engine
// never sees SDL). Used by the movie audio track to bring any source to the
// stereo 44100 Hz the movie sound reader announces.
//
// One converter belongs to one decoder; it keeps no state between calls, so
// the thread that owns the decoder is the only caller.

#include <cstdint>
#include <memory>

class cAudioConverter {
public:
    cAudioConverter();
    ~cAudioConverter();
    cAudioConverter(const cAudioConverter&) = delete;
    cAudioConverter& operator=(const cAudioConverter&) = delete;

    // Prepares the conversion of 16-bit little-endian samples; false (logged)
    // when the formats cannot be converted. Same formats: nothing to do.
    bool Build(int sourceChannels, int sourceRate, int targetChannels, int targetRate);
    // How many times larger than its input the buffer of Convert must be.
    int GetLengthMultiple() const;
    // Converts `length` bytes at the start of buffer in place; the buffer
    // holds at least length * GetLengthMultiple() bytes. Returns the length of
    // the converted data, which is smaller than the input for shrinking
    // conversions; -1 (logged) on failure.
    int Convert(uint8_t* buffer, int length);

private:
    struct sState;
    std::unique_ptr<sState> m_state;
    bool m_built = false;
};
