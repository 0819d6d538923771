// Movie playback through WebmStream against the bare libraries.
//
// Video: a 640x480 VP8 movie of 50 frames at 25 fps (a key frame every 25)
// with a moving gradient under moving noise, so the frames carry real detail
// (the movie maker's bars compress to almost nothing). Ours parses the movie
// from memory and takes every frame into a 640x480 A8R8G8B8 memory picture,
// decoding inline (the worker holder has no worker) while the clock advances
// frame by frame. The reference decodes the same packets with libvpx alone
// and converts each picture with a plain BT.601 loop written here. "ratio" is
// ours over the reference (target: at most 1.2).
//
// Audio: a five-second 44.1 kHz stereo Vorbis track. Ours drains it through
// WebmStream::ReadAudio in sound-buffer sized reads; the reference runs the
// plain Vorbis synthesis of the same packets and interleaves the samples as
// 16-bit PCM, without the container (target: at most 1.1).

#include <benchmark/benchmark.h>

#include "bench/PairedTiming.h"
#include "core/MemoryStream.h"
#include "engine/video/DecodeWorker.h"
#include "engine/video/FrameTarget.h"
#include "engine/video/WebmSegment.h"
#include "engine/video/WebmStream.h"
#include "engine/video/WebmVideoData.h"
#include "engine/video/XiphLacing.h"
#include "platform/gpu/TextureFormats.h"
#include "tools/movie_maker/MovieMaker.h"
#include "tools/movie_maker/WebmWriter.h"

#include <vorbis/codec.h>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMovieWidth = 640;
constexpr int kMovieHeight = 480;
constexpr int kFrames = 50;
constexpr int kFps = 25;
constexpr int kKeyInterval = 25;
constexpr int kNoiseSide = 1024;
constexpr float kAudioSeconds = 5.0f;
// What a sound stream buffer asks for at a time.
constexpr int kAudioRead = 16384;

// A movie in memory and the frames of one of its tracks, read back once.
struct sMovie {
    std::vector<uint8_t> file;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<int64_t> timesNs;
    std::vector<uint8_t> codecPrivate;
    bool ok = false;
};

// The frames of the first track of a kind, through the engine's parse.
bool ReadTrack(sMovie& movie, eWebmTrackType type) {
    cMemoryStream data;
    data.Write(movie.file.data(), static_cast<uint32_t>(movie.file.size()));
    data.Seek(0, eSeekOrigin::Start);
    cWebmReader reader;
    reader.SetStream(&data);
    auto segment = cWebmSegment::Parse(&reader);
    for (size_t i = 0; segment && i < segment->GetTracksCount(); ++i) {
        const cWebmTrack* track = segment->GetTrackByIndex(i);
        if (track->GetType() != static_cast<int64_t>(type))
            continue;
        movie.codecPrivate = track->GetCodecPrivate();
        for (const cWebmBlockEntry* e = track->GetFirst(); !e->EOS(); e = track->GetNext(e)) {
            for (int f = 0; f < e->GetBlock()->GetFrameCount(); ++f) {
                const sWebmFrame& frame = e->GetBlock()->GetFrame(f);
                std::vector<uint8_t> bytes(static_cast<size_t>(frame.len));
                if (frame.Read(&reader, bytes.data()) != 0)
                    return false;
                movie.packets.push_back(std::move(bytes));
                movie.timesNs.push_back(e->GetBlock()->GetTime());
            }
        }
        return !movie.packets.empty();
    }
    return false;
}

// Noise that moves across a gradient that drifts: detail in every block,
// and motion the encoder can partly predict.
void DrawPicture(vpx_image_t& image, const std::vector<uint8_t>& noise, int n) {
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane == 0 ? kMovieWidth : kMovieWidth / 2;
        const int h = plane == 0 ? kMovieHeight : kMovieHeight / 2;
        for (int y = 0; y < h; ++y) {
            uint8_t* row =
                image.planes[plane] + static_cast<size_t>(y) * static_cast<size_t>(image.stride[plane]);
            const size_t noiseRow = static_cast<size_t>((y + n * 2 + plane * 97) % kNoiseSide) * kNoiseSide;
            for (int x = 0; x < w; ++x) {
                const int grain = noise[noiseRow + static_cast<size_t>((x + n * 3) % kNoiseSide)] - 128;
                const int base =
                    plane == 0 ? 40 + (x + y + n * 4) % 176 : 128 + ((x * 2 - y + n * 3) % 64) - 32;
                row[x] = static_cast<uint8_t>(std::clamp(base + grain / (plane == 0 ? 3 : 6), 16, 235));
            }
        }
    }
}

