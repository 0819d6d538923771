// Plays the input as a WebM movie: the container parse, a few video frames
// into a memory picture (normal, far behind the clock, looping) and some
// audio; and splits the input as Xiph-laced Vorbis headers. Damaged movies
// must be refused or played without harm, never crash, spin or allocate
// gigabytes.

#include "core/MemoryStream.h"
#include "engine/video/FrameTarget.h"
#include "engine/video/WebmStream.h"
#include "engine/video/XiphLacing.h"
#include "platform/gpu/TextureFormats.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<sLacedPacket> packets;
    ParseXiphLacing(data, size, 0, packets);
    ParseXiphLacing(data, size, 3, packets);

    cMemoryStream bytes;
    if (size > 0)
        bytes.Write(data, static_cast<uint32_t>(size));
    bytes.Seek(0, eSeekOrigin::Start);
    WebmStream stream(&bytes, nullptr);
    // A picture larger than any small movie, so frames are converted.
    constexpr int kSide = 256;
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    cFrameTarget target;
    target.SetMemory(pixels.data(), kSide * 4, kSide, kSide, PIXEL_FORMAT_A8R8G8B8);
    stream.SetLoop(size % 2 == 1);
    stream.Restart();
    for (int i = 0; i < 12; ++i) {
        stream.AddTime(i == 6 ? 2.0f : 0.04f);
        stream.DecodeFrame(target);
    }
    uint8_t audio[4096];
    for (int i = 0; i < 8; ++i)
        stream.ReadAudio(audio, i == 0 ? 5 : static_cast<int>(sizeof(audio)));
    stream.Stop();
    return 0;
}
