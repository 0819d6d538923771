/*
 * Checks the WAV reader against generated files, hand-built headers and streams that fail midway.
 * Bytes go through the probe, which gives a reader or null; a reader then serves any number of
 * read states, each with its own position, loop flag and end flag. ResetState comes before the
 * first seek or read of a state. The helpers below patch single header fields or build whole files
 * around a chosen format record, so that a case differs from a good file only where it means to.
 * Refusals are also judged by the log: one error line for a broken WAV, none for data of another
 * kind.
 */
#include "engine/sound/WavFormatReader.h"
#include "tests/engine/sound/SoundFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Overwrites four bytes in place, lowest byte first as RIFF stores numbers: 401 (0x191) becomes 91
// 01 00 00. The vector must already reach at + 4, since nothing is grown or checked.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// Offsets in the canonical 44-byte header the writer produces.
constexpr size_t kFmtSize = 16, kTag = 20, kChannels = 22, kRate = 24, kAlign = 32, kBits = 34,
                 kDataSize = 40;

// Gives the sample bytes as a 16-bit data chunk holds them, low byte first: -2 becomes FE FF.
// Tests compare what the reader returns with this, so it is written apart from the fixture that
// makes the files.
std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = uint8_t(samples[i]);
        bytes[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    return bytes;
}

// A 16-bit WAV of the samples whose "fmt " chunk is the given body.
std::vector<uint8_t> WavWithFormat(const std::vector<uint8_t>& fmt, const std::vector<int16_t>& samples) {
    const std::vector<uint8_t> pcm = Pcm16Bytes(samples);
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0,   0,   0, 0, 'W', 'A',
                                  'V', 'E', 'f', 'm', 't', ' ', 0, 0, 0,   0};
    // The chunk size is that of the record alone. For an odd record the pad byte added below is
    // not counted, so 19 is stored though 20 bytes follow.
    PutU32(bytes, 16, uint32_t(fmt.size()));
    bytes.insert(bytes.end(), fmt.begin(), fmt.end());
    if (fmt.size() & 1)
        bytes.push_back(0);
    const size_t dataHead = bytes.size();
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a', 0, 0, 0, 0});
    PutU32(bytes, dataHead + 4, uint32_t(pcm.size()));
    bytes.insert(bytes.end(), pcm.begin(), pcm.end());
    // The RIFF size leaves out its own 8-byte head and can be filled in only once everything is
    // appended. A 16-byte record with 300 stereo frames gives 20 + 16 + 8 + 1200 = 1244 bytes, so
    // 1236 is stored.
    PutU32(bytes, 4, uint32_t(bytes.size() - 8));
    return bytes;
}

// The 16-byte base format record of 16-bit PCM under the tag.
std::vector<uint8_t> BaseFormat(uint16_t tag, uint16_t channels, uint32_t rate) {
    std::vector<uint8_t> fmt(16);
    PutU16(fmt, 0, tag);
    PutU16(fmt, 2, channels);
    PutU32(fmt, 4, rate);
    // Bytes per second and the block align at 12 are derived from the rate and channels, so the
    // record agrees with itself: 11025 Hz stereo gives 44100 and 4.
    PutU32(fmt, 8, rate * channels * 2);
    PutU16(fmt, 12, uint16_t(channels * 2));
    PutU16(fmt, 14, 16);
    return fmt;
}

// The extensible record (tag 0xFFFE) with the sub-format GUID whose first
// field is subFormat (1 PCM, 3 float); extraSize as stored.
std::vector<uint8_t> ExtensibleFormat(uint16_t channels, uint32_t rate, uint32_t subFormat,
                                      uint16_t extraSize = 22) {
    std::vector<uint8_t> fmt = BaseFormat(0xFFFE, channels, rate);
    // 16 base bytes, 2 for the extra size and 22 of extension make 40. The record keeps this
    // length whatever extraSize says, which lets a case store a size that contradicts it.
    fmt.resize(40);
    PutU16(fmt, 16, extraSize);
    PutU16(fmt, 18, 16);
    PutU32(fmt, 20, channels == 2 ? 3u : 4u);
    const uint8_t guidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    PutU32(fmt, 24, subFormat);
    std::copy(std::begin(guidTail), std::end(guidTail), fmt.begin() + 28);
    return fmt;
}

}  // namespace