std::unique_ptr<sMovie> MakeVideoMovie() {
    auto movie = std::make_unique<sMovie>();
    std::vector<uint8_t> noise(size_t(kNoiseSide) * kNoiseSide);
    uint32_t seed = 12345;
    for (uint8_t& value : noise) {
        seed = seed * 1664525u + 1013904223u;
        value = static_cast<uint8_t>(seed >> 24);
    }
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return movie;
    config.g_w = kMovieWidth;
    config.g_h = kMovieHeight;
    config.g_timebase.num = 1;
    config.g_timebase.den = kFps;
    config.g_threads = 4;
    config.g_lag_in_frames = 0;
    config.rc_end_usage = VPX_VBR;
    config.rc_target_bitrate = 2500;
    config.kf_mode = VPX_KF_DISABLED;
    vpx_codec_ctx_t codec{};
    if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return movie;
    vpx_codec_control(&codec, VP8E_SET_CPUUSED, 8);
    vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, kMovieWidth, kMovieHeight, 16);
    cWebmWriter writer;
    const int64_t frameNs = 1000000000 / kFps;
    const int track =
        writer.AddVideoTrack("V_VP8", kMovieWidth, kMovieHeight, static_cast<uint64_t>(frameNs));
    bool ok = image != nullptr;
    for (int n = 0; ok && n <= kFrames; ++n) {
        vpx_image_t* input = nullptr;  // a null picture after the last flushes the encoder
        if (n < kFrames) {
            DrawPicture(*image, noise, n);
            input = image;
        }
        const vpx_enc_frame_flags_t flags = n % kKeyInterval == 0 ? VPX_EFLAG_FORCE_KF : 0;
        ok = vpx_codec_encode(&codec, input, n, 1, flags, VPX_DL_REALTIME) == VPX_CODEC_OK;
        vpx_codec_iter_t iterator = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = ok ? vpx_codec_get_cx_data(&codec, &iterator) : nullptr) {
            if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
                continue;
            const auto* bytes = static_cast<const uint8_t*>(packet->data.frame.buf);
            writer.AddFrame(track, packet->data.frame.pts * frameNs,
                            (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0,
                            std::vector<uint8_t>(bytes, bytes + packet->data.frame.sz));
        }
    }
    if (image)
        vpx_img_free(image);
    vpx_codec_destroy(&codec);
    if (!ok)
        return movie;
    movie->file = writer.Finish();
    movie->ok = ReadTrack(*movie, eWebmTrackType::Video) && movie->packets.size() == kFrames;
    return movie;
}

std::unique_ptr<sMovie> MakeAudioMovie() {
    auto movie = std::make_unique<sMovie>();
    sMovieSpec spec;
    spec.frames = 1;
    spec.audioRate = 44100;
    spec.audioChannels = 2;
    spec.audioSeconds = kAudioSeconds;
    std::string error;
    if (!MakeMovie(spec, movie->file, error) || !ReadTrack(*movie, eWebmTrackType::Audio))
        return movie;
    // The audio alone: no picture decoder set up on our side.
    cWebmWriter writer;
    const int track =
        writer.AddAudioTrack("A_VORBIS", movie->codecPrivate, spec.audioRate, spec.audioChannels);
    for (size_t i = 0; i < movie->packets.size(); ++i)
        writer.AddFrame(track, movie->timesNs[i], true, movie->packets[i]);
    movie->file = writer.Finish();
    movie->ok = true;
    return movie;
}

const sMovie& VideoMovie() {
    static const std::unique_ptr<sMovie> movie = MakeVideoMovie();
    return *movie;
}

const sMovie& AudioMovie() {
    static const std::unique_ptr<sMovie> movie = MakeAudioMovie();
    return *movie;
}

