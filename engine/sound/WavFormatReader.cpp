/*
 * Serves PCM bytes from a WAV inside a shared stream window. Open wraps the stream and parses the
 * header once; Read and SeekSamples then move only the caller's read state, whose position is
 * clamped to the data chunk. Read hands out whole frames and, for a looping state, wraps to the
 * first frame within the same call.
 */
#include "engine/sound/WavFormatReader.h"

#include "engine/sound/SharedSoundStream.h"

#include <algorithm>

cWavFormatReader::cWavFormatReader(std::shared_ptr<cSharedSoundStream> window, const sWavHeader& header)
    : m_window(std::move(window)), m_header(header) {
    m_dataStart = m_header.dataStart;
}

std::unique_ptr<cWavFormatReader> cWavFormatReader::Open(const std::shared_ptr<cStream>& stream,
                                                         const std::string& name) {
    if (!stream)
        return nullptr;
    // Header offsets count from this window's start, so the reader keeps the very window that was
    // parsed.
    auto window = std::make_shared<cSharedSoundStream>(stream);
    sWavHeader header;
    if (ParseWavHeader(*window, name, header) != WAV_PARSE_OK)
        return nullptr;
    return std::make_unique<cWavFormatReader>(std::move(window), header);
}

float cWavFormatReader::GetDuration() {
    // Stereo 16-bit at 44100 Hz gives 4 x 44100 = 176400 bytes a second, so 352800 bytes last 2 s.
    const uint64_t bytesPerSecond = uint64_t(m_header.format.blockAlign) * m_header.format.samplesPerSec;
    return bytesPerSecond ? float(double(m_header.dataSize) / double(bytesPerSecond)) : 0.0f;
}

void cWavFormatReader::SeekSource(uint32_t byteOffset) {
    m_window->SeekStream(m_window->GetOffset() + byteOffset);
}

uint32_t cWavFormatReader::Read(sSoundReadState& state, void* buffer, uint32_t size) {
    const uint32_t frame = m_header.format.blockAlign;
    if (frame == 0 || buffer == nullptr)
        return 0;
    const uint64_t start = m_header.dataStart;
    const uint64_t end = start + m_header.dataSize;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t wanted = size - size % frame;
    uint32_t total = 0;
    // The clamp also keeps end - position below from wrapping around.
    uint64_t position = std::clamp(state.readPosition, start, end);
    // Set by a restart and cleared by any progress: a restart that yields
    // nothing means there is nothing to loop, and the read ends.
    bool restarted = false;
    bool stalled = false;
    while (wanted > 0) {
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(wanted, end - position));
        const uint32_t got = count ? m_window->ReadAt(position, out + total, count) : 0;
        if (got == 0) {
            // Short of the data's end: the stream gave out under us.
            stalled = position != end;
            if (!state.loop || restarted)
                break;
            ResetState(state);
            // With 4-byte frames, 8 data bytes and one frame left, a looping 10-byte request is
            // cut to 8: the last frame, then the first.
            position = start;
            restarted = true;
            continue;
        }
        restarted = false;
        stalled = false;
        position += got;
        total += got;
        wanted -= got;
    }
    // Only whole frames leave the reader; a torn one is read again next time.
    const uint32_t torn = total % frame;
    total -= torn;
    position -= torn;
    state.readPosition = position;
    // A stall counts as the end too, or a caller waiting for it on a truncated stream would never
    // finish.
    state.endReached = !state.loop && (position == end || stalled);
    return total;
}

void cWavFormatReader::SeekSamples(sSoundReadState& state, uint64_t frame) {
    // Clamping the frame before multiplying keeps a huge request from overflowing.
    const uint64_t frames = m_header.format.blockAlign ? m_header.dataSize / m_header.format.blockAlign : 0;
    state.readPosition = m_header.dataStart + std::min(frame, frames) * m_header.format.blockAlign;
}
