/*
 * Makes sample data, encodes it as WAV or Ogg Vorbis in a memory stream, and opens such bytes
 * through the probe registry. Tests usually pass the bytes to ProbeBytes and drain the resulting
 * reader with ReadAll.
 */
#include "tests/engine/sound/SoundFixtures.h"

#include "engine/sound/SoundProbe.h"
#include "tests/support/StreamBytes.h"
#include "tools/tone_generator/SoundFileWriter.h"
#include "tools/tone_generator/ToneSynth.h"

// Frame 2 of channel 1 holds 2 * 7 + 1000 = 1014. Values wrap at 16 bits, and since 7 is odd a
// channel repeats only after 65536 frames.
std::vector<int16_t> MakeRamp(size_t frames, uint16_t channels) {
    std::vector<int16_t> samples;
    samples.reserve(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(i * 7 + c * 1000));
    return samples;
}

namespace {}  // namespace

std::vector<uint8_t> MakeWavBytes(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                                  uint16_t bits) {
    cMemoryStream out;
    WriteWav(out, samples, channels, rate, bits);
    return StreamBytes(out);
}

std::vector<uint8_t> MakeOggBytes(double seconds, uint16_t channels, uint32_t rate, double frequency) {
    sToneSettings tone;
    tone.seconds = seconds;
    tone.channels = channels;
    tone.rate = rate;
    tone.frequency = frequency;
    cMemoryStream out;
    WriteOggVorbis(out, SynthesizeTone(tone), channels, rate);
    return StreamBytes(out);
}

std::shared_ptr<cMemoryStream> MakeStream(const std::vector<uint8_t>& bytes) {
    auto stream = std::make_shared<cMemoryStream>();
    // An empty vector may have a null data(), so nothing is written and the stream stays empty.
    if (!bytes.empty())
        stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->Seek(0, eSeekOrigin::Start);
    return stream;
}

// Registers the probes itself, so callers need no set-up. The result is null when the bytes are
// refused.
std::unique_ptr<cSoundFormatReader> ProbeBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    GetSoundProbeRegistry()->AddProbe(ProbeOggSound);
    GetSoundProbeRegistry()->AddProbe(ProbeWavSound);
    return GetSoundProbeRegistry()->Probe(MakeStream(bytes), name);
}

// Goes on from the state's current position, so the caller resets it first. The limit is what ends
// a looping state, and it is checked before each read: with a chunk of 4 and a limit of 10, up to
// 12 bytes come back.
std::vector<uint8_t> ReadAll(cSoundFormatReader& reader, sSoundReadState& state, uint32_t chunk,
                             size_t limit) {
    std::vector<uint8_t> all;
    std::vector<uint8_t> buffer(chunk);
    while (all.size() < limit) {
        const uint32_t got = reader.Read(state, buffer.data(), chunk);
        if (got == 0)
            break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    }
    return all;
}