uint32_t Clamp255(int value) {
    return static_cast<uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// BT.601 studio range to opaque B, G, R, A bytes (one little-endian 32-bit
// texel), 8-bit fixed point, each chroma sample shared by a 2x2 block.
void ConvertPlain(const vpx_image_t& picture, uint8_t* bgra, size_t pitch) {
    const int width = static_cast<int>(picture.d_w);
    const int height = static_cast<int>(picture.d_h);
    for (int row = 0; row < height; ++row) {
        const uint8_t* y = picture.planes[0] + static_cast<ptrdiff_t>(row) * picture.stride[0];
        const uint8_t* u = picture.planes[1] + static_cast<ptrdiff_t>(row >> 1) * picture.stride[1];
        const uint8_t* v = picture.planes[2] + static_cast<ptrdiff_t>(row >> 1) * picture.stride[2];
        uint32_t* out = reinterpret_cast<uint32_t*>(bgra + static_cast<size_t>(row) * pitch);
        // Pairs of pixels share their chroma terms; an odd last column takes
        // the last chroma sample alone.
        const int pairs = width / 2;
        for (int p = 0; p < pairs; ++p) {
            const int cu = u[p] - 128;
            const int cv = v[p] - 128;
            const int blue = (516 * cu) >> 8;
            const int green = ((100 * cu) >> 8) + ((208 * cv) >> 8);
            const int red = (409 * cv) >> 8;
            const int l0 = (298 * (y[2 * p] - 16)) >> 8;
            const int l1 = (298 * (y[2 * p + 1] - 16)) >> 8;
            out[2 * p] =
                0xFF000000u | Clamp255(l0 + red) << 16 | Clamp255(l0 - green) << 8 | Clamp255(l0 + blue);
            out[2 * p + 1] =
                0xFF000000u | Clamp255(l1 + red) << 16 | Clamp255(l1 - green) << 8 | Clamp255(l1 + blue);
        }
        if (width % 2 != 0) {
            const int cu = u[pairs] - 128;
            const int cv = v[pairs] - 128;
            const int l = (298 * (y[width - 1] - 16)) >> 8;
            out[width - 1] = 0xFF000000u | Clamp255(l + ((409 * cv) >> 8)) << 16 |
                             Clamp255(l - (((100 * cu) >> 8) + ((208 * cv) >> 8))) << 8 |
                             Clamp255(l + ((516 * cu) >> 8));
        }
    }
}

void BM_MovieVideoDecode(benchmark::State& state) {
    const sMovie& movie = VideoMovie();
    if (!movie.ok) {
        state.SkipWithError("the benchmark movie could not be made");
        return;
    }
    // The holder as the game has it before a worker starts: frames decode inline.
    GetDecodeWorkerHolder()->SetWorker(nullptr);
    cMemoryStream data;
    data.Write(movie.file.data(), static_cast<uint32_t>(movie.file.size()));
    const uint32_t pitch = kMovieWidth * 4;
    std::vector<uint8_t> ours(size_t(pitch) * kMovieHeight), reference(ours.size());
    cFrameTarget target;
    target.SetMemory(ours.data(), pitch, kMovieWidth, kMovieHeight, PIXEL_FORMAT_A8R8G8B8);
    cPairedTiming timing;
    int shown = 0, decoded = 0;
    for (auto _ : state) {
        timing.Run(
            [&] {
                data.Seek(0, eSeekOrigin::Start);
                WebmStream stream(&data, nullptr);
                for (int n = 0; n < kFrames; ++n) {
                    // Half-way into frame n: due, and the next one not yet.
                    stream.RaiseClock((static_cast<float>(n) + 0.5f) / kFps);
                    stream.DecodeFrame(target);
                }
                shown = stream.GetVideo() ? stream.GetVideo()->GetFramesShown() : 0;
                benchmark::DoNotOptimize(ours.data());
            },
            [&] {
                vpx_codec_ctx_t decoder{};
                if (vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
                    return;
                decoded = 0;
                for (const std::vector<uint8_t>& packet : movie.packets) {
                    if (vpx_codec_decode(&decoder, packet.data(), static_cast<unsigned int>(packet.size()),
                                         nullptr, 0) != VPX_CODEC_OK)
                        continue;
                    vpx_codec_iter_t iterator = nullptr;
                    while (const vpx_image_t* picture = vpx_codec_get_frame(&decoder, &iterator)) {
                        ConvertPlain(*picture, reference.data(), pitch);
                        ++decoded;
                    }
                }
                vpx_codec_destroy(&decoder);
                benchmark::DoNotOptimize(reference.data());
            });
    }
    if (shown != kFrames || decoded != kFrames)
        state.SkipWithError("not every frame was shown");
    else if (ours != reference)
        state.SkipWithError("the last pictures differ");
    timing.Report(state, "stream", "libvpx");
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MovieVideoDecode)->Unit(benchmark::kMillisecond);

// Headers from the track's CodecPrivate, then every packet through the
// synthesis; the samples as interleaved 16-bit PCM into out.
size_t SynthesizePlain(const sMovie& movie, std::vector<int16_t>& out) {
    std::vector<sLacedPacket> headers;
    if (!ParseXiphLacing(movie.codecPrivate.data(), movie.codecPrivate.size(), 3, headers))
        return 0;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    size_t count = 0;
    bool ok = true;
    for (int i = 0; ok && i < 3; ++i) {
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(headers[static_cast<size_t>(i)].data);
        packet.bytes = static_cast<long>(headers[static_cast<size_t>(i)].size);
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.packetno = i;
        ok = vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    if (ok && vorbis_synthesis_init(&dsp, &info) == 0) {
        vorbis_block_init(&dsp, &block);
        int64_t number = 3;
        for (const std::vector<uint8_t>& bytes : movie.packets) {
            ogg_packet packet{};
            packet.packet = const_cast<unsigned char*>(bytes.data());
            packet.bytes = static_cast<long>(bytes.size());
            packet.packetno = number++;
            if (vorbis_synthesis(&block, &packet) == 0)
                vorbis_synthesis_blockin(&dsp, &block);
            float** pcm = nullptr;
            for (int samples; (samples = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0;) {
                const size_t need = count + static_cast<size_t>(samples) * 2;
                if (out.size() < need)
                    out.resize(need);
                for (int s = 0; s < samples; ++s)
                    for (int c = 0; c < 2; ++c) {
                        const float value = std::floor(pcm[c][s] * 32767.0f + 0.5f);
                        out[count++] = static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
                    }
                vorbis_synthesis_read(&dsp, samples);
            }
        }
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return count * sizeof(int16_t);
}

void BM_MovieAudioDecode(benchmark::State& state) {
    const sMovie& movie = AudioMovie();
    if (!movie.ok) {
        state.SkipWithError("the benchmark movie could not be made");
        return;
    }
    cMemoryStream data;
    data.Write(movie.file.data(), static_cast<uint32_t>(movie.file.size()));
    // Room for the whole track, so both sides write fresh memory the same way.
    const size_t capacity = static_cast<size_t>(kAudioSeconds * 44100.0f * 4.0f) + 1024 * 1024;
    std::vector<uint8_t> ours(capacity);
    std::vector<int16_t> reference(capacity / 2);
    size_t oursBytes = 0, referenceBytes = 0;
    cPairedTiming timing;
    for (auto _ : state) {
        timing.Run(
            [&] {
                data.Seek(0, eSeekOrigin::Start);
                WebmStream stream(&data, nullptr);
                oursBytes = 0;
                for (int got; oursBytes + kAudioRead <= ours.size() &&
                              (got = stream.ReadAudio(ours.data() + oursBytes, kAudioRead)) > 0;)
                    oursBytes += static_cast<size_t>(got);
                benchmark::DoNotOptimize(ours.data());
            },
            [&] {
                referenceBytes = SynthesizePlain(movie, reference);
                benchmark::DoNotOptimize(reference.data());
            });
    }
    if (oursBytes == 0 || oursBytes != referenceBytes ||
        std::memcmp(ours.data(), reference.data(), oursBytes) != 0)
        state.SkipWithError("the decoded samples differ");
    timing.Report(state, "stream", "vorbis");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(oursBytes));
}
BENCHMARK(BM_MovieAudioDecode)->Unit(benchmark::kMillisecond);

}  // namespace
