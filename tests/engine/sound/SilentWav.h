#pragma once
// A short silent PCM WAV (mono, 16 bits, 44.1 kHz, four samples) for tests
// that play a sound resource: it ends as soon as a few samples are rendered.

#include "core/MemoryStream.h"

#include <cstdint>
#include <memory>

inline std::shared_ptr<cMemoryStream> SilentWav() {
    const uint8_t kWav[] = {'R', 'I', 'F',  'F',  44, 0, 0, 0, 'W', 'A', 'V', 'E',  'f',
                            'm', 't', ' ',  16,   0,  0, 0, 1, 0,   1,   0,   0x44, 0xac,
                            0,   0,   0x88, 0x58, 1,  0, 2, 0, 16,  0,   'd', 'a',  't',
                            'a', 8,   0,    0,    0,  0, 0, 0, 0,   0,   0,   0,    0};
    auto stream = std::make_shared<cMemoryStream>();
    stream->Write(kWav, sizeof(kWav));
    stream->Seek(0, eSeekOrigin::Start);
    return stream;
}
