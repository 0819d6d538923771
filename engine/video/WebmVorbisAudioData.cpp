/*
 * Turns the Vorbis packets of a movie's audio track into PCM bytes, as many as the caller asks
 * for. The constructor feeds the three codec headers to libvorbis and sets up the converter, and a
 * failure at any step leaves the object invalid, so that decoding returns 0. Each request is
 * served from leftover bytes first, then by feeding one packet at a time and draining what the
 * synthesis yields. A packet rarely ends where a request does, so the surplus is kept and goes out
 * before anything newer.
 */
#include "engine/video/WebmVorbisAudioData.h"

#include "core/Log.h"
#include "engine/video/ResourceLock.h"
#include "engine/video/WebmSegment.h"
#include "engine/video/XiphLacing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kTargetChannels = 2;
constexpr int kTargetRate = 44100;
// Vorbis allows up to 255 channels; SDL's converter takes up to 8.
constexpr int kMaxChannels = 8;
constexpr long kMaxRate = 192000;
}  // namespace

int16_t FloatToPcm16(float sample) {
    float value = std::floor(sample * 32767.0f + 0.5f);
    // The test is negated because a NaN fails every comparison and so lands here too, becoming
    // silence. Both limits are checked before the cast, since converting an out-of-range float to
    // an integer is undefined. For example 0.5 gives floor(16384.0) = 16384, and 1.5 is limited to
    // 32767.
    if (!(value >= -32768.0f))  // also NaN
        return value != value ? 0 : -32768;
    if (value > 32767.0f)
        return 32767;
    return static_cast<int16_t>(value);
}

WebmVorbisAudioData::WebmVorbisAudioData(const cWebmTrack* track, bool deviceOpened) : m_track(track) {
    m_playing.store(deviceOpened, std::memory_order_relaxed);
    // Set up before the first early return, because the destructor clears both structures even
    // when the set-up fails.
    vorbis_info_init(&m_info);
    vorbis_comment_init(&m_comment);
    m_packetData.reserve(4096);
    if (!track)
        return;
    const std::vector<uint8_t>& codecPrivate = track->GetCodecPrivate();
    std::vector<sLacedPacket> headers;
    if (!ParseXiphLacing(codecPrivate.data(), codecPrivate.size(), 3, headers)) {
        LOG_ERROR("webm vorbis init error: the headers of audio track %lld are not three laced packets",
                  static_cast<long long>(track->GetNumber()));
        return;
    }
    for (int i = 0; i < 3; ++i) {
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(headers[static_cast<size_t>(i)].data);
        packet.bytes = static_cast<long>(headers[static_cast<size_t>(i)].size);
        // libvorbis accepts the identification header only in a packet marked as the beginning of
        // the stream.
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.packetno = i;
        // Later headers make no sense after a rejected one.
        if (vorbis_synthesis_headerin(&m_info, &m_comment, &packet) < 0) {
            LOG_ERROR("webm vorbis init error: header %d of audio track %lld rejected", i,
                      static_cast<long long>(track->GetNumber()));
            return;
        }
    }
    if (m_info.channels < 1 || m_info.channels > kMaxChannels || m_info.rate <= 0 || m_info.rate > kMaxRate) {
        LOG_ERROR("webm vorbis init error: %d channels at %ld Hz are not supported", m_info.channels,
                  m_info.rate);
        return;
    }
    if (vorbis_synthesis_init(&m_dspState, &m_info) != 0) {
        LOG_ERROR("webm vorbis init error: synthesis set-up failed");
        return;
    }
    vorbis_block_init(&m_dspState, &m_block);
    // Set apart from m_valid: if the converter cannot be built, the destructor must still clear
    // the block and the synthesis state.
    m_synthesisReady = true;
    if (!m_converter.Build(m_info.channels, static_cast<int>(m_info.rate), kTargetChannels, kTargetRate))
        return;
    // The headers were packets 0 to 2, so audio starts at 3.
    m_packetNumber = 3;
    m_valid = true;
}

WebmVorbisAudioData::~WebmVorbisAudioData() {
    // Goes from the dependent to the owner: the synthesis state refers to m_info, which is
    // therefore cleared last.
    if (m_synthesisReady) {
        vorbis_block_clear(&m_block);
        vorbis_dsp_clear(&m_dspState);
    }
    vorbis_comment_clear(&m_comment);
    vorbis_info_clear(&m_info);
}

