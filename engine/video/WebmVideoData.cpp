#include "engine/video/WebmVideoData.h"

#include "core/Log.h"
#include "engine/video/FrameConvert.h"
#include "engine/video/FrameTarget.h"
#include "engine/video/ResourceLock.h"
#include "engine/video/WebmSegment.h"

#include <vpx/vp8dx.h>

#include <cmath>

namespace {
// Larger pictures are no movie of ours: refuse them before the decoder sees them.
constexpr int64_t kMaxPictureSide = 16384;
// A frame more than this many frames late starts the search for a key frame.
constexpr int kFramesBehindForJump = 10;
// Frames counted to estimate a missing frame rate.
constexpr int kFramesForEstimate = 61;
constexpr float kDefaultFps = 30.0f;
}  // namespace

WebmVideoData::WebmVideoData(const cWebmTrack* track) : m_track(track) {
    GetDoneEvent().Reset();
    m_frameData.reserve(16384);
    if (!track)
        return;
    if (track->GetWidth() <= 0 || track->GetHeight() <= 0 || track->GetWidth() > kMaxPictureSide ||
        track->GetHeight() > kMaxPictureSide) {
        LOG_ERROR("webm: video track %lld has an unusable picture size %lld x %lld",
                  static_cast<long long>(track->GetNumber()), static_cast<long long>(track->GetWidth()),
                  static_cast<long long>(track->GetHeight()));
        return;
    }
    m_width = static_cast<int>(track->GetWidth());
    m_height = static_cast<int>(track->GetHeight());
    m_fps = static_cast<float>(track->GetFrameRate());
    if (!(m_fps > 0.0f) || !std::isfinite(m_fps))
        EstimateFps();
    // No configuration: libvpx decodes on the calling thread and starts none of its own.
    vpx_codec_err_t result = vpx_codec_dec_init(&m_decoder, vpx_codec_vp8_dx(), nullptr, 0);
    if (result != VPX_CODEC_OK) {
        LOG_ERROR("failed to initialize webm codec: %s", vpx_codec_err_to_string(result));
        return;
    }
    m_valid = true;
}

WebmVideoData::~WebmVideoData() {
    if (cDecodeWorkerHolder::IsCreated())
        cDecodeWorkerHolder::Instance()->Cancel(this);
    if (m_valid)
        vpx_codec_destroy(&m_decoder);
}

void WebmVideoData::EstimateFps() {
    int counted = 0;
    int64_t lastTime = 0;
    for (const cWebmBlockEntry* entry = m_track->GetFirst();
         entry && !entry->EOS() && counted < kFramesForEstimate; entry = m_track->GetNext(entry)) {
        lastTime = entry->GetBlock()->GetTime();
        counted += entry->GetBlock()->GetFrameCount();
    }
    float fps = static_cast<float>(counted - 1) / (static_cast<float>(lastTime) * 1e-9f);
    if (std::isfinite(fps) && fps > 0.0f) {
        m_fps = fps;
        return;
    }
    uint64_t duration = m_track->GetDefaultDuration();
    m_fps = duration > 0 ? static_cast<float>(1e9 / static_cast<double>(duration)) : kDefaultFps;
    if (!std::isfinite(m_fps) || m_fps <= 0.0f)
        m_fps = kDefaultFps;
}

bool WebmVideoData::Decode(bool loop) {
    if (!m_valid || !m_track)
        return false;
    {
        auto resources = LockResources();
        // Look ahead for a key frame when far behind the clock.
        if (!m_skipTarget && m_currentEntry && m_framesShown + kFramesBehindForJump < m_fps * m_time) {
            const cWebmBlockEntry* entry = m_track->GetNext(m_currentEntry);
            while (!entry->EOS() && !entry->GetBlock()->IsKey())
                entry = m_track->GetNext(entry);
            m_skipTarget = entry;
        }
        bool jumped = false;
        if (m_skipTarget && !m_skipTarget->EOS() && m_currentEntry && !m_currentEntry->EOS()) {
            double targetTime = static_cast<double>(m_skipTarget->GetBlock()->GetTime()) / 1e9;
            if (targetTime <= m_time) {
                m_time = targetTime;
                m_frameIterator = nullptr;
                m_framesShown = static_cast<int>(targetTime * m_fps);
                m_currentEntry = m_skipTarget;
                m_skipTarget = nullptr;
                m_frameIndex = 0;
                jumped = true;
            }
        }
        if (!jumped) {
            if (!m_currentEntry) {
                m_currentEntry = m_track->GetFirst();
                m_frameIndex = 0;
            } else if (!m_currentEntry->EOS() &&
                       m_frameIndex >= m_currentEntry->GetBlock()->GetFrameCount()) {
                m_currentEntry = m_track->GetNext(m_currentEntry);
                m_frameIndex = 0;
            }
        }
        if (loop && (!m_currentEntry || m_currentEntry->EOS())) {
            m_currentEntry = m_track->GetFirst();
            m_frameIndex = 0;
            m_restarted = true;
        }
        if (m_currentEntry->EOS())
            return false;
        const cWebmBlock* block = m_currentEntry->GetBlock();
        if (m_frameIndex >= block->GetFrameCount()) {
            // A block without frames: nothing to decode this round.
            m_frameIterator = nullptr;
            return true;
        }
        const sWebmFrame& frame = block->GetFrame(m_frameIndex++);
        m_frameData.resize(static_cast<size_t>(frame.len));
        if (frame.Read(m_track->GetReader(), m_frameData.data()) != 0) {
            LOG_ERROR("webm: cannot read a video frame of %lld bytes at %lld",
                      static_cast<long long>(frame.len), static_cast<long long>(frame.pos));
            m_frameData.clear();
        }
    }
    if (!m_frameData.empty() &&
        vpx_codec_decode(&m_decoder, m_frameData.data(), static_cast<unsigned int>(m_frameData.size()),
                         nullptr, 1) != VPX_CODEC_OK) {
        LOG_INFO("Failed to decode frame: %s", vpx_codec_error(&m_decoder));
        if (const char* detail = vpx_codec_error_detail(&m_decoder))
            LOG_INFO("  Additional information: %s", detail);
    }
    m_frameIterator = nullptr;
    return true;
}