TEST(WavReader, GeneratedFilesReadBackInEveryLayout) {
    struct Case {
        uint16_t channels, bits;
    };
    // The frame size runs from 1 byte (mono, 8 bits) to 4 (stereo, 16 bits), and with 3001 frames
    // the 8-bit mono data has an odd length.
    const Case kCases[] = {{1, 16}, {2, 16}, {1, 8}, {2, 8}};
    for (const Case& c : kCases) {
        const size_t frames = 3001;
        const auto samples = MakeRamp(frames, c.channels);
        auto reader = ProbeBytes(MakeWavBytes(samples, c.channels, 22050, c.bits), "ramp.wav");
        ASSERT_NE(reader, nullptr) << c.channels << "ch " << c.bits << "bit";
        ASSERT_NE(dynamic_cast<cWavFormatReader*>(reader.get()), nullptr);
        const sSoundFormat& format = reader->GetFormat();
        EXPECT_EQ(format.formatTag, 1);
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.samplesPerSec, 22050u);
        EXPECT_EQ(format.bitsPerSample, c.bits);
        EXPECT_EQ(format.blockAlign, c.channels * c.bits / 8);
        EXPECT_EQ(format.avgBytesPerSec, 22050u * format.blockAlign);
        EXPECT_EQ(reader->GetDataSize(), frames * format.blockAlign);
        EXPECT_EQ(reader->GetDataStart(), 44u);
        EXPECT_TRUE(reader->IsStreaming());

        // 8-bit WAV samples are unsigned with silence at 128, so the high byte of each 16-bit
        // sample is moved up by 128: -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
        std::vector<uint8_t> expected;
        if (c.bits == 16)
            expected = Pcm16Bytes(samples);
        else
            for (int16_t s : samples)
                expected.push_back(uint8_t((s >> 8) + 128));
        sSoundReadState state;
        reader->ResetState(state);
        // An odd chunk size: reads still come back as whole frames.
        EXPECT_EQ(ReadAll(*reader, state, 1001), expected);
        EXPECT_TRUE(state.endReached);
    }
}

TEST(WavReader, OneSecondOfStereo16IsOneSecondLong) {
    auto reader = ProbeBytes(MakeWavBytes(MakeRamp(44100, 2), 2, 44100), "second.wav");
    ASSERT_NE(reader, nullptr);
    // 44100 frames of 4 bytes are 176400 bytes, which is also the byte rate.
    EXPECT_FLOAT_EQ(reader->GetDuration(), 1.0f);
}

