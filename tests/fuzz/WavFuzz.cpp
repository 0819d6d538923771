// Reads the input as a WAV file and as an Ogg Vorbis stream through the sound
// readers, plainly, looping and after seeks: damaged sounds must be refused
// or played without harm, never crash, spin or allocate gigabytes.

#include "core/MemoryStream.h"
#include "engine/sound/OggFormatReader.h"
#include "engine/sound/WavFormatReader.h"
#include "tests/fuzz/SoundReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = std::make_shared<cMemoryStream>();
    if (size > 0)
        stream->Write(data, static_cast<uint32_t>(size));
    stream->Seek(0, eSeekOrigin::Start);
    if (auto wav = cWavFormatReader::Open(stream, "fuzz.wav"))
        Exercise(*wav);
    stream->Seek(0, eSeekOrigin::Start);
    if (auto ogg = cOggFormatReader::Open(stream, "fuzz.ogg"))
        Exercise(*ogg);
    return 0;
}
