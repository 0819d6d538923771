#include "engine/sound/OpenAlSource.h"

#include "core/Log.h"

#include <algorithm>

namespace {

// One second of PCM per streaming buffer, but never more than this: the
// format comes from the file, and a lying rate must not size huge buffers.
constexpr int64_t kMaxStreamBufferBytes = 4 * 1024 * 1024;

}  // namespace

cOpenAlSource::cOpenAlSource(cSoundImpl* backEnd) : m_backEnd(backEnd) {}

void cOpenAlSource::AttachReader(cSoundFormatReader* reader) {
    m_reader = reader;
    if (!m_reader)
        return;
    const sSoundFormat& format = m_reader->GetFormat();
    m_format.channels = format.channels;
    m_format.bitsPerSample = format.bitsPerSample;
    m_format.samplesPerSecond = static_cast<int>(std::min<uint32_t>(format.samplesPerSec, 1u << 24));
    m_format.streams = m_reader->IsStreaming();
    const int frameBytes = format.channels * (format.bitsPerSample / 8);
    // OpenAL plays mono and stereo of 8 or 16 bits; anything else (only a
    // crafted header says so) gets no voice and ends at its first tick.
    m_playable = (format.channels == 1 || format.channels == 2) &&
                 (format.bitsPerSample == 8 || format.bitsPerSample == 16) && m_format.samplesPerSecond > 0 &&
                 format.blockAlign == frameBytes;
    if (!m_playable)
        return;
    // Whole frames, so that every buffer handed to OpenAL is too.
    const int64_t second = static_cast<int64_t>(frameBytes) * m_format.samplesPerSecond;
    m_format.avgBytesPerSecond =
        static_cast<int>(std::min(second, kMaxStreamBufferBytes / frameBytes * frameBytes));
    m_totalFrames = m_reader->GetDataSize() / frameBytes;
}

cOpenAlSource::~cOpenAlSource() {
    ReleaseVoice();
}

int cOpenAlSource::BufferIndex(uint32_t buffer) const {
    for (int i = 0; i < cSoundVoice::kBufferCount; ++i)
        if (m_voice->buffers[i] == buffer)
            return i;
    return -1;
}

void cOpenAlSource::SetGain(float gain) {
    m_gain = gain;
    if (m_voice)
        m_voice->SetGain(gain);
}

void cOpenAlSource::PauseSource() {
    if (m_voice)
        m_voice->Pause(m_gain);
}

void cOpenAlSource::PlaySource() {
    if (m_voice)
        m_voice->Play(m_gain);
}

int64_t cOpenAlSource::GetSampleOffset() const {
    return m_voice->GetSampleOffset();
}

void cOpenAlSource::ApplyLooping(bool loop) {
    if (!m_voice || m_format.streams)
        return;
    m_voice->SetLooping(loop);
}

void cOpenAlSource::AcquireVoice() {
    ReleaseVoice();
    m_queued = 0;
    if (m_playable && m_backEnd)
        m_voice = m_backEnd->AcquireVoice(m_format);
}

void cOpenAlSource::WrapStoredPosition() {
    if (m_totalFrames > 0 && m_readState.loop)
        m_storedPosition %= m_totalFrames;
}

void cOpenAlSource::ReleaseVoice() {
    if (!m_voice)
        return;
    const eVoiceState state = m_voice->GetState();
    if (m_format.streams) {
        if (state == eVoiceState::Playing || state == eVoiceState::Paused) {
            m_storedPosition += GetSampleOffset();
        } else if (state == eVoiceState::Stopped) {
            // Ran dry: everything queued has been heard and counts as processed.
            const int processed = m_voice->GetProcessedCount();
            for (int i = 0; i < processed && i < cSoundVoice::kBufferCount; ++i) {
                uint32_t buffer = 0;
                m_voice->UnqueueBuffer(buffer);
                int index = BufferIndex(buffer);
                if (index >= 0)
                    m_storedPosition += m_voice->bufferFrames[index];
            }
        }
        WrapStoredPosition();
    } else {
        m_storedPosition = GetSampleOffset();
    }
    m_voice->Reset();
    m_backEnd->ReleaseVoice(m_voice);
    m_voice = nullptr;
    m_queued = 0;
}

