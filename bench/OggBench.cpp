// Ogg Vorbis decoding through the sound reader (a read state's own decoder
// over the shared stream window, in one-second reads as the sound thread
// refills) against plain vorbisfile `ov_read` over the same bytes in memory.
// Both are timed in each iteration; target: the reader takes no more than
// 1.1x the plain decode's time ("ratio").

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/PairedTiming.h"
#include "core/MemoryStream.h"
#include "engine/sound/OggFormatReader.h"
#include "tools/tone_generator/SoundFileWriter.h"
#include "tools/tone_generator/ToneSynth.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint16_t kChannels = 2;
constexpr uint32_t kOneSecond = kRate * kChannels * 2;

// Ten seconds of a stereo jingle: enough decode work that opening the
// stream is a small part of each run.
const std::vector<uint8_t>& OggBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<sToneNote> notes;
        ParseJingle("C4:1,E4:1,G4:1,C5:1,A3:1,F4:1,D4:1,G4:1,E4:1,C4:1", notes);
        sToneSettings tone;
        tone.shape = WAVE_SQUARE;
        tone.rate = kRate;
        tone.channels = kChannels;
        tone.volume = 0.3;
        cMemoryStream out;
        WriteOggVorbis(out, SynthesizeJingle(notes, tone), kChannels, kRate);
        return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
    }();
    return bytes;
}

struct sMemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

size_t MemoryRead(void* buffer, size_t size, size_t count, void* source) {
    auto* file = static_cast<sMemoryFile*>(source);
    if (size == 0)
        return 0;
    const size_t items = std::min(count, (file->bytes->size() - file->position) / size);
    std::memcpy(buffer, file->bytes->data() + file->position, items * size);
    file->position += items * size;
    return items;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<sMemoryFile*>(source);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? int64_t(file->position)
                                              : int64_t(file->bytes->size());
    file->position = size_t(std::clamp<int64_t>(base + offset, 0, int64_t(file->bytes->size())));
    return 0;
}

long MemoryTell(void* source) {
    return long(static_cast<sMemoryFile*>(source)->position);
}

// The plain decode: a whole pass over the stream with ov_read in one-second
// fills, as the reader refills. Bytes decoded.
int64_t DecodeWithVorbisfile(const std::vector<uint8_t>& bytes, std::vector<char>& buffer) {
    const ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    sMemoryFile file{&bytes};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0)
        return -1;
    int64_t decoded = 0;
    for (;;) {
        size_t filled = 0;
        while (filled < buffer.size()) {
            int link = 0;
            const long got =
                ov_read(&vf, buffer.data() + filled, int(buffer.size() - filled), 0, 2, 1, &link);
            if (got <= 0)
                break;
            filled += size_t(got);
        }
        decoded += int64_t(filled);
        benchmark::DoNotOptimize(buffer.data());
        if (filled < buffer.size())
            break;
    }
    ov_clear(&vf);
    return decoded;
}

// The reader against the plain decode, both in each iteration
// (bench/PairedTiming.h).
void BM_Ogg(benchmark::State& state) {
    const auto& bytes = OggBytes();
    auto stream = std::make_shared<cMemoryStream>();
    stream->Write(bytes.data(), uint32_t(bytes.size()));
    stream->Seek(0, eSeekOrigin::Start);
    auto reader = cOggFormatReader::Open(stream, "bench.ogg");
    if (!reader) {
        state.SkipWithError("reader refused the stream");
        return;
    }
    std::vector<uint8_t> ours(kOneSecond);
    std::vector<char> reference(kOneSecond);
    cPairedTiming timing;
    int64_t decoded = 0;
    for (auto _ : state) {
        int64_t oursBytes = 0, referenceBytes = 0;
        timing.Run(
            [&] {
                // A fresh read state opens its own decoder, as a new channel does.
                sSoundReadState read;
                reader->ResetState(read);
                while (const uint32_t got = reader->Read(read, ours.data(), kOneSecond)) {
                    oursBytes += got;
                    benchmark::DoNotOptimize(ours.data());
                }
            },
            [&] { referenceBytes = DecodeWithVorbisfile(bytes, reference); });
        if (oursBytes != referenceBytes) {
            state.SkipWithError("the reader and vorbisfile decoded different lengths");
            return;
        }
        decoded += oursBytes;
    }
    state.SetBytesProcessed(decoded);
    timing.Report(state, "reader", "vorbisfile");
}
BENCHMARK(BM_Ogg)->Unit(benchmark::kMillisecond);

}  // namespace
