#include "engine/sound/WavHeader.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Log.h"
#include "engine/sound/SharedSoundStream.h"

#include <cstring>

namespace {

// Enough for any rate a sound card plays; more only inflates the one-second
// stream buffers the back end sizes from the format.
constexpr uint32_t kMaxSampleRate = 384000;
// Real files hold a handful of chunks; a walk longer than this is an attack
// on the time it takes to refuse the file.
constexpr int kMaxChunks = 4096;

eWavParseResult Refuse(const std::string& name, const char* what, uint64_t offset) {
    LOG_ERROR("%s: bad WAV %s at 0x%llx", name.c_str(), what, static_cast<unsigned long long>(offset));
    return WAV_PARSE_BAD;
}

bool ReadFormat(cSharedSoundStream& window, uint64_t offset, const std::string& name, cSoundFormat& format,
                const char*& what) {
    uint8_t bytes[16];
    const uint32_t got = window.ReadAt(offset, bytes, sizeof(bytes));
    cBinaryReader in(bytes, got, name);
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, average = 0;
    if (!in.ReadU16(tag) || !in.ReadU16(channels) || !in.ReadU32(rate) || !in.ReadU32(average) ||
        !in.ReadU16(blockAlign) || !in.ReadU16(bits))
        return what = "fmt chunk", false;
    if (tag != 1)
        return what = "format tag (PCM only)", false;
    if (channels != 1 && channels != 2)
        return what = "channel count", false;
    if (rate == 0 || rate > kMaxSampleRate)
        return what = "sample rate", false;
    if (bits != 8 && bits != 16)
        return what = "bits per sample", false;
    if (blockAlign != channels * bits / 8)
        return what = "block align", false;
    format.formatTag = tag;
    format.channels = channels;
    format.samplesPerSec = rate;
    // The stored figure is advisory and the back end sizes buffers from it,
    // so it is derived from the checked fields instead.
    format.avgBytesPerSec = blockAlign * rate;
    (void)average;
    format.blockAlign = blockAlign;
    format.bitsPerSample = bits;
    format.extraSize = 0;
    format.extra.clear();
    return true;
}

}  // namespace

eWavParseResult ParseWavHeader(cSharedSoundStream& window, const std::string& name, cWavHeader& header) {
    const uint64_t size = window.GetSize();
    uint8_t riff[12];
    const uint32_t got = window.ReadAt(0, riff, sizeof(riff));
    if (got < 4 || std::memcmp(riff, "RIFF", 4) != 0)
        return WAV_PARSE_NOT_WAV;
    if (got < sizeof(riff) || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Refuse(name, "RIFF header", 0);

    bool haveFormat = false, haveData = false;
    uint64_t position = sizeof(riff);
    for (int chunks = 0; position + 8 <= size && !(haveFormat && haveData); ++chunks) {
        if (chunks == kMaxChunks)
            return Refuse(name, "chunk list", position);
        uint8_t head[8];
        cBinaryReader in(head, window.ReadAt(position, head, sizeof(head)), name);
        char id[4] = {};
        uint32_t chunkSize = 0;
        if (!in.ReadBytes(id, 4) || !in.ReadU32(chunkSize))
            return Refuse(name, "chunk header", position);
        const uint64_t payload = position + 8;
        const bool fits = chunkSize <= size - payload;
        if (std::memcmp(id, "fmt ", 4) == 0 && !haveFormat) {
            if (chunkSize != 16 || !fits)
                return Refuse(name, "fmt chunk size", position);
            const char* what = nullptr;
            if (!ReadFormat(window, payload, name, header.format, what))
                return Refuse(name, what, payload);
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0 && !haveData) {
            if (!fits)
                return Refuse(name, "data chunk size", position);
            header.dataStart = payload;
            header.dataSize = chunkSize;
            haveData = true;
        } else if (!fits) {
            // A trailing chunk cut short (tags appended by some tools): the
            // chunks we need are all before it or nowhere.
            break;
        }
        position = payload + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat)
        return Refuse(name, "fmt chunk (missing)", position);
    if (!haveData) {
        header.dataStart = size;
        header.dataSize = 0;
    }
    // A torn last frame would shift every later one when looping.
    header.dataSize -= header.dataSize % header.format.blockAlign;
    return WAV_PARSE_OK;
}
