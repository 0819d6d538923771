// Reads the input as a WAV file and as an Ogg Vorbis stream through the sound
// readers, plainly, looping and after seeks: damaged sounds must be refused
// or played without harm, never crash, spin or allocate gigabytes.

#include "engine/core/MemoryStream.h"
#include "engine/sound/OggFormatReader.h"
#include "engine/sound/WavFormatReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

void Exercise(cSoundFormatReader& reader) {
    const sSoundFormat& format = reader.GetFormat();
    (void)reader.GetDuration();
    (void)reader.GetDataSize();
    // A quarter second per read keeps each input quick while still wrapping
    // short looping sounds several times.
    const uint32_t chunk = format.avgBytesPerSec / 4 + 7;
    std::vector<uint8_t> buffer(chunk);
    for (bool loop : {false, true}) {
        sSoundReadState state;
        state.loop = loop;
        reader.ResetState(state);
        // Reads end on their own for non-looping states; the count bounds the
        // looping ones, which refill forever by design.
        for (int reads = 0; reads < 8; ++reads)
            if (reader.Read(state, buffer.data(), chunk) == 0)
                break;
        reader.SeekSamples(state, format.samplesPerSec / 3);
        reader.Read(state, buffer.data(), chunk);
        reader.SeekSamples(state, ~0ull);
        reader.Read(state, buffer.data(), chunk);
    }
}

}  // namespace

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
