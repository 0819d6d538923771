#include "core/MemoryStream.h"
#include "engine/resources/ResourceManager.h"
#include "engine/video/DecodeWorker.h"
#include "engine/video/FrameTarget.h"
#include "engine/video/WebmSegment.h"
#include "engine/video/WebmStream.h"
#include "engine/video/WebmReader.h"
#include "engine/video/WebmVideoData.h"
#include "engine/video/WebmVorbisAudioData.h"
#include "engine/video/XiphLacing.h"
#include "platform/gpu/TextureFormats.h"
#include "tests/support/LogCapture.h"
#include "tools/movie_maker/MovieMaker.h"
#include "tools/movie_maker/WebmWriter.h"

#include <gtest/gtest.h>

#include <vorbis/codec.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

std::vector<uint8_t> Make(const sMovieSpec& spec) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(MakeMovie(spec, bytes, error)) << error;
    return bytes;
}

sMovieSpec VideoOnly(int width, int height, int frames) {
    sMovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = frames;
    spec.audioRate = 0;
    return spec;
}

// A movie in memory with its playback.
struct sPlayback {
    explicit sPlayback(const std::vector<uint8_t>& bytes) {
        if (!bytes.empty())
            data.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        data.Seek(0, eSeekOrigin::Start);
        stream = std::make_unique<WebmStream>(&data, nullptr);
    }
    cMemoryStream data;
    std::unique_ptr<WebmStream> stream;
};

// A BGRA picture with a border, filled with a marker the converters never write.
struct sPicture {
    sPicture(int w, int h) : width(w), height(h), pitch((w + 3) * 4), pixels(size_t(pitch) * (h + 2), 0xCD) {
        target.SetMemory(pixels.data(), pitch, w, h, PIXEL_FORMAT_A8R8G8B8);
    }
    int Number() const { return ReadFrameNumber(pixels.data(), width, height, pitch); }
    int width, height, pitch;
    std::vector<uint8_t> pixels;
    cFrameTarget target;
};

struct sTrackFrames {
    std::vector<uint8_t> codecPrivate;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> frames;
    std::vector<bool> keys;
};

// The frames of the first track of a kind, read back through the engine's parse.
sTrackFrames Extract(const std::vector<uint8_t>& bytes, eWebmTrackType type) {
    cMemoryStream data;
    data.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    cWebmReader reader;
    reader.SetStream(&data);
    sTrackFrames out;
    auto segment = cWebmSegment::Parse(&reader);
    for (size_t i = 0; segment && i < segment->GetTracksCount(); ++i) {
        const cWebmTrack* track = segment->GetTrackByIndex(i);
        if (track->GetType() != static_cast<int64_t>(type))
            continue;
        out.codecPrivate = track->GetCodecPrivate();
        for (auto* e = track->GetFirst(); !e->EOS(); e = track->GetNext(e)) {
            const sWebmFrame& f = e->GetBlock()->GetFrame(0);
            std::vector<uint8_t> frame(size_t(f.len));
            EXPECT_EQ(f.Read(&reader, frame.data()), 0);
            out.frames.emplace_back(e->GetBlock()->GetTime(), frame);
            out.keys.push_back(e->GetBlock()->IsKey());
        }
        break;
    }
    return out;
}

void AddVideo(cWebmWriter& writer, const sTrackFrames& video, const std::string& codec, int w, int h) {
    int track = writer.AddVideoTrack(codec, w, h);
    for (size_t i = 0; i < video.frames.size(); ++i)
        writer.AddFrame(track, video.frames[i].first, video.keys[i], video.frames[i].second);
}

}  // namespace

