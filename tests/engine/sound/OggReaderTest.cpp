/*
 * Builds Ogg Vorbis bytes in memory, turns them into a reader through ProbeBytes and checks the
 * PCM it decodes. The reader holds what belongs to the sound, while the position, loop flag and
 * end flag live in an sSoundReadState, which is reset before its first read. A full decode by a
 * separate state serves as the reference for looped, interleaved and seeking reads. Read counts
 * bytes, whereas SeekSamples and readPosition count frames.
 */
#include "engine/sound/OggFormatReader.h"
#include "tests/engine/sound/SoundFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The whole sound decoded once, front to back, by a state of its own.
std::vector<uint8_t> DecodeOnce(cSoundFormatReader& reader) {
    sSoundReadState state;
    reader.ResetState(state);
    return ReadAll(reader, state, 4096);
}

}  // namespace

// The format describes the decoded 16-bit PCM, not the compressed stream: 0.5 s at 22050 Hz is
// 11025 frames, and two channels of two bytes make 4 bytes a frame, so 44100 bytes in all.
TEST(OggReader, FormatAndLengthComeFromTheStream) {
    auto reader = ProbeBytes(MakeOggBytes(0.5, 2, 22050), "tone.ogg");
    ASSERT_NE(reader, nullptr);
    auto* ogg = dynamic_cast<cOggFormatReader*>(reader.get());
    ASSERT_NE(ogg, nullptr);
    const sSoundFormat& format = reader->GetFormat();
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 22050u);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.avgBytesPerSec, 4u * 22050);
    EXPECT_EQ(ogg->GetTotalFrames(), 11025u);
    EXPECT_EQ(reader->GetDataSize(), 11025u * 4);
    EXPECT_NEAR(reader->GetDuration(), 0.5f, 1e-4f);
    EXPECT_EQ(DecodeOnce(*reader).size(), 11025u * 4);
}

TEST(OggReader, LoopingShortSoundFillsOneSecondWithRepeats) {
    auto reader = ProbeBytes(MakeOggBytes(0.1, 1, 22050), "short.ogg");
    ASSERT_NE(reader, nullptr);
    const auto once = DecodeOnce(*reader);
    // This has to stop the test on a mismatch, because the loop below advances by once.size() and
    // an empty decode would keep it at zero.
    ASSERT_EQ(once.size(), 2205u * 2);

    sSoundReadState state;
    state.loop = true;
    reader->ResetState(state);
    // One second of mono is 44100 bytes and one pass is 4410, so a single Read has to wrap around
    // nine times.
    std::vector<uint8_t> second(reader->GetFormat().avgBytesPerSec);
    ASSERT_EQ(reader->Read(state, second.data(), uint32_t(second.size())), second.size());
    EXPECT_FALSE(state.endReached);
    // Ten whole passes, each the same samples as the single pass.
    for (size_t at = 0; at < second.size(); at += once.size()) {
        const size_t count = std::min(once.size(), second.size() - at);
        EXPECT_TRUE(std::equal(once.begin(), once.begin() + count, second.begin() + at)) << at;
    }
}

TEST(OggReader, TwoStatesOfOneSoundKeepIndependentPositions) {
    auto reader = ProbeBytes(MakeOggBytes(1.0, 2, 22050, 300.0), "music.ogg");
    ASSERT_NE(reader, nullptr);
    const auto reference = DecodeOnce(*reader);
    // The second channel starts half a second after the first; reads of
    // the two interleave as the sound thread's refills would.
    sSoundReadState first, second;
    reader->ResetState(first);
    reader->ResetState(second);
    // At 4 bytes a frame, 8820 bytes are 2205 frames. Five reads leave the first state at frame
    // 11025 and three leave the second at 6615, both short of the 22050 frames in the sound.
    std::vector<uint8_t> a, b, buffer(8820);
    for (int step = 0; step < 5; ++step) {
        const uint32_t gotA = reader->Read(first, buffer.data(), 8820);
        a.insert(a.end(), buffer.begin(), buffer.begin() + gotA);
        if (step >= 2) {
            const uint32_t gotB = reader->Read(second, buffer.data(), 8820);
            b.insert(b.end(), buffer.begin(), buffer.begin() + gotB);
        }
    }
    ASSERT_EQ(a.size(), 5u * 8820);
    ASSERT_EQ(b.size(), 3u * 8820);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), reference.begin()));
    // The second state is also compared from the start of the reference: a position shared with
    // the first would show up as samples from further on.
    EXPECT_TRUE(std::equal(b.begin(), b.end(), reference.begin()));
    EXPECT_EQ(first.readPosition, 5u * 8820 / 4);
    EXPECT_EQ(second.readPosition, 3u * 8820 / 4);
}

