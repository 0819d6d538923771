/*
 * Turns an sMovieSpec into a finished WebM movie in memory. MakeMovie checks the settings, then
 * runs the VP8 pass and, if sound is wanted, the Vorbis pass against one cWebmWriter, which
 * gathers the packets of both and is finished last. The video pass draws, encodes and collects one
 * picture at a time; the audio pass does the same with chunks of samples. Both time their packets
 * in nanoseconds from zero, which keeps picture and sound aligned. Failures come back as false
 * with a message, and the encoder structs release their library state on each return.
 */
#include "tools/movie_maker/MovieMaker.h"

#include "tools/movie_maker/SeaSound.h"
#include "tools/movie_maker/WebmWriter.h"

#include <vorbis/vorbisenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// CheckSettings spells these limits out in its messages, so change both together.
constexpr int kMaxSide = 4096;
constexpr int kMaxFrames = 100000;

// Rounds from the frame number each time instead of adding up a rounded frame length. At 30 fps
// frame 1 is at 33,333,333 ns and frame 3 at 100,000,000, where three added steps would give
// 99,999,999.
int64_t FrameTimeNs(int64_t frame, float fps) {
    return std::llround(double(frame) * 1e9 / double(fps));
}

// An empty result means the settings are usable. Later code leans on these limits: fps is a
// divisor and keyFrameInterval a modulus, so neither may be zero.
std::string CheckSettings(const sMovieSpec& spec) {
    if (spec.width < 1 || spec.height < 1 || spec.width > kMaxSide || spec.height > kMaxSide)
        return "picture size must be 1 to 4096 pixels a side";
    // A negated range also refuses NaN, which fails both comparisons; the tone and length checks
    // below use the same form.
    if (!(spec.fps >= 0.1f && spec.fps <= 1000.0f))
        return "fps must be 0.1 to 1000";
    if (spec.frames < 1 || spec.frames > kMaxFrames)
        return "frame count must be 1 to 100000";
    if (spec.keyFrameInterval < 1)
        return "key frame interval must be at least 1";
    if (spec.audioRate != 0) {
        if (spec.audioRate < 8000 || spec.audioRate > 192000)
            return "audio rate must be 0 (none) or 8000 to 192000";
        if (spec.audioChannels < 1 || spec.audioChannels > 2)
            return "audio channels must be 1 or 2";
        // A tone above half the rate would fold back to a lower pitch: 5000 Hz sampled at 8000 Hz
        // sounds as 3000 Hz.
        if (!(spec.toneHz >= 0.0f && spec.toneHz < float(spec.audioRate) / 2.0f))
            return "tone must be below half the audio rate";
        // Negative lengths pass, since they ask for the length of the video.
        if (!(spec.audioSeconds < 3600.0f))
            return "audio must be shorter than an hour";
    }
    return {};
}

// Owns the encoder context so every way out releases it.
struct sVpxEncoder {
    vpx_codec_ctx_t codec{};
    vpx_image_t* image = nullptr;
    // Set only after vpx_codec_enc_init succeeds, so the destructor leaves a context that never
    // started alone.
    bool open = false;
    ~sVpxEncoder() {
        if (open)
            vpx_codec_destroy(&codec);
        if (image)
            vpx_img_free(image);
    }
};

// Takes the compressed frames the encoder has ready into the writer.
void TakeVideoPackets(sVpxEncoder& encoder, const sMovieSpec& spec, int track, cWebmWriter& writer) {
    vpx_codec_iter_t iterator = nullptr;
    while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&encoder.codec, &iterator)) {
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        // The buffer belongs to the encoder, which may reuse it on its next call, so the bytes are
        // copied. pts is the frame number handed to vpx_codec_encode, ready for FrameTimeNs.
        const auto* bytes = static_cast<const uint8_t*>(packet->data.frame.buf);
        writer.AddFrame(track, FrameTimeNs(packet->data.frame.pts, spec.fps),
                        (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0,
                        std::vector<uint8_t>(bytes, bytes + packet->data.frame.sz));
    }
}