TEST(WebmVideo, FrameDueAt25Fps) {
    sPlayback movie(Make(VideoOnly(64, 48, 10)));
    WebmVideoData* video = movie.stream->GetVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_FLOAT_EQ(video->GetFps(), 25.0f);
    movie.stream->Restart();
    sPicture picture(64, 48);
    struct Case {
        double clock;
        bool due;
        int frame;
    };
    const Case cases[] = {{0.0, true, 0}, {0.039, false, 0}, {0.04, true, 1}};
    for (const Case& c : cases) {
        double clock = c.clock;
        EXPECT_EQ(video->Advance(clock, picture.target), c.due) << c.clock;
        EXPECT_EQ(picture.Number(), c.frame) << c.clock;
    }
}

TEST(WebmVideo, ColourBarsEveryFrameWithoutGarbageEdge) {
    for (auto [w, h] : {std::pair{64, 48}, std::pair{65, 49}}) {
        sPlayback movie(Make(VideoOnly(w, h, 12)));
        ASSERT_NE(movie.stream->GetVideo(), nullptr);
        movie.stream->Restart();
        sPicture picture(w, h);
        for (int n = 0; n < 12; ++n) {
            movie.stream->RaiseClock(n * 0.04f + 0.001f);
            ASSERT_TRUE(movie.stream->DecodeFrame(picture.target)) << n;
            EXPECT_EQ(picture.Number(), n) << w << "x" << h;
        }
        for (int y = 0; y < h + 2; ++y)
            for (int x = 0; x < w + 3; ++x) {
                uint8_t alpha = picture.pixels[size_t(y) * picture.pitch + x * 4 + 3];
                EXPECT_EQ(alpha, (x < w && y < h) ? 0xFF : 0xCD) << w << "x" << h << " at " << x << "," << y;
            }
        // A picture smaller than the frame receives nothing.
        sPicture small(w - 1, h);
        movie.stream->RaiseClock(0.5f);
        movie.stream->DecodeFrame(small.target);
        EXPECT_EQ(small.pixels[0], 0xCD);
    }
}

TEST(WebmVideo, DecodeWorkerShowsTheSameFrames) {
    GetDecodeWorkerHolder()->SetWorker(std::make_unique<cDecodeWorker>());
    {
        sPlayback movie(Make(VideoOnly(65, 49, 12)));
        ASSERT_NE(movie.stream->GetVideo(), nullptr);
        movie.stream->Restart();
        sPicture picture(65, 49);
        for (int n = 0; n < 12; ++n) {
            movie.stream->RaiseClock(n * 0.04f + 0.001f);
            // The decode one frame ahead may still run: ask again until it is taken.
            while (!movie.stream->DecodeFrame(picture.target))
                std::this_thread::yield();
            EXPECT_EQ(picture.Number(), n);
        }
        movie.stream->Stop();
        EXPECT_FALSE(movie.stream->GetVideo()->IsPlaying());
    }
    GetDecodeWorkerHolder()->SetWorker(nullptr);
}

// Every frame of a movie as BGRA texels (rows tightly packed), written into
// a memory target of the format and kind given, the decode on a worker or
// inline. A YUY2 target's pairs are converted as its upload converts them.
std::vector<std::vector<uint8_t>> FramesAsBgra(const std::vector<uint8_t>& bytes, int frames, bool worker,
                                               int format, eFrameTargetKind kind) {
    if (worker)
        GetDecodeWorkerHolder()->SetWorker(std::make_unique<cDecodeWorker>());
    std::vector<std::vector<uint8_t>> shown;
    {
        sPlayback movie(bytes);
        WebmVideoData* video = movie.stream->GetVideo();
        EXPECT_NE(video, nullptr);
        const int width = video ? video->GetWidth() : 0;
        const int height = video ? video->GetHeight() : 0;
        const uint32_t pitch = static_cast<uint32_t>(GetRowPitch(format, static_cast<uint32_t>(width)));
        std::vector<uint8_t> texels(size_t(pitch) * height, 0xCD);
        cFrameTarget target;
        target.SetMemory(texels.data(), pitch, width, height, format);
        target.SetKind(kind);
        movie.stream->Restart();
        for (int n = 0; video && n < frames; ++n) {
            movie.stream->RaiseClock(n * 0.04f + 0.001f);
            // The decode one frame ahead may still run: ask again until it is taken.
            while (!movie.stream->DecodeFrame(target))
                std::this_thread::yield();
            shown.push_back(ConvertImageToBgra(format, texels, pitch, uint32_t(width), uint32_t(height)));
        }
    }
    if (worker)
        GetDecodeWorkerHolder()->SetWorker(nullptr);
    return shown;
}

