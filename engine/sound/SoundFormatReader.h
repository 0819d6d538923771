#pragma once
// The one interface through which PCM data reaches a sound channel: a reader
// describes its format and reads bytes for a channel from the position kept in
// that channel's read state. WAV, Ogg Vorbis and movie audio all implement it.
//
// Every channel of a sound shares the sound's reader and keeps its own
// sSoundReadState, so the positions of two channels never mix: a reader keeps
// no per-channel position of its own. A reader serialises whatever it shares
// between states (its stream) itself; the caller only has to keep the reads of
// one state from overlapping (the channel's lock does).

#include <cstdint>
#include <memory>
#include <vector>

// The highest rate a sound file may declare: enough for any rate a sound card
// plays; more only inflates the one-second stream buffers the back end sizes
// from the format.
inline constexpr uint32_t kMaxSampleRate = 384000;

// The PCM format record (the layout of a WAVEFORMATEX block). A frame is
// blockAlign bytes; samplesPerSec counts frames.
struct sSoundFormat {
    uint16_t formatTag = 0;  // 1 = PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
    std::vector<uint8_t> extra;
};

// A per-state decoding object a reader may keep in a read state (the Ogg
// reader keeps its decoder here, the movie reader its track cursor). It is
// tied to the reader that made it; a reader given a state holding another
// reader's cursor replaces it.
class cSoundReadCursor {
public:
    virtual ~cSoundReadCursor() = default;
};

// One channel's view of a sound: what it has read so far.
struct sSoundReadState {
    // Set by a read that reached the end of the data without looping.
    bool endReached = false;
    // Set by the channel: a read that reaches the end restarts from the
    // beginning inside the same read.
    bool loop = false;
    // Unit belongs to the reader: WAV a byte offset in its stream window, Ogg
    // a PCM frame, movie audio its own.
    uint64_t readPosition = 0;
    // Cleared by ResetState; the movie reader counts delivered bytes in it.
    uint32_t counter = 0;
    std::shared_ptr<cSoundReadCursor> cursor;
};

class cSoundFormatReader {
public:
    cSoundFormatReader() = default;
    cSoundFormatReader(const cSoundFormatReader&) = delete;
    cSoundFormatReader& operator=(const cSoundFormatReader&) = delete;

    // False for every reader of the engine.
    virtual bool GetStatusFlag() const { return m_statusFlag; }
    // Length in seconds; 0 when the format has no rate.
    virtual float GetDuration() = 0;
    // Size in bytes of the whole decoded PCM data.
    virtual uint32_t GetDataSize() = 0;
    virtual const sSoundFormat& GetFormat() const = 0;
    // Also releases the stream the reader was given.
    virtual ~cSoundFormatReader() = default;
    // End reached cleared, position back to the data start, counter cleared;
    // loop flag and cursor kept.
    virtual void ResetState(sSoundReadState& state);
    // Moves the reader's own stream to an absolute byte offset.
    virtual void SeekSource(uint32_t byteOffset) = 0;
    // Reads up to size bytes of PCM at the state's position into buffer and
    // advances the state. Returns the bytes read: 0 at the end of data that
    // does not loop. A looping state restarts at the data start inside the
    // same read; a sound that yields nothing after a restart (empty or
    // broken) ends the read instead of spinning. The count is always a whole
    // number of frames when size is.
    virtual uint32_t Read(sSoundReadState& state, void* buffer, uint32_t size) = 0;
    // Puts the state at the given PCM frame (0 = first) and clears end reached
    // where the reader says so.
    virtual void SeekSamples(sSoundReadState& state, uint64_t frame);

    // Position of the first PCM byte or frame (ResetState puts it in the state).
    uint64_t GetDataStart() const { return m_dataStart; }
    // The whole PCM data when the reader holds it in memory; empty for readers
    // that stream (every reader of the engine streams).
    const std::vector<uint8_t>& GetInMemoryData() const { return m_inMemoryData; }
    bool IsStreaming() const { return m_inMemoryData.empty(); }

protected:
    uint64_t m_dataStart = 0;
    std::vector<uint8_t> m_inMemoryData;
    bool m_statusFlag = false;
};