void WebmVideoData::Run() {
    bool loop = false;
    {
        Lock();
        bool ready = m_frameReady;
        loop = m_loop;
        Unlock();
        if (ready)
            return;
    }
    bool ok = Decode(loop);
    Lock();
    if (!ok)
        m_playing = false;
    m_frameReady = true;
    Unlock();
}

bool WebmVideoData::Advance(double& clock, cFrameTarget& target) {
    bool threaded = IsDecodeThreaded();
    if (threaded) {
        // Without a Reset no first decode was posted, and the wait would never end.
        if (!m_resetDone)
            Reset();
        if (m_waitingForFirst) {
            WaitDone();
            m_waitingForFirst = false;
        } else {
            Lock();
            bool ready = m_frameReady;
            Unlock();
            if (!ready)
                return false;
        }
    }
    m_time = clock;
    if (static_cast<int>(m_fps * clock) < m_framesShown)
        return false;
    if (!threaded)
        Run();
    if (m_restarted) {
        m_restarted = false;
        clock = 0.0;
        m_time = 0.0;
        m_frameIterator = nullptr;
        m_framesShown = 0;
    }
    CopyFrame(target);
    return true;
}

bool WebmVideoData::CopyFrame(cFrameTarget& target) {
    vpx_image_t* picture = m_valid ? vpx_codec_get_frame(&m_decoder, &m_frameIterator) : nullptr;
    if (picture) {
        ++m_framesShown;
        sYuvPicture yuv;
        yuv.width = static_cast<int>(picture->d_w);
        yuv.height = static_cast<int>(picture->d_h);
        for (int plane = 0; plane < 3; ++plane) {
            yuv.planes[plane] = picture->planes[plane];
            yuv.strides[plane] = picture->stride[plane];
        }
        if (picture->fmt == VPX_IMG_FMT_I420)
            ConvertFrame(yuv, target);
    } else {
        m_frameIterator = nullptr;
    }
    Lock();
    m_frameReady = false;
    Unlock();
    if (cDecodeWorkerHolder::IsCreated())
        cDecodeWorkerHolder::Instance()->Post(this);
    return picture != nullptr;
}

void WebmVideoData::Reset() {
    // A decode still queued or running would race the rewind below.
    if (cDecodeWorkerHolder::IsCreated())
        cDecodeWorkerHolder::Instance()->Cancel(this);
    m_resetDone = true;
    m_time = 0.0;
    m_frameReady = false;
    m_waitingForFirst = true;
    m_playing = true;
    m_restarted = false;
    m_frameIterator = nullptr;
    m_framesShown = 0;
    if (m_track) {
        auto resources = LockResources();
        m_skipTarget = nullptr;
        m_currentEntry = nullptr;
        m_frameIndex = 0;
    }
    if (cDecodeWorkerHolder::IsCreated())
        cDecodeWorkerHolder::Instance()->Post(this);
}

void WebmVideoData::WaitDone() {
    if (IsDecodeThreaded())
        GetDoneEvent().Wait(kWaitInfinite);
}

// Taken whether or not the worker runs: uncontended it costs next to
// nothing, and a worker started mid-play cannot unbalance it.
void WebmVideoData::Lock() {
    m_videoLock.Enter();
}

void WebmVideoData::Unlock() {
    m_videoLock.Leave();
}

bool WebmVideoData::IsPlaying() {
    Lock();
    bool playing = m_playing;
    Unlock();
    return playing;
}

void WebmVideoData::Stop() {
    if (!(m_waitingForFirst && m_playing) && cDecodeWorkerHolder::IsCreated())
        cDecodeWorkerHolder::Instance()->Cancel(this);
    Lock();
    m_playing = false;
    Unlock();
}

void WebmVideoData::SetLoop(bool loop) {
    Lock();
    m_loop = loop;
    Unlock();
}