// The opaque frame texture's texels, converted ahead on the worker or on the
// main thread, are the very ones a YUY2 texture gives on upload: the picture
// the movies have shown. An odd size reaches the last column and row.
TEST(WebmVideo, OpaqueFramesConvertedAheadAreTheTexelsOfAYuy2Upload) {
    sMovieSpec spec = VideoOnly(65, 49, 8);
    spec.picture = eMoviePicture::Lighthouse;
    const std::vector<uint8_t> bytes = Make(spec);
    const auto yuy2 = FramesAsBgra(bytes, 8, false, PIXEL_FORMAT_YUY2, eFrameTargetKind::Opaque);
    const auto inlined =
        FramesAsBgra(bytes, 8, false, PIXEL_FORMAT_A8R8G8B8, eFrameTargetKind::OpaqueRounded);
    const auto ahead = FramesAsBgra(bytes, 8, true, PIXEL_FORMAT_A8R8G8B8, eFrameTargetKind::OpaqueRounded);
    ASSERT_EQ(yuy2.size(), 8u);
    for (size_t n = 0; n < yuy2.size(); ++n) {
        ASSERT_EQ(yuy2[n].size(), 65u * 49u * 4u) << n;
        EXPECT_TRUE(inlined[n] == yuy2[n]) << "frame " << n << " converted inline";
        EXPECT_TRUE(ahead[n] == yuy2[n]) << "frame " << n << " converted on the worker";
    }
    // The picture is not all grey: the chroma takes part.
    const std::vector<uint8_t>& first = yuy2[0];
    bool coloured = false;
    for (size_t i = 0; i + 3 < first.size() && !coloured; i += 4)
        coloured = first[i] != first[i + 2];
    EXPECT_TRUE(coloured);
}

TEST(WebmVideo, FrameRateFallsBackToDefaultDurationThen30) {
    sTrackFrames frames = Extract(Make(VideoOnly(32, 16, 3)), eWebmTrackType::Video);
    ASSERT_EQ(frames.frames.size(), 3u);
    struct Case {
        int blocks;           // frames written
        bool sameTime;        // all at time 0
        uint64_t durationNs;  // default duration, 0: none
        float fps;
    };
    // Rates no movie has (a block every nanosecond, a default duration of
    // 1 ns) fall back in turn; time stamps of 1 ns steps are written as such.
    const Case cases[] = {{3, false, 0, 25.0f}, {1, false, 0, 30.0f},       {1, false, 50000000, 20.0f},
                          {3, true, 0, 30.0f},  {3, true, 40000000, 25.0f}, {1, false, 1, 30.0f},
                          {3, true, 1, 30.0f}};
    for (const Case& c : cases) {
        cWebmWriter writer;
        int track = writer.AddVideoTrack("V_VP8", 32, 16, c.durationNs);
        for (int i = 0; i < c.blocks; ++i)
            writer.AddFrame(track, c.sameTime ? 0 : frames.frames[size_t(i)].first, i == 0,
                            frames.frames[size_t(i)].second);
        sPlayback movie(writer.Finish());
        WebmVideoData* video = movie.stream->GetVideo();
        ASSERT_NE(video, nullptr);
        EXPECT_FLOAT_EQ(video->GetFps(), c.fps) << c.blocks << " " << c.durationNs;
        // A clock far beyond any frame count still makes a frame due.
        movie.stream->Restart();
        sPicture picture(32, 16);
        double clock = 1e9;
        EXPECT_TRUE(video->Advance(clock, picture.target)) << c.blocks << " " << c.durationNs;
    }
}