bool EncodeVideo(const sMovieSpec& spec, int track, cWebmWriter& writer, std::string& error) {
    sVpxEncoder encoder;
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK) {
        error = "no VP8 encoder configuration";
        return false;
    }
    config.g_w = unsigned(spec.width);
    config.g_h = unsigned(spec.height);
    // Time in frames: pts n is frame n, whatever the rate.
    config.g_timebase.num = 1000;
    // One tick lasts 1000 / den seconds: 25 fps gives 1000/25000, or 40 ms. The factor of 1000
    // lets a rate such as 29.97 be a whole number, 29970.
    config.g_timebase.den = int(std::lround(double(spec.fps) * 1000.0));
    config.g_threads = 1;
    config.g_lag_in_frames = 0;  // no hidden reference frames: one packet per picture
    config.g_error_resilient = 0;
    config.rc_end_usage = VPX_Q;
    config.rc_min_quantizer = 2;
    config.rc_max_quantizer = 12;
    // In kilobits per second: 320 x 240 gives 768, while 64 x 48 would give 30 and is raised to
    // 400.
    config.rc_target_bitrate = unsigned(std::max(400, spec.width * spec.height / 100));
    config.kf_mode = VPX_KF_DISABLED;  // key frames come where we force them
    if (vpx_codec_enc_init(&encoder.codec, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK) {
        error = std::string("VP8 encoder: ") + vpx_codec_error(&encoder.codec);
        return false;
    }
    encoder.open = true;
    vpx_codec_control(&encoder.codec, VP8E_SET_CPUUSED, 4);
    // The quality level that VPX_Q works to; keep it within the quantizer range set above, here 2
    // to 12.
    vpx_codec_control(&encoder.codec, VP8E_SET_CQ_LEVEL, 4);
    // An even-sized buffer; chroma rows are (width + 1) / 2 long.
    encoder.image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, unsigned(spec.width), unsigned(spec.height), 1);
    if (!encoder.image) {
        error = "no memory for the VP8 picture";
        return false;
    }
    std::vector<uint8_t> planes[3];
    const int widths[3] = {spec.width, (spec.width + 1) / 2, (spec.width + 1) / 2};
    const int heights[3] = {spec.height, (spec.height + 1) / 2, (spec.height + 1) / 2};
    for (int n = 0; n < spec.frames; ++n) {
        DrawFramePlanes(spec, n, planes[0], planes[1], planes[2]);
        // DrawFramePlanes packs its rows tightly, while the encoder's stride may be longer than a
        // row, so each row is copied on its own.
        for (int p = 0; p < 3; ++p)
            for (int row = 0; row < heights[p]; ++row)
                std::memcpy(encoder.image->planes[p] + size_t(row) * size_t(encoder.image->stride[p]),
                            planes[p].data() + size_t(row) * size_t(widths[p]), size_t(widths[p]));
        // With an interval of 10, frames 0, 10, 20 and so on are forced; frame 0 is forced
        // whatever the interval.
        const vpx_enc_frame_flags_t flags = n % spec.keyFrameInterval == 0 ? VPX_EFLAG_FORCE_KF : 0;
        if (vpx_codec_encode(&encoder.codec, encoder.image, n, 1, flags, VPX_DL_GOOD_QUALITY) !=
            VPX_CODEC_OK) {
            error = std::string("VP8 encoder: ") + vpx_codec_error(&encoder.codec);
            return false;
        }
        TakeVideoPackets(encoder, spec, track, writer);
    }
    // A null picture tells the encoder that the input has ended; the call after it collects
    // whatever is still held.
    if (vpx_codec_encode(&encoder.codec, nullptr, spec.frames, 1, 0, VPX_DL_GOOD_QUALITY) != VPX_CODEC_OK) {
        error = std::string("VP8 encoder: ") + vpx_codec_error(&encoder.codec);
        return false;
    }
    TakeVideoPackets(encoder, spec, track, writer);
    return true;
}

// Owns libvorbis' encoder state so every way out releases it.
struct sVorbisEncoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool dspOpen = false;
    sVorbisEncoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~sVorbisEncoder() {
        // The block and dsp state exist only once dspOpen is set. info is cleared last because dsp
        // refers to it.
        if (dspOpen) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

std::vector<uint8_t> PacketBytes(const ogg_packet& packet) {
    return std::vector<uint8_t>(packet.packet, packet.packet + packet.bytes);
}

// Takes the packets the encoder has ready into the writer, each timed at the
// sample it starts with (the previous packet's granule position).
void TakeAudioPackets(sVorbisEncoder& encoder, const sMovieSpec& spec, int track, cWebmWriter& writer,
                      int64_t& startSample) {
    while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
        vorbis_analysis(&encoder.block, nullptr);
        vorbis_bitrate_addblock(&encoder.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet) == 1) {
            const int64_t timeNs = startSample * 1000000000 / spec.audioRate;
            writer.AddFrame(track, timeNs, true, PacketBytes(packet));
            // A granule position counts the samples up to the packet's end, which is where the
            // next one starts: 22050 at 44100 Hz times the next packet at 500,000,000 ns. A
            // negative value means no position, so the old start stays.
            if (packet.granulepos >= 0)
                startSample = packet.granulepos;
        }
    }
}