TEST(WavReader, CraftedHeadersAreRefusedWithOneLine) {
    // 100 stereo frames make 400 data bytes, so the data size of 401 below is too large by a
    // single byte.
    const auto valid = MakeWavBytes(MakeRamp(100, 2), 2, 8000);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each change is made to a fresh copy, so one case never carries the damage of another.
    auto with = [&](auto change) {
        auto bytes = valid;
        change(bytes);
        return bytes;
    };
    // Every case still begins with "RIFF", so the reader has to refuse it aloud instead of leaving
    // it to other readers. The sizes near the 32-bit limit catch checks made by plain addition:
    // 0xFFFFFFF0 + 20 wraps round to 4 and would seem to fit.
    const Case kCases[] = {
        {"form type", with([](auto& b) { std::memcpy(&b[8], "AVI ", 4); })},
        {"header cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + 10)},
        {"fmt chunk of 14 bytes", with([](auto& b) { PutU32(b, kFmtSize, 14); })},
        {"fmt chunk past the end", with([](auto& b) { PutU32(b, kFmtSize, 0xFFFFFFF0u); })},
        {"fmt cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + 30)},
        {"float samples", with([](auto& b) { PutU16(b, kTag, 3); })},
        {"zero channels", with([](auto& b) { PutU16(b, kChannels, 0); })},
        {"six channels", with([](auto& b) { PutU16(b, kChannels, 6); })},
        {"zero rate", with([](auto& b) { PutU32(b, kRate, 0); })},
        {"huge rate", with([](auto& b) { PutU32(b, kRate, 0xFFFFFFFFu); })},
        {"12 bits", with([](auto& b) { PutU16(b, kBits, 12); })},
        {"block align mismatch", with([](auto& b) { PutU16(b, kAlign, 3); })},
        {"zero block align", with([](auto& b) { PutU16(b, kAlign, 0); })},
        {"data chunk past the end", with([](auto& b) { PutU32(b, kDataSize, 401); })},
        {"huge data chunk", with([](auto& b) { PutU32(b, kDataSize, 0xFFFFFFFFu); })},
        {"no fmt chunk", with([](auto& b) { std::memcpy(&b[12], "junk", 4); })},
    };
    for (const Case& c : kCases) {
        cLogCapture log;
        EXPECT_EQ(ProbeBytes(c.bytes, "crafted.wav"), nullptr) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
        EXPECT_TRUE(log.Contains("crafted.wav")) << c.what;
    }
}

TEST(WavReader, PcmIsReadWhateverFormOfFmtChunkCarriesIt) {
    const auto samples = MakeRamp(300, 2);
    auto withExtra = [](std::vector<uint8_t> fmt, std::vector<uint8_t> extra) {
        fmt.insert(fmt.end(), extra.begin(), extra.end());
        return fmt;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> fmt;
    };
    // The bytes behind the base record must be skipped, not taken for the next chunk. The 19-byte
    // record also needs its pad byte stepped over.
    const Case kCases[] = {
        {"16-byte record", BaseFormat(1, 2, 11025)},
        {"18 bytes with an extra size of 0", withExtra(BaseFormat(1, 2, 11025), {0, 0})},
        {"odd-sized 19 bytes", withExtra(BaseFormat(1, 2, 11025), {0, 0, 7})},
        {"extensible with the PCM sub-format", ExtensibleFormat(2, 11025, 1)},
        {"extensible followed by more bytes", withExtra(ExtensibleFormat(2, 11025, 1), {1, 2, 3, 4})},
    };
    for (const Case& c : kCases) {
        cLogCapture log;
        auto reader = ProbeBytes(WavWithFormat(c.fmt, samples), "form.wav");
        ASSERT_NE(reader, nullptr) << c.what;
        EXPECT_EQ(log.ErrorCount(), 0) << c.what;
        const sSoundFormat& format = reader->GetFormat();
        // The extensible cases store the tag 0xFFFE, yet the reader reports plain PCM, so its
        // callers see one tag for both forms.
        EXPECT_EQ(format.formatTag, 1) << c.what;
        EXPECT_EQ(format.channels, 2) << c.what;
        EXPECT_EQ(format.samplesPerSec, 11025u) << c.what;
        EXPECT_EQ(format.bitsPerSample, 16) << c.what;
        // 12 bytes of RIFF head and 8 of chunk head come before the record, then its pad byte if
        // odd, then the 8-byte data head: 44 for 16 bytes, 48 for 19, 68 for 40.
        EXPECT_EQ(reader->GetDataStart(), 20u + c.fmt.size() + (c.fmt.size() & 1) + 8u) << c.what;
        sSoundReadState state;
        reader->ResetState(state);
        EXPECT_EQ(ReadAll(*reader, state, 256), Pcm16Bytes(samples)) << c.what;
    }
}

TEST(WavReader, ExtensibleFilesOtherThanPcmAreRefusedWithOneLine) {
    const auto samples = MakeRamp(100, 2);
    auto cut = [](std::vector<uint8_t> fmt, size_t size) {
        // WavWithFormat stores the shortened size, so the chunk itself is well formed and only the
        // record inside it is incomplete.
        fmt.resize(size);
        return fmt;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> fmt;
    };
    // The GUID starts at byte 24 of the record, so 18 bytes hold none of it and 30 only a part.
    // The last case has all 40 bytes but claims an extra size of 10 where 22 are needed.
    const Case kCases[] = {
        {"float sub-format", ExtensibleFormat(2, 8000, 3)},
        {"record cut after the extra size", cut(ExtensibleFormat(2, 8000, 1), 18)},
        {"record cut inside the GUID", cut(ExtensibleFormat(2, 8000, 1), 30)},
        {"extra size too small", ExtensibleFormat(2, 8000, 1, 10)},
    };
    for (const Case& c : kCases) {
        cLogCapture log;
        EXPECT_EQ(ProbeBytes(WavWithFormat(c.fmt, samples), "extensible.wav"), nullptr) << c.what;
        EXPECT_EQ(log.ErrorCount(), 1) << c.what;
        EXPECT_TRUE(log.Contains("extensible.wav")) << c.what;
    }
}

TEST(WavReader, OtherDataIsLeftToOtherReadersSilently) {
    // None of these holds a full "RIFF" mark, so another reader may still want the bytes and an
    // error line here would be wrong.
    const std::vector<std::vector<uint8_t>> kCases = {
        {}, {'R', 'I'}, {'V', 'A', 'G', 'p', 0, 0, 0, 0, 1, 2, 3, 4}};
    for (const auto& bytes : kCases) {
        cLogCapture log;
        EXPECT_EQ(ProbeBytes(bytes, "other.vag"), nullptr);
        EXPECT_EQ(log.ErrorCount(), 0);
    }
}

TEST(WavReader, ChunksBeforeDataAreWalkedIncludingOddPadding) {
    // "fmt ", an odd-sized "LIST" with its pad byte, then "data".
    const auto samples = MakeRamp(50, 1);
    const auto plain = MakeWavBytes(samples, 1, 8000);
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    std::vector<uint8_t> bytes(plain.size() + sizeof(list));
    // Byte 36 is where the 16-byte fmt chunk ends (12 + 8 + 16). A walk that forgot the pad byte
    // would land one byte early and miss the "data" mark. The RIFF size is copied unchanged, so
    // the walk cannot count on it covering the 12 added bytes.
    std::copy(plain.begin(), plain.begin() + 36, bytes.begin());
    std::copy(std::begin(list), std::end(list), bytes.begin() + 36);
    std::copy(plain.begin() + 36, plain.end(), bytes.begin() + 36 + sizeof(list));
    auto reader = ProbeBytes(bytes, "list.wav");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetDataStart(), 44u + sizeof(list));
    sSoundReadState state;
    reader->ResetState(state);
    EXPECT_EQ(ReadAll(*reader, state, 64), Pcm16Bytes(samples));
}

TEST(WavReader, EmptySoundsEndEveryRead) {
    const auto plain = MakeWavBytes({}, 1, 8000);
    // Cut right after the fmt chunk. A missing data chunk means an empty sound, while a missing
    // fmt chunk is refused.
    const std::vector<uint8_t> noDataChunk(plain.begin(), plain.begin() + 36);
    for (const auto& bytes : {plain, noDataChunk}) {
        auto reader = ProbeBytes(bytes, "empty.wav");
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->GetDataSize(), 0u);
        EXPECT_EQ(reader->GetDuration(), 0.0f);
        for (bool loop : {false, true}) {
            sSoundReadState state;
            state.loop = loop;
            reader->ResetState(state);
            uint8_t buffer[4000];
            EXPECT_EQ(reader->Read(state, buffer, sizeof(buffer)), 0u) << loop;
            // A looping read of an empty sound must return 0 instead of wrapping for ever, and it
            // does not report an end, because a looping sound has none.
            EXPECT_EQ(state.endReached, !loop);
        }
    }
}