// The decoder sizes its buffers from a key frame's own header: a key frame
// of another size than the track's never reaches it, nor do the inter frames
// that build on it; playing goes on at the next key frame of the right size.
TEST(WebmVideo, KeyFramesOfAnotherSizeAreSkippedWithTheirInterFrames) {
    const sTrackFrames good = Extract(Make(VideoOnly(64, 48, 30)), eWebmTrackType::Video);
    const sTrackFrames small = Extract(Make(VideoOnly(32, 16, 1)), eWebmTrackType::Video);
    ASSERT_EQ(good.frames.size(), 30u);
    ASSERT_TRUE(good.keys[10] && good.keys[20]);
    std::vector<uint8_t> huge = good.frames[10].second;
    ASSERT_GE(huge.size(), 10u);
    huge[6] = huge[8] = 0xFF;  // 16383 x 16383, the largest a VP8 header says
    huge[7] = huge[9] = 0x3F;
    struct Case {
        const char* name;
        std::vector<uint8_t> frame10;
    };
    const Case cases[] = {{"a key frame of 32 x 16", small.frames[0].second},
                          {"a header of 16383 x 16383", huge}};
    std::vector<int> expected;
    for (int n = 0; n < 30; ++n)
        expected.push_back(n >= 10 && n < 20 ? 9 : n);
    for (const Case& c : cases) {
        sTrackFrames damaged = good;
        damaged.frames[10].second = c.frame10;
        cWebmWriter writer;
        AddVideo(writer, damaged, "V_VP8", 64, 48);
        cLogCapture log;
        sPlayback movie(writer.Finish());
        WebmVideoData* video = movie.stream->GetVideo();
        ASSERT_NE(video, nullptr) << c.name;
        movie.stream->Restart();
        sPicture picture(64, 48);
        std::vector<int> shown;
        for (int n = 0; n < 30; ++n) {
            double clock = n * 0.04 + 0.001;
            EXPECT_TRUE(video->Advance(clock, picture.target)) << c.name << " " << n;
            shown.push_back(picture.Number());
        }
        EXPECT_EQ(shown, expected) << c.name;
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
    }
}

TEST(WebmVideo, JumpsToKeyFramesWhenFarBehind) {
    sPlayback movie(Make(VideoOnly(64, 48, 50)));  // a key frame every 10 frames
    WebmVideoData* video = movie.stream->GetVideo();
    ASSERT_NE(video, nullptr);
    movie.stream->Restart();
    sPicture picture(64, 48);
    double clock = 0.0;
    ASSERT_TRUE(video->Advance(clock, picture.target));
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        clock = 1.5;
        ASSERT_TRUE(video->Advance(clock, picture.target));
        shown.push_back(picture.Number());
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 20, 30, 31}));
}

TEST(WebmVideo, LoopResetsClockOnFirstFrameOfNewPass) {
    sPlayback movie(Make(VideoOnly(64, 48, 5)));
    WebmVideoData* video = movie.stream->GetVideo();
    ASSERT_NE(video, nullptr);
    movie.stream->SetLoop(true);
    movie.stream->Restart();
    sPicture picture(64, 48);
    for (int n = 0; n < 5; ++n) {
        double clock = n * 0.04 + 0.001;
        ASSERT_TRUE(video->Advance(clock, picture.target));
        EXPECT_NEAR(clock, n * 0.04 + 0.001, 1e-9);  // not reset on the last frame
    }
    double clock = 0.201;
    ASSERT_TRUE(video->Advance(clock, picture.target));
    EXPECT_EQ(clock, 0.0);
    EXPECT_EQ(picture.Number(), 0);
    EXPECT_TRUE(video->IsPlaying());
}