bool EncodeAudio(const sMovieSpec& spec, cWebmWriter& writer, std::string& error) {
    sVorbisEncoder encoder;
    if (vorbis_encode_init_vbr(&encoder.info, spec.audioChannels, spec.audioRate, 0.4f) != 0) {
        error = "Vorbis encoder refused the rate or channel count";
        return false;
    }
    vorbis_comment_add_tag(&encoder.comment, "ENCODER", "movie_maker");
    if (vorbis_analysis_init(&encoder.dsp, &encoder.info) != 0) {
        error = "Vorbis encoder could not start";
        return false;
    }
    vorbis_block_init(&encoder.dsp, &encoder.block);
    encoder.dspOpen = true;
    // A Vorbis decoder needs these three header packets before any sound, so they travel in the
    // track's private data and must exist before the track is added.
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comments, &codebooks);
    const std::vector<uint8_t> codecPrivate =
        XiphLace({PacketBytes(identification), PacketBytes(comments), PacketBytes(codebooks)});
    const int track =
        writer.AddAudioTrack("A_VORBIS", codecPrivate, double(spec.audioRate), spec.audioChannels);

    // 50 frames at 25 fps make 2 seconds, or 88200 samples at 44100 Hz. A length of 0 still adds
    // the track, but the loop below never runs.
    const double seconds =
        spec.audioSeconds < 0.0f ? double(spec.frames) / double(spec.fps) : double(spec.audioSeconds);
    const int64_t total = std::llround(seconds * spec.audioRate);
    const double step = 2.0 * std::numbers::pi * double(spec.toneHz) / double(spec.audioRate);
    // Made in one go, because each MakeSeaSound call restarts its noise, waves and bell; calling
    // it per chunk would repeat the opening.
    std::vector<float> sea;
    if (spec.sound == eMovieSound::Sea)
        sea = MakeSeaSound(total, spec.audioRate, spec.audioChannels);
    constexpr int kChunk = 1024;
    int64_t written = 0, startSample = 0;
    while (written < total) {
        const int count = int(std::min<int64_t>(kChunk, total - written));
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, count);
        for (int i = 0; i < count; ++i) {
            // The phase comes from the absolute sample index, so the sine runs on smoothly from
            // chunk to chunk.
            const float sample = float(0.5 * std::sin(step * double(written + i)));
            for (int c = 0; c < spec.audioChannels; ++c)
                buffer[c][i] =
                    sea.empty() ? sample : sea[size_t(written + i) * size_t(spec.audioChannels) + size_t(c)];
        }
        vorbis_analysis_wrote(&encoder.dsp, count);
        written += count;
        TakeAudioPackets(encoder, spec, track, writer, startSample);
    }
    // Zero samples marks the end of the stream and lets libvorbis release its last blocks, which
    // are then collected.
    vorbis_analysis_wrote(&encoder.dsp, 0);
    TakeAudioPackets(encoder, spec, track, writer, startSample);
    return true;
}

}  // namespace

bool MakeMovie(const sMovieSpec& spec, std::vector<uint8_t>& webm, std::string& error) {
    // Cleared first, so a failed call leaves no bytes of an earlier movie behind.
    webm.clear();
    error = CheckSettings(spec);
    if (!error.empty())
        return false;
    cWebmWriter writer;
    const uint64_t frameNs = uint64_t(FrameTimeNs(1, spec.fps));
    const int video =
        writer.AddVideoTrack("V_VP8", spec.width, spec.height, spec.writeFrameRate ? frameNs : 0);
    if (!EncodeVideo(spec, video, writer, error))
        return false;
    if (spec.audioRate != 0 && !EncodeAudio(spec, writer, error))
        return false;
    // The longer of the two tracks decides: a 2 second video with 3 seconds of sound lasts 3
    // seconds, with 1 second of sound it lasts 2. A negative audioSeconds follows the video and
    // needs no comparison.
    int64_t durationNs = FrameTimeNs(spec.frames, spec.fps);
    if (spec.audioRate != 0 && spec.audioSeconds >= 0.0f)
        durationNs = std::max<int64_t>(durationNs, std::llround(double(spec.audioSeconds) * 1e9));
    writer.SetDurationNs(durationNs);
    webm = writer.Finish();
    return true;
}
