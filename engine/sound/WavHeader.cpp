#include "engine/sound/WavHeader.h"

#include "core/BinaryReader.h"
#include "core/Log.h"
#include "engine/sound/SharedSoundStream.h"

#include <algorithm>
#include <cstring>

namespace {

// Real files hold a handful of chunks; a walk longer than this is an attack
// on the time it takes to refuse the file.
constexpr int kMaxChunks = 4096;

eWavParseResult Refuse(const std::string& name, const char* what, uint64_t offset) {
    LOG_ERROR("%s: bad WAV %s at 0x%llx", name.c_str(), what, static_cast<unsigned long long>(offset));
    return WAV_PARSE_BAD;
}

// Format tags: plain PCM, and the extensible record whose sub-format GUID
// says what the samples are.
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The PCM sub-format GUID {00000001-0000-0010-8000-00AA00389B71} as stored.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The base record, then the extra-size field and the 22 extensible bytes;
// anything a writer puts after them is not ours to read.
constexpr uint32_t kBaseFormatSize = 16;
constexpr uint32_t kExtensibleFormatSize = 40;

// The fmt chunk of chunkSize (at least 16) bytes at offset. Writers differ
// in what they put after the 16-byte base record (an extra-size field of 0,
// or the extensible record): PCM is accepted in each of those forms.
bool ReadFormat(cSharedSoundStream& window, uint64_t offset, uint32_t chunkSize, const std::string& name,
                sSoundFormat& format, const char*& what) {
    uint8_t bytes[kExtensibleFormatSize];
    const uint32_t got = window.ReadAt(offset, bytes, std::min<uint32_t>(chunkSize, sizeof(bytes)));
    cBinaryReader in(bytes, got, name);
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, average = 0;
    if (!in.ReadU16(tag) || !in.ReadU16(channels) || !in.ReadU32(rate) || !in.ReadU32(average) ||
        !in.ReadU16(blockAlign) || !in.ReadU16(bits))
        return what = "fmt chunk", false;
    if (tag == kTagExtensible) {
        uint16_t extraSize = 0, validBits = 0;
        uint32_t channelMask = 0;
        uint8_t subFormat[16];
        if (!in.ReadU16(extraSize) || extraSize < kExtensibleFormatSize - kBaseFormatSize - 2 ||
            !in.ReadU16(validBits) || !in.ReadU32(channelMask) || !in.ReadBytes(subFormat, sizeof(subFormat)))
            return what = "extensible fmt chunk", false;
        if (std::memcmp(subFormat, kPcmSubFormat, sizeof(subFormat)) != 0)
            return what = "sub-format (PCM only)", false;
        // The samples fill their containers; the valid-bit count and the
        // speaker mask change nothing for one or two channels.
        (void)validBits;
        (void)channelMask;
        tag = kTagPcm;
    } else if (tag != kTagPcm) {
        return what = "format tag (PCM only)", false;
    }
    if (channels != 1 && channels != 2)
        return what = "channel count", false;
    if (rate == 0 || rate > kMaxSampleRate)
        return what = "sample rate", false;
    if (bits != 8 && bits != 16)
        return what = "bits per sample", false;
    if (blockAlign != channels * bits / 8)
        return what = "block align", false;
    // Extensible PCM is played as what it is: PCM.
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

eWavParseResult ParseWavHeader(cSharedSoundStream& window, const std::string& name, sWavHeader& header) {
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
            if (chunkSize < kBaseFormatSize || !fits)
                return Refuse(name, "fmt chunk size", position);
            const char* what = nullptr;
            if (!ReadFormat(window, payload, chunkSize, name, header.format, what))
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