TEST(WebmStreamTracks, SecondVideoTrackWinsAndDamagedTracksAreRefused) {
    sTrackFrames big = Extract(Make(VideoOnly(64, 48, 3)), eWebmTrackType::Video);
    sTrackFrames small = Extract(Make(VideoOnly(32, 16, 3)), eWebmTrackType::Video);
    sMovieSpec withAudio = VideoOnly(32, 16, 3);
    withAudio.audioRate = 44100;
    sTrackFrames audio = Extract(Make(withAudio), eWebmTrackType::Audio);
    ASSERT_EQ(big.frames.size(), 3u);
    ASSERT_FALSE(audio.frames.empty());

    struct Case {
        const char* name;
        std::string videoCodec, audioCodec;
        std::vector<uint8_t> audioPrivate;
        int width;
        bool secondVideo;
        int expectWidth;  // 0: no video
        bool expectAudio;
        int errors;
    };
    const Case cases[] = {
        {"two video tracks", "V_VP8", "A_VORBIS", audio.codecPrivate, 64, true, 32, true, 0},
        {"wrong codecs", "V_VP9", "A_OPUS", audio.codecPrivate, 64, false, 0, false, 2},
        {"bad lacing", "V_VP8", "A_VORBIS", {2, 255, 255}, 64, false, 64, false, 1},
        {"rejected header", "V_VP8", "A_VORBIS", {2, 1, 1, 9, 9, 9}, 64, false, 64, false, 1},
        {"absurd size", "V_VP8", "A_VORBIS", audio.codecPrivate, 100000, false, 0, true, 1},
    };
    for (const Case& c : cases) {
        cWebmWriter writer;
        AddVideo(writer, big, c.videoCodec, c.width, 48);
        if (c.secondVideo)
            AddVideo(writer, small, "V_VP8", 32, 16);
        int track = writer.AddAudioTrack(c.audioCodec, c.audioPrivate, 44100, 2);
        for (auto& [time, data] : audio.frames)
            writer.AddFrame(track, time, true, data);
        cLogCapture log;
        sPlayback movie(writer.Finish());
        WebmVideoData* video = movie.stream->GetVideo();
        EXPECT_EQ(video ? video->GetWidth() : 0, c.expectWidth) << c.name;
        EXPECT_EQ(movie.stream->GetAudio() != nullptr, c.expectAudio) << c.name;
        EXPECT_EQ(log.ErrorCount(), c.errors) << c.name;
    }
}

TEST(WebmStreamTracks, TruncatedOrForeignFileOneErrorNoTracks) {
    std::vector<uint8_t> bytes = Make(VideoOnly(64, 48, 10));
    std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2),
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30),
        std::vector<uint8_t>(100, 0x42),
        {},
    };
    for (const auto& data : damaged) {
        cLogCapture log;
        sPlayback movie(data);
        EXPECT_FALSE(movie.stream->HasTracks()) << data.size();
        EXPECT_EQ(log.ErrorCount(), 1) << data.size();
        sPicture picture(64, 48);
        EXPECT_FALSE(movie.stream->DecodeFrame(picture.target));
        uint8_t sound[64];
        EXPECT_EQ(movie.stream->ReadAudio(sound, sizeof(sound)), 0);
    }
}