bool WebmVorbisAudioData::FeedPacket() {
    for (;;) {
        if (!m_currentEntry) {
            m_currentEntry = m_track->GetFirst();
            m_frameIndex = 0;
        } else if (!m_currentEntry->EOS() && m_frameIndex >= m_currentEntry->GetBlock()->GetFrameCount()) {
            m_currentEntry = m_track->GetNext(m_currentEntry);
            m_frameIndex = 0;
        }
        // The end entry stays current, so further calls return false again.
        if (m_currentEntry->EOS())
            return false;
        const cWebmBlock* block = m_currentEntry->GetBlock();
        if (m_frameIndex >= block->GetFrameCount())
            continue;  // an empty block: the next round moves on
        // The index moves on before the read, so a frame that cannot be read is skipped rather
        // than tried forever.
        const sWebmFrame& frame = block->GetFrame(m_frameIndex++);
        bool read = false;
        {
            auto resources = LockResources();
            m_packetData.resize(static_cast<size_t>(frame.len));
            read = frame.Read(m_track->GetReader(), m_packetData.data()) == 0;
        }
        if (!read) {
            LOG_ERROR("webm: cannot read an audio frame of %lld bytes at %lld",
                      static_cast<long long>(frame.len), static_cast<long long>(frame.pos));
            continue;
        }
        m_packet = ogg_packet{};
        m_packet.packet = m_packetData.data();
        m_packet.bytes = static_cast<long>(m_packetData.size());
        m_packet.packetno = m_packetNumber++;
        // A packet the decoder refuses is dropped but still counts as fed; the caller then drains
        // nothing and asks for the next one.
        if (vorbis_synthesis(&m_block, &m_packet) == 0)
            vorbis_synthesis_blockin(&m_dspState, &m_block);
        return true;
    }
}

void WebmVorbisAudioData::DrainSamples(uint8_t* destination, int bytes, int& written) {
    float** pcm = nullptr;
    int channels = m_info.channels;
    int multiple = m_converter.GetLengthMultiple();
    for (int samples; (samples = vorbis_synthesis_pcmout(&m_dspState, &pcm)) > 0;) {
        size_t values = static_cast<size_t>(samples) * static_cast<size_t>(channels);
        // Conversion happens in place, so the buffer has room for the longest result: 1024 stereo
        // samples are 2048 values or 4096 bytes, times the multiple.
        m_convertBuffer.resize(values * 2 * static_cast<size_t>(multiple));
        uint8_t* out = m_convertBuffer.data();
        for (int s = 0; s < samples; ++s) {
            for (int c = 0; c < channels; ++c) {
                uint16_t value = static_cast<uint16_t>(FloatToPcm16(pcm[c][s]));
                *out++ = static_cast<uint8_t>(value & 0xFF);
                *out++ = static_cast<uint8_t>(value >> 8);
            }
        }
        // Tells libvorbis the samples are used up; without it the next pcmout would return them
        // again. It comes after the copy because pcm points into the decoder's own buffers.
        vorbis_synthesis_read(&m_dspState, samples);
        // The real converted length: shrinking conversions deliver less than they were given.
        int length = m_converter.Convert(m_convertBuffer.data(), static_cast<int>(values * 2));
        if (length <= 0)
            continue;
        // Once the destination is full this is 0 and whole batches go to m_pending, but the loop
        // still empties the synthesis before another packet is fed. With 1000 bytes of room and
        // 4096 converted, 1000 are copied and 3096 wait.
        int direct = std::min(length, bytes - written);
        std::memcpy(destination + written, m_convertBuffer.data(), static_cast<size_t>(direct));
        written += direct;
        if (direct < length)
            m_pending.insert(m_pending.end(), m_convertBuffer.begin() + direct,
                             m_convertBuffer.begin() + length);
    }
}

int WebmVorbisAudioData::Decode(uint8_t* destination, int bytes) {
    if (!m_valid || !destination || bytes <= 0)
        return 0;
    int written = 0;
    while (written < bytes) {
        size_t available = m_pending.size() - m_pendingStart;
        if (available > 0) {
            size_t n = std::min(available, static_cast<size_t>(bytes - written));
            std::memcpy(destination + written, m_pending.data() + m_pendingStart, n);
            m_pendingStart += n;
            written += static_cast<int>(n);
            // Consumed bytes are only skipped by the offset; the vector is emptied once all are
            // taken, which saves shifting the rest on each request.
            if (m_pendingStart == m_pending.size()) {
                m_pending.clear();
                m_pendingStart = 0;
            }
            continue;
        }
        if (m_endOfStream || !FeedPacket()) {
            m_endOfStream = true;
            // A final partial request still counts as playing; the flag drops on the next call,
            // which delivers nothing. With 1500 bytes left and 4096 asked for, the first call
            // returns 1500 and the second 0.
            SetPlaying(written > 0);
            return written;
        }
        DrainSamples(destination, bytes, written);
    }
    return written;
}