int64_t cOpenAlSource::GetSamplePosition() const {
    if (!m_voice)
        return m_storedPosition;
    if (!m_format.streams)
        return GetSampleOffset();
    int64_t position = m_storedPosition;
    if (m_voice->GetState() == eVoiceState::Stopped) {
        // Ran dry before the tick took the buffers off: all of them played.
        for (int64_t frames : m_voice->bufferFrames)
            position += frames;
    } else {
        position += GetSampleOffset();
    }
    // A looping stream counts on past the end; report where in the sound it is.
    if (m_readState.loop && m_totalFrames > 0)
        position %= m_totalFrames;
    return position;
}

void cOpenAlSource::RefillBuffer(uint32_t buffer, uint32_t parts) {
    int index = BufferIndex(buffer);
    if (index < 0)
        return;
    std::vector<uint8_t>& data = m_voice->streamData[index];
    m_voice->bufferFrames[index] = 0;
    if (data.empty() || !m_reader)
        return;
    const int frameBytes = m_format.channels * (m_format.bitsPerSample / 8);
    uint32_t wanted = static_cast<uint32_t>(data.size());
    if (parts > 1 && frameBytes > 0)
        wanted = std::max<uint32_t>(wanted / parts / frameBytes, 1) * frameBytes;
    uint32_t bytes = m_reader->Read(m_readState, data.data(), std::min<uint32_t>(wanted, data.size()));
    bytes -= bytes % frameBytes;
    if (bytes == 0)
        return;  // the end of data that does not loop: the buffer stays off the queue
    m_voice->FillBuffer(buffer, data.data(), static_cast<int>(bytes));
    if (m_voice->QueueBuffer(buffer)) {
        m_voice->bufferFrames[index] = bytes / frameBytes;
        ++m_queued;
    }
}

void cOpenAlSource::QueueWhole(uint32_t buffer) {
    const std::vector<uint8_t>& data = m_reader->GetInMemoryData();
    const int frameBytes = m_format.channels * (m_format.bitsPerSample / 8);
    const int bytes = static_cast<int>(std::min<size_t>(data.size() - data.size() % frameBytes, 0x7fffffff));
    if (bytes == 0)
        return;
    m_voice->FillBufferInPlace(buffer, data.data(), bytes);
    if (m_voice->QueueBuffer(buffer))
        ++m_queued;
}

void cOpenAlSource::UpdateStream(bool start) {
    if (!m_voice) {
        // How a channel that got no voice (no device, pool empty) ends.
        StopNow();
        return;
    }
    if (start) {
        if (m_format.streams) {
            WrapStoredPosition();
            m_reader->SeekSamples(m_readState, static_cast<uint64_t>(m_storedPosition));
            // A quarter of a buffer starts the sound; the other buffers are
            // filled whole, one an update, after it. A buffer is a second of
            // sound: decoding all of them at the start stalled the frame
            // that started it (a movie restarting its sound), and a quarter
            // second is still many updates ahead of running dry.
            for (int64_t& frames : m_voice->bufferFrames)
                frames = 0;
            RefillBuffer(m_voice->buffers[0], kStartParts);
            m_primed = 1;
        } else {
            QueueWhole(m_voice->buffers[0]);
            m_voice->SetSampleOffset(m_storedPosition);
        }
        return;
    }
    if (!m_format.streams) {
        if (m_voice->GetState() == eVoiceState::Stopped)
            StopNow();
        return;
    }
    const int processed = m_voice->GetProcessedCount();
    if (processed > cSoundVoice::kBufferCount)
        return;
    if (m_primed < cSoundVoice::kBufferCount)
        RefillBuffer(m_voice->buffers[m_primed++]);
    for (int i = 0; i < processed; ++i) {
        uint32_t buffer = 0;
        if (!m_voice->UnqueueBuffer(buffer))
            break;
        int index = BufferIndex(buffer);
        if (index >= 0)
            m_storedPosition += m_voice->bufferFrames[index];
        RefillBuffer(buffer);
    }
    const int queued = m_voice->GetQueuedCount();
    m_queued = queued > 0 ? static_cast<uint32_t>(queued) : 0;
    if (queued <= 0) {
        StopNow();  // the sound has ended
        return;
    }
    // Ran dry (a stall longer than the queue) while data remains: go on.
    if (m_voice->GetState() != eVoiceState::Playing)
        PlaySource();
}
