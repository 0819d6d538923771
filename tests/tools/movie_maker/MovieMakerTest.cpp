/*
 * Makes small movies in memory with MakeMovie and checks them with independent readers: ParseWebm
 * for the container, libvpx for the pictures and libvorbis for the audio headers.
 * DecodeFrameNumbers decodes the video frames, converts them through ToBgra and hands them to
 * ReadFrameNumber, so a frame that is lost, repeated or out of place shows up as a wrong number.
 * ReadVorbisHeaders takes the audio track's codec private block apart on its own, without the
 * writer's code.
 */
#include "ParsedWebm.h"
#include "tools/movie_maker/MovieMaker.h"

#include <gtest/gtest.h>
#include <vorbis/codec.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <algorithm>
#include <cmath>

namespace {

// Limits the value before narrowing it, since the conversion can overshoot: 275 becomes 255, where
// a bare cast would wrap to 19.
uint8_t Clamp(double value) {
    return uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

// A plain studio-range BT.601 conversion of a decoded picture to BGRA.
std::vector<uint8_t> ToBgra(const vpx_image_t& image) {
    const int width = int(image.d_w), height = int(image.d_h);
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Studio luma runs from 16 to 235, and 1.164 stretches it to the full range: (235 -
            // 16) * 1.164 is about 255. Rows are found by the stride because the decoder may pad
            // them beyond the visible width.
            const double luma = 1.164 * (image.planes[0][y * image.stride[0] + x] - 16);
            // The chroma planes have half the size both ways, so a block of 2 x 2 pixels shares
            // one sample. In a picture 65 wide, the last pixel, x = 64, reads column 32, which
            // exists because odd sizes round up.
            const double u = image.planes[1][(y / 2) * image.stride[1] + x / 2] - 128;
            const double v = image.planes[2][(y / 2) * image.stride[2] + x / 2] - 128;
            uint8_t* pixel = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
            pixel[0] = Clamp(luma + 2.018 * u);
            pixel[1] = Clamp(luma - 0.391 * u - 0.813 * v);
            pixel[2] = Clamp(luma + 1.596 * v);
            pixel[3] = 255;
        }
    return bgra;
}

// The frame numbers read back from every video frame, decoded in order.
std::vector<int> DecodeFrameNumbers(const sParsedWebm& movie) {
    // One decoder serves the whole movie, since a frame that is not a key frame builds on those
    // decoded before it. If the decoder does not start, the list stays empty and the caller's size
    // check fails.
    std::vector<int> numbers;
    vpx_codec_ctx_t codec;
    if (vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
        return numbers;
    for (const sParsedFrame& frame : movie.frames) {
        if (frame.track != 1)
            continue;
        // The value stays when decoding fails or gives no picture. It is still pushed, so the list
        // keeps one entry per video frame and later entries stay at their own index.
        int number = -2;  // no picture
        if (vpx_codec_decode(&codec, frame.data.data(), unsigned(frame.data.size()), nullptr, 0) ==
            VPX_CODEC_OK) {
            vpx_codec_iter_t iterator = nullptr;
            if (const vpx_image_t* image = vpx_codec_get_frame(&codec, &iterator)) {
                const std::vector<uint8_t> bgra = ToBgra(*image);
                // ToBgra packs its rows without padding, so the stride passed here is the visible
                // width times four, not the decoder's stride.
                number = ReadFrameNumber(bgra.data(), int(image->d_w), int(image->d_h), int(image->d_w) * 4);
            }
        }
        numbers.push_back(number);
    }
    vpx_codec_destroy(&codec);
    return numbers;
}

// The sample rate and channel count in the Vorbis headers of a codec
// private block, after undoing its Xiph lacing; {0, 0} when they do not read.
std::pair<long, int> ReadVorbisHeaders(const std::vector<uint8_t>& laced) {
    // The first byte is the number of packets less one, so the three Vorbis headers give 2.
    if (laced.size() < 3 || laced[0] != 2)
        return {0, 0};
    size_t at = 1;
    size_t sizes[3] = {0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        // A size is the sum of a run of 255s and one closing byte below 255: 255, 255, 90 is 600,
        // and 255, 0 is 255. The bound is tested before each read, so a run that reaches the end
        // of the block gives {0, 0}.
        while (at < laced.size() && laced[at] == 255)
            sizes[i] += laced[at++];
        if (at >= laced.size())
            return {0, 0};
        sizes[i] += laced[at++];
    }
    // Checked before the subtraction below, which is unsigned and would wrap to a huge third size.
    if (sizes[0] + sizes[1] > laced.size() - at)
        return {0, 0};
    // The last packet has no stored size; it takes what is left after the first two.
    sizes[2] = laced.size() - at - sizes[0] - sizes[1];
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(laced.data() + at);
        packet.bytes = long(sizes[i]);
        // libvorbis accepts the identification header only in a packet marked as the beginning of
        // the stream.
        packet.b_o_s = i == 0;
        packet.packetno = i;
        ok = vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
        at += sizes[i];
    }
    // The values are copied out before vorbis_info_clear wipes the structure.
    const std::pair<long, int> result = ok ? std::pair{info.rate, info.channels} : std::pair{0L, 0};
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return result;
}

TEST(MovieMakerTest, FramesDecodeAndReadBackTheirNumbers) {
    struct sCase {
        int width, height, frames, keyInterval;
        bool writeFrameRate, alpha;
        int audioRate, audioChannels;
    };
    // The cases vary the settings together: 65 x 49 has odd sides, where the chroma planes must
    // round up, and the last case has the alpha companion and mono sound.
    const sCase cases[] = {
        {64, 48, 20, 10, true, false, 44100, 2},
        {65, 49, 12, 5, false, false, 48000, 2},
        {64, 48, 6, 3, false, true, 22050, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.audioRate);
        sMovieSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.frames = c.frames;
        spec.keyFrameInterval = c.keyInterval;
        spec.writeFrameRate = c.writeFrameRate;
        spec.alphaCompanion = c.alpha;
        spec.audioRate = c.audioRate;
        spec.audioChannels = c.audioChannels;
        std::vector<uint8_t> webm;
        std::string error;
        ASSERT_TRUE(MakeMovie(spec, webm, error)) << error;
        sParsedWebm movie;
        ASSERT_TRUE(ParseWebm(webm, movie));
        ASSERT_EQ(movie.tracks.size(), 2u);
        EXPECT_EQ(movie.tracks[0].codecId, "V_VP8");
        EXPECT_EQ(movie.tracks[0].width, uint64_t(c.width));
        EXPECT_EQ(movie.tracks[0].height, uint64_t(c.height));
        // 40 ms a frame is 25 frames a second; a movie made without the frame rate is expected to
        // read back as 0.
        EXPECT_EQ(movie.tracks[0].defaultDurationNs, c.writeFrameRate ? 40000000u : 0u);
        EXPECT_EQ(movie.tracks[1].codecId, "A_VORBIS");
        EXPECT_EQ(ReadVorbisHeaders(movie.tracks[1].codecPrivate),
                  std::pair(long(c.audioRate), c.audioChannels));

        int n = 0;
        int64_t lastAudioMs = -1;
        // Audio and video blocks are interleaved, so n counts the video frames alone. Audio times
        // need only never go back.
        for (const sParsedFrame& frame : movie.frames) {
            if (frame.track == 2) {
                EXPECT_GE(frame.timeMs, lastAudioMs);
                lastAudioMs = frame.timeMs;
                continue;
            }
            EXPECT_EQ(frame.timeMs, n * 40) << "frame " << n;
            // With an interval of 5, frames 0, 5 and 10 are key frames and the others are not.
            EXPECT_EQ(frame.key, n % c.keyInterval == 0) << "frame " << n;
            ++n;
        }
        EXPECT_EQ(n, c.frames);
        // The tone runs as long as the video, to within one Vorbis block.
        EXPECT_NEAR(double(lastAudioMs), c.frames * 40.0, 60.0);

        const std::vector<int> numbers = DecodeFrameNumbers(movie);
        ASSERT_EQ(numbers.size(), size_t(c.frames));
        for (int i = 0; i < c.frames; ++i)
            EXPECT_EQ(numbers[size_t(i)], c.alpha ? 0xF0 : i) << "frame " << i;
    }
}

// A width of 0 must fail with a message and leave the output empty.
TEST(MovieMakerTest, RefusesImpossibleSettings) {
    sMovieSpec spec;
    spec.width = 0;
    std::vector<uint8_t> webm;
    std::string error;
    EXPECT_FALSE(MakeMovie(spec, webm, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(webm.empty());
}

}  // namespace