// The track decoded by plain Vorbis synthesis: 16-bit samples of the source channels.
std::vector<uint8_t> PlainDecode(const sTrackFrames& track) {
    std::vector<uint8_t> out;
    std::vector<sLacedPacket> headers;
    EXPECT_TRUE(ParseXiphLacing(track.codecPrivate.data(), track.codecPrivate.size(), 3, headers));
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    for (int i = 0; i < 3; ++i) {
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(headers[size_t(i)].data);
        packet.bytes = long(headers[size_t(i)].size);
        packet.b_o_s = i == 0;
        packet.packetno = i;
        EXPECT_EQ(vorbis_synthesis_headerin(&info, &comment, &packet), 0);
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_synthesis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    for (auto& [time, data] : track.frames) {
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(data.data());
        packet.bytes = long(data.size());
        if (vorbis_synthesis(&block, &packet) == 0)
            vorbis_synthesis_blockin(&dsp, &block);
        float** pcm = nullptr;
        for (int n; (n = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0;) {
            for (int s = 0; s < n; ++s)
                for (int c = 0; c < info.channels; ++c) {
                    uint16_t v = uint16_t(FloatToPcm16(pcm[c][s]));
                    out.push_back(uint8_t(v & 0xFF));
                    out.push_back(uint8_t(v >> 8));
                }
            vorbis_synthesis_read(&dsp, n);
        }
    }
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

TEST(WebmAudio, ConvertsToStereo44100) {
    struct Case {
        int rate, channels;
        double bytesPerSourceFrame;  // delivered bytes per decoded source sample frame
    };
    for (const Case& c : {Case{44100, 2, 4.0}, Case{22050, 1, 8.0}, Case{48000, 2, 4.0 * 44100 / 48000}}) {
        sMovieSpec spec = VideoOnly(32, 16, 25);  // one second
        spec.audioRate = c.rate;
        spec.audioChannels = c.channels;
        std::vector<uint8_t> bytes = Make(spec);
        sPlayback movie(bytes);
        WebmVorbisAudioData* audio = movie.stream->GetAudio();
        ASSERT_NE(audio, nullptr) << c.rate;
        std::vector<uint8_t> all;
        uint8_t chunk[3000];
        EXPECT_EQ(movie.stream->ReadAudio(chunk, 0), 0);
        for (int n; (n = movie.stream->ReadAudio(chunk, sizeof(chunk))) > 0;)
            all.insert(all.end(), chunk, chunk + n);
        EXPECT_TRUE(audio->IsEndOfStream());
        EXPECT_FALSE(audio->IsPlaying());
        EXPECT_EQ(movie.stream->ReadAudio(chunk, sizeof(chunk)), 0);

        std::vector<uint8_t> plain = PlainDecode(Extract(bytes, eWebmTrackType::Audio));
        double sourceFrames = double(plain.size()) / (2 * c.channels);
        ASSERT_GT(sourceFrames, 0.9 * c.rate);
        EXPECT_EQ(all.size() % 4, 0u) << c.rate;
        EXPECT_NEAR(double(all.size()) / sourceFrames, c.bytesPerSourceFrame, 0.01 * c.bytesPerSourceFrame)
            << c.rate;
        if (c.rate == 44100 && c.channels == 2) {
            EXPECT_EQ(all, plain);  // nothing to convert: every sample in order
        }
        // The tone is there: the loudest sample is about half the range.
        int peak = 0;
        for (size_t i = 0; i + 1 < all.size(); i += 2)
            peak = std::max(peak, std::abs(int(int16_t(all[i] | all[i + 1] << 8))));
        EXPECT_NEAR(peak, 16384, 2500) << c.rate;
    }
}

// A memory movie that counts the reads of its bytes.
class cCountingStream : public cMemoryStream {
public:
    uint32_t Read(void* buffer, uint32_t count) override {
        ++reads;
        return cMemoryStream::Read(buffer, count);
    }
    std::atomic<int> reads{0};
};

// Another user of the resource lock gets in between two frame reads of one
// refill: the track holds the lock only around its reads. Refills are
// repeated until the other thread has been scheduled in such a gap (a busy
// machine may delay it).
TEST(WebmAudio, ResourceLockIsFreeBetweenFrameReads) {
    std::recursive_mutex& lock = cResourceManager::Get()->GetLock();
    sMovieSpec spec = VideoOnly(32, 16, 25);
    spec.audioRate = 44100;
    std::vector<uint8_t> bytes = Make(spec);
    cCountingStream data;
    data.Write(bytes.data(), uint32_t(bytes.size()));
    std::atomic<bool> inCall{false}, done{false}, running{false};
    std::atomic<int> firstReadsSeen{INT32_MAX};  // reads done when the lock was taken
    std::thread other([&] {
        while (!done) {
            running = true;
            if (inCall && lock.try_lock()) {
                int reads = data.reads;
                if (inCall && reads > 0 && reads < firstReadsSeen)
                    firstReadsSeen = reads;
                lock.unlock();
            }
            std::this_thread::yield();
        }
    });
    while (!running)
        std::this_thread::yield();
    std::vector<uint8_t> all(400000);
    bool gapSeen = false;
    for (int pass = 0; pass < 200 && !gapSeen; ++pass) {
        WebmStream stream(&data, nullptr);
        ASSERT_NE(stream.GetAudio(), nullptr);
        data.reads = 0;
        firstReadsSeen = INT32_MAX;
        inCall = true;
        EXPECT_GT(stream.ReadAudio(all.data(), int(all.size())), 150000);
        inCall = false;
        // Taken after some reads of this refill and before its last one.
        gapSeen = firstReadsSeen < data.reads;
    }
    done = true;
    other.join();
    EXPECT_TRUE(gapSeen);
}

TEST(WebmAudio, SampleConversion) {
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.0f, 0},
                          {2.0f, 32767}, {-2.0f, -32768}, {0.5f, 16384}};
    for (const Case& c : cases)
        EXPECT_EQ(FloatToPcm16(c.in), c.out) << c.in;
}

TEST(WebmParse, TheContainerIsReadInWindowsNotByteByByte) {
    const std::vector<uint8_t> bytes = Make(VideoOnly(64, 48, 50));
    cCountingStream data;
    data.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_LT(bytes.size(), 64u * 1024);
    data.reads = 0;
    cWebmReader reader;
    reader.SetStream(&data);
    ASSERT_NE(cWebmSegment::Parse(&reader), nullptr);
    // Each read would be a seek and a read of the pack file: a movie smaller
    // than the window is read once, however many elements it has.
    EXPECT_EQ(data.reads, 1);
}

TEST(WebmParse, FramesAcrossManyWindowsKeepTheirBytesAndTimes) {
    // Payloads of many sizes, some larger than the parse's window, so that
    // elements straddle the window's edges and some go past it whole.
    cWebmWriter writer;
    const int track = writer.AddVideoTrack("V_VP8", 64, 48);
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 120; ++i) {
        const size_t size = i % 40 == 7 ? 70000 + size_t(i) : 1 + size_t(i) * 37 % 3001;
        std::vector<uint8_t> frame(size);
        for (size_t j = 0; j < size; ++j)
            frame[j] = static_cast<uint8_t>(j * 13 + size_t(i));
        writer.AddFrame(track, int64_t(i) * 40000000, i % 10 == 0, frame);
        frames.push_back(std::move(frame));
    }
    const std::vector<uint8_t> bytes = writer.Finish();
    ASSERT_GT(bytes.size(), 4u * 64 * 1024);
    cMemoryStream data;
    data.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    cWebmReader reader;
    reader.SetStream(&data);
    auto segment = cWebmSegment::Parse(&reader);
    ASSERT_NE(segment, nullptr);
    ASSERT_EQ(segment->GetTracksCount(), 1u);
    const cWebmTrack* video = segment->GetTrackByIndex(0);
    size_t index = 0;
    for (auto* e = video->GetFirst(); !e->EOS(); e = video->GetNext(e), ++index) {
        ASSERT_LT(index, frames.size());
        const sWebmFrame& f = e->GetBlock()->GetFrame(0);
        std::vector<uint8_t> got(size_t(f.len));
        ASSERT_EQ(f.Read(&reader, got.data()), 0) << index;
        EXPECT_EQ(got, frames[index]) << index;
        EXPECT_EQ(e->GetBlock()->IsKey(), index % 10 == 0) << index;
    }
    EXPECT_EQ(index, frames.size());
}