TEST(OggReader, SeekSamplesLandsOnTheFrame) {
    auto reader = ProbeBytes(MakeOggBytes(1.0, 1, 22050, 500.0), "seek.ogg");
    ASSERT_NE(reader, nullptr);
    const auto reference = DecodeOnce(*reader);
    sSoundReadState state;
    reader->ResetState(state);
    std::vector<uint8_t> buffer(2000);
    // Moves the state to frame 1000 first, so that the seek starts from a decoder already in use.
    ASSERT_EQ(reader->Read(state, buffer.data(), 2000), 2000u);
    reader->SeekSamples(state, 15000);
    ASSERT_EQ(reader->Read(state, buffer.data(), 2000), 2000u);
    // Vorbis decodes through an overlap, so a seek may differ from a straight
    // decode by rounding; the samples must be the same within a step or two.
    for (size_t i = 0; i < 1000; ++i) {
        // Joins two little-endian bytes, and the cast to int16_t brings the sign back: 0xfe, 0xff
        // gives 0xfffe, which is -2.
        const int got = int16_t(buffer[2 * i] | buffer[2 * i + 1] << 8);
        const size_t at = 2 * (15000 + i);
        const int want = int16_t(reference[at] | reference[at + 1] << 8);
        ASSERT_NEAR(got, want, 2) << i;
    }
    EXPECT_EQ(state.readPosition, 16000u);

    // Far past the 22050 frames of the sound. A read that does not loop gives nothing and marks
    // the end; once loop is set, the same state fills the whole buffer without a reset.
    reader->SeekSamples(state, 1u << 30);
    EXPECT_EQ(reader->Read(state, buffer.data(), 2000), 0u);
    EXPECT_TRUE(state.endReached);
    state.loop = true;
    EXPECT_EQ(reader->Read(state, buffer.data(), 2000), 2000u);
}

// With no frames to repeat, a looping read has to return 0 instead of rewinding forever in search
// of data.
TEST(OggReader, SoundWithoutSamplesEndsALoopingRead) {
    auto reader = ProbeBytes(MakeOggBytes(0.0, 1, 22050), "silent.ogg");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetDataSize(), 0u);
    sSoundReadState state;
    state.loop = true;
    reader->ResetState(state);
    std::vector<uint8_t> buffer(44100);
    EXPECT_EQ(reader->Read(state, buffer.data(), uint32_t(buffer.size())), 0u);
}

TEST(OggReader, BrokenStreamsAreRefusedWithOneLine) {
    const auto valid = MakeOggBytes(0.2, 1, 22050);
    const auto longer = MakeOggBytes(2.0, 1, 22050);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> garbled = valid;
    // Starts at byte 28, behind the first Ogg page header (27 bytes and one segment entry), so the
    // stream still opens with a proper page mark and the damage lies in the Vorbis headers.
    for (size_t i = 28; i < 120 && i < garbled.size(); ++i)
        garbled[i] ^= 0x5a;
    const Case kCases[] = {
        {"page header only", std::vector<uint8_t>(valid.begin(), valid.begin() + 20)},
        {"headers garbled", garbled},
        {"cut in the setup header", std::vector<uint8_t>(valid.begin(), valid.begin() + 200)},
        // Half of a longer sound is refused whole, not played in part.
        {"cut in the audio", std::vector<uint8_t>(longer.begin(), longer.begin() + longer.size() / 2)},
    };
    for (const Case& c : kCases) {
        // A fresh capture for each case, so that the count of one error belongs to that case
        // alone.
        cLogCapture log;
        EXPECT_EQ(ProbeBytes(c.bytes, "broken.ogg"), nullptr) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
        EXPECT_TRUE(log.Contains("broken.ogg")) << c.what;
    }
}