// A stream that reports a size but gives no bytes past its header: a pack
// entry whose file shrank under us.
class cDryStream : public cMemoryStream {
public:
    // Only the position where a read starts is tested: header reads pass through, and from byte 44
    // on nothing comes.
    uint32_t Read(void* buffer, uint32_t count) override {
        return GetPosition() >= 44 ? 0 : cMemoryStream::Read(buffer, count);
    }
};

TEST(WavReader, AStreamThatRunsDryEndsALoopingRead) {
    const auto bytes = MakeWavBytes(MakeRamp(1000, 1), 1, 8000);
    auto stream = std::make_shared<cDryStream>();
    stream->Write(bytes.data(), uint32_t(bytes.size()));
    stream->Seek(0, eSeekOrigin::Start);
    // Opened directly, since ProbeBytes takes bytes and could not be given this stream.
    auto reader = cWavFormatReader::Open(stream, "dry.wav");
    ASSERT_NE(reader, nullptr);
    sSoundReadState state;
    state.loop = true;
    reader->ResetState(state);
    // The buffer would take eight passes over the 2000 data bytes the header promises. As no pass
    // brings any byte, the read has to give up and not wrap again.
    std::vector<uint8_t> buffer(16000);
    EXPECT_EQ(reader->Read(state, buffer.data(), uint32_t(buffer.size())), 0u);
}

