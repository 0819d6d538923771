#pragma once
// RIFF/WAVE header parsing. The file is a list of chunks after the 12-byte
// "RIFF" <size> "WAVE" header; each chunk is a 4-byte id, a 32-bit size and
// the payload, padded to an even length. We play PCM only: the "fmt " chunk
// starts with the 16-byte format record (tag 1, 1 or 2 channels, 8 or 16
// bits, block align = channels x bits / 8), which writers may follow with an
// extra-size field (18 bytes in all) or extend to the 40-byte extensible
// record (tag 0xFFFE), accepted when its sub-format GUID is PCM; "data"
// holds the frames.

#include "engine/sound/SoundFormatReader.h"

#include <cstdint>
#include <string>

class cSharedSoundStream;

struct sWavHeader {
    sSoundFormat format;
    // Offset of the "data" payload in the window and its size in whole
    // frames; a file without a "data" chunk is an empty sound.
    uint64_t dataStart = 0;
    uint32_t dataSize = 0;
};

enum eWavParseResult {
    WAV_PARSE_OK,
    // Not a RIFF file at all: some other format's business; nothing logged.
    WAV_PARSE_NOT_WAV,
    // A RIFF file we refuse; one error naming the file was logged.
    WAV_PARSE_BAD,
};

eWavParseResult ParseWavHeader(cSharedSoundStream& window, const std::string& name, sWavHeader& header);
