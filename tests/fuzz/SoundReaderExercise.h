#pragma once
// What the sound fuzz targets do with a reader that accepted its input:
// formats, plain and looping reads, and seeks inside and past the end.

#include "engine/sound/SoundFormatReader.h"

#include <cstdint>
#include <vector>

inline void Exercise(cSoundFormatReader& reader) {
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
