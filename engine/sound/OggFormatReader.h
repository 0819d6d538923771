#pragma once
// Decodes Ogg Vorbis to 16-bit little-endian signed PCM. The read state's
// position is a PCM frame. Each read state keeps its own decoder (a cursor
// holding an OggVorbis_File over its own cursor on the shared stream), so
// channels of one sound decode in parallel without seeking each other's
// decoder on every read; a state whose position moved (SeekSamples,
// ResetState) makes its decoder seek once.

#include "engine/sound/SoundFormatReader.h"

#include <cstdint>
#include <memory>
#include <string>

class cSharedSoundStream;
class cStream;
class cOggReadCursor;

class cOggFormatReader : public cSoundFormatReader {
public:
    ~cOggFormatReader() override = default;

    // A reader for the Ogg data from the stream's position to its end; null
    // when it is not Ogg (silently) or an Ogg stream we cannot play (one
    // logged error: unreadable, more than two channels, no rate, links of
    // different formats).
    static std::unique_ptr<cOggFormatReader> Open(const std::shared_ptr<cStream>& stream,
                                                  const std::string& name);

    float GetDuration() override { return m_duration; }
    // Total frames x block align, at most 4 GiB - 1.
    uint32_t GetDataSize() override;
    const sSoundFormat& GetFormat() const override { return m_format; }
    void SeekSource(uint32_t byteOffset) override;
    uint32_t Read(sSoundReadState& state, void* buffer, uint32_t size) override;

    uint64_t GetTotalFrames() const { return m_totalFrames; }

private:
    cOggFormatReader(std::shared_ptr<cSharedSoundStream> window, std::string name);
    // The state's decoder, made on first use (null when it cannot be opened).
    cOggReadCursor* GetCursor(sSoundReadState& state);

    std::shared_ptr<cSharedSoundStream> m_window;
    std::string m_name;
    sSoundFormat m_format;
    float m_duration = 0.0f;
    uint64_t m_totalFrames = 0;
    // Tells this reader's cursors from those of a reader that used the same
    // state before.
    uint64_t m_id = 0;
};