TEST(WavReader, LoopingReadWrapsInsideOneRead) {
    const auto samples = MakeRamp(100, 1);
    auto reader = ProbeBytes(MakeWavBytes(samples, 1, 8000), "loop.wav");
    ASSERT_NE(reader, nullptr);
    const auto once = Pcm16Bytes(samples);
    sSoundReadState state;
    state.loop = true;
    reader->ResetState(state);
    // Frame 60 is byte 120, which leaves 80 bytes of the first pass. Two full passes of 200 and
    // the first 20 bytes of another fill the buffer: 80 + 400 + 20 = 500.
    reader->SeekSamples(state, 60);
    std::vector<uint8_t> buffer(2 * 250);
    ASSERT_EQ(reader->Read(state, buffer.data(), uint32_t(buffer.size())), buffer.size());
    std::vector<uint8_t> expected(once.begin() + 120, once.end());
    for (int pass = 0; pass < 2; ++pass)
        expected.insert(expected.end(), once.begin(), once.end());
    expected.insert(expected.end(), once.begin(), once.begin() + 20);
    EXPECT_EQ(buffer, expected);
    EXPECT_FALSE(state.endReached);
}

TEST(WavReader, SeekSamplesMovesToTheFrameAndClampsAtTheEnd) {
    const auto samples = MakeRamp(500, 2);
    auto reader = ProbeBytes(MakeWavBytes(samples, 2, 8000), "seek.wav");
    ASSERT_NE(reader, nullptr);
    const auto all = Pcm16Bytes(samples);
    sSoundReadState state;
    reader->ResetState(state);
    reader->SeekSamples(state, 123);
    std::vector<uint8_t> buffer(40);
    ASSERT_EQ(reader->Read(state, buffer.data(), 40), 40u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(all.begin() + 123 * 4, all.begin() + 123 * 4 + 40));
    // The largest 64-bit frame number lies far past the 500 frames, and four times it no longer
    // fits in 64 bits. The state must land at the end, where the next read gives nothing and sets
    // endReached.
    reader->SeekSamples(state, ~0ull);
    EXPECT_EQ(reader->Read(state, buffer.data(), 40), 0u);
    EXPECT_TRUE(state.endReached);
}

TEST(WavReader, TwoStatesOnTwoThreadsKeepTheirOwnPositions) {
    const size_t frames = 40000;
    const auto samples = MakeRamp(frames, 2);
    auto reader = ProbeBytes(MakeWavBytes(samples, 2, 44100), "shared.wav");
    ASSERT_NE(reader, nullptr);
    const auto expected = Pcm16Bytes(samples);
    // Odd, different chunk sizes interleave the two readers' seeks and reads.
    auto play = [&](uint32_t chunk, std::vector<uint8_t>& out) {
        // The state belongs to the thread, while the reader and the stream under it are shared. A
        // seek and its read must therefore act as one step, or one thread would get bytes from the
        // other's position.
        sSoundReadState state;
        reader->ResetState(state);
        out = ReadAll(*reader, state, chunk);
    };
    std::vector<uint8_t> a, b;
    // std::thread copies its arguments, so the output vectors are passed by std::ref. They may be
    // looked at only after both joins.
    std::thread first(play, 4 * 37, std::ref(a));
    std::thread second(play, 4 * 101, std::ref(b));
    first.join();
    second.join();
    EXPECT_TRUE(a == expected);
    EXPECT_TRUE(b == expected);
}
