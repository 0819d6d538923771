#pragma once
// Streams PCM frames of a RIFF/WAVE file (format: WavHeader.h). The read
// state's position is a byte offset in the window; each read names its own
// offset in the shared window, so channels of one sound never disturb each
// other.

#include "engine/sound/SoundFormatReader.h"
#include "engine/sound/WavHeader.h"

#include <memory>
#include <string>

class cSharedSoundStream;
class cStream;

class cWavFormatReader : public cSoundFormatReader {
public:
    cWavFormatReader(std::shared_ptr<cSharedSoundStream> window, const sWavHeader& header);
    ~cWavFormatReader() override = default;

    // A reader for the WAV data from the stream's position to its end; null
    // when it is not WAV (silently) or a WAV we refuse (one logged error).
    static std::unique_ptr<cWavFormatReader> Open(const std::shared_ptr<cStream>& stream,
                                                  const std::string& name);

    // Data size / (block align x rate); 0 for an empty sound.
    float GetDuration() override;
    uint32_t GetDataSize() override { return m_header.dataSize; }
    const sSoundFormat& GetFormat() const override { return m_header.format; }
    void SeekSource(uint32_t byteOffset) override;
    uint32_t Read(sSoundReadState& state, void* buffer, uint32_t size) override;
    // Byte position of the frame (clamped to the end); end reached is kept.
    void SeekSamples(sSoundReadState& state, uint64_t frame) override;

private:
    std::shared_ptr<cSharedSoundStream> m_window;
    sWavHeader m_header;
};
