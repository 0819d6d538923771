#include "engine/video/WebmVideoData.h"

#include "core/Log.h"
#include "engine/video/ColourTables.h"
#include "engine/video/FrameConvert.h"
#include "engine/video/FrameTarget.h"
#include "engine/video/ResourceLock.h"
#include "engine/video/WebmSegment.h"
#include "platform/gpu/TextureFormats.h"

#include <vpx/vp8dx.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Larger pictures are no movie of ours: refuse them before the decoder sees
// them. The area bound keeps the decoder's buffers near 100 MB at most; a
// 3840 x 2160 picture is half of it.
constexpr int64_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t{4096} * 4096;
// A frame more than this many frames late starts the search for a key frame.
constexpr int kFramesBehindForJump = 10;
// Frames counted to estimate a missing frame rate.
constexpr int kFramesForEstimate = 61;
constexpr float kDefaultFps = 30.0f;
// A rate outside this range is a damaged track, not a movie: a frame every
// ten seconds up to a thousand frames a second.
constexpr double kMinFps = 0.1;
constexpr double kMaxFps = 1000.0;
// Frame numbers stop here, so adding the jump distance never leaves an int.
constexpr double kMaxFrameNumber = INT32_MAX / 2;

bool IsUsableFps(double fps) {
    return fps >= kMinFps && fps <= kMaxFps;  // false for NaN
}

// The frame number of a time, clamped to what the counters hold.
int FrameNumberAt(double frames) {
    return static_cast<int>(std::clamp(std::trunc(frames), 0.0, kMaxFrameNumber));
}

enum class eVp8FrameKind { Inter, Key, Unreadable };

// The VP8 frame header: a 3-byte tag whose lowest bit is clear for a key
// frame; a key frame goes on with the start code 9d 01 2a and two 16-bit
// little-endian fields whose low 14 bits are the width and the height (the
// top two bits are a display scale that leaves the decoder's buffers alone).
// The decoder sizes its buffers from these fields, whatever the track says.
eVp8FrameKind ReadVp8FrameHeader(const std::vector<uint8_t>& frame, int& width, int& height) {
    if (frame.size() < 3)
        return eVp8FrameKind::Unreadable;
    if (frame[0] & 1)
        return eVp8FrameKind::Inter;
    if (frame.size() < 10 || frame[3] != 0x9d || frame[4] != 0x01 || frame[5] != 0x2a)
        return eVp8FrameKind::Unreadable;
    width = (frame[6] | frame[7] << 8) & 0x3fff;
    height = (frame[8] | frame[9] << 8) & 0x3fff;
    return eVp8FrameKind::Key;
}

// The decoder's picture as the converters take it.
sYuvPicture YuvOf(const vpx_image_t& picture) {
    sYuvPicture yuv;
    yuv.width = static_cast<int>(picture.d_w);
    yuv.height = static_cast<int>(picture.d_h);
    for (int plane = 0; plane < 3; ++plane) {
        yuv.planes[plane] = picture.planes[plane];
        yuv.strides[plane] = picture.stride[plane];
    }
    return yuv;
}
}  // namespace

WebmVideoData::WebmVideoData(const cWebmTrack* track) : m_track(track) {
    GetDoneEvent().Reset();
    m_frameData.reserve(16384);
    if (!track)
        return;
    if (track->GetWidth() <= 0 || track->GetHeight() <= 0 || track->GetWidth() > kMaxPictureSide ||
        track->GetHeight() > kMaxPictureSide || track->GetWidth() * track->GetHeight() > kMaxPicturePixels) {
        LOG_ERROR("webm: video track %lld has an unusable picture size %lld x %lld",
                  static_cast<long long>(track->GetNumber()), static_cast<long long>(track->GetWidth()),
                  static_cast<long long>(track->GetHeight()));
        return;
    }
    m_width = static_cast<int>(track->GetWidth());
    m_height = static_cast<int>(track->GetHeight());
    if (IsUsableFps(track->GetFrameRate()))
        m_fps = static_cast<float>(track->GetFrameRate());
    else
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
    const bool worker = cDecodeWorkerHolder::IsCreated();
    if (worker)
        cDecodeWorkerHolder::Instance()->Cancel(this);
    if (m_alpha)
        m_alpha->m_driver = nullptr;
    if (m_driver) {
        // The driver's run may be decoding this companion: wait for it, untie
        // the pair, and give the driver back a run the wait may have taken
        // out of the queue (a run with its frame ready does nothing).
        if (worker)
            cDecodeWorkerHolder::Instance()->Cancel(m_driver);
        m_driver->m_alpha = nullptr;
        m_driver->m_alphaClock = nullptr;
        m_driver->m_convertedValid = false;
        if (worker)
            cDecodeWorkerHolder::Instance()->Post(m_driver);
    }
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
    const double counts = static_cast<double>(counted - 1) / (static_cast<double>(lastTime) * 1e-9);
    const uint64_t duration = m_track->GetDefaultDuration();
    const double perDuration = duration > 0 ? 1e9 / static_cast<double>(duration) : 0.0;
    if (IsUsableFps(counts))
        m_fps = static_cast<float>(counts);
    else if (IsUsableFps(perDuration))
        m_fps = static_cast<float>(perDuration);
    else
        m_fps = kDefaultFps;
}

bool WebmVideoData::AcceptFrame() {
    int width = 0, height = 0;
    const eVp8FrameKind kind = ReadVp8FrameHeader(m_frameData, width, height);
    // An inter frame builds on the key frame before it: it goes with it.
    if (kind == eVp8FrameKind::Inter)
        return !m_awaitingKey;
    // The track's size is within the picture limits, so a frame of that size is too.
    if (kind == eVp8FrameKind::Key && width == m_width && height == m_height) {
        m_awaitingKey = false;
        return true;
    }
    if (!m_refusalLogged) {
        m_refusalLogged = true;
        if (kind == eVp8FrameKind::Key)
            LOG_ERROR(
                "webm: video track %lld of %d x %d has a key frame of %d x %d; frames are skipped up to "
                "a key frame of the track's size",
                static_cast<long long>(m_track->GetNumber()), m_width, m_height, width, height);
        else
            LOG_ERROR(
                "webm: video track %lld has a frame of %zu bytes whose VP8 header cannot be read; frames "
                "are skipped up to the next good key frame",
                static_cast<long long>(m_track->GetNumber()), m_frameData.size());
    }
    m_awaitingKey = true;
    return false;
}

bool WebmVideoData::Decode(bool loop) {
    if (!m_valid || !m_track)
        return false;
    {
        auto resources = LockResources();
        // Look ahead for a key frame when far behind the clock.
        if (!m_skipTarget && m_currentEntry &&
            static_cast<double>(m_framesShown) + kFramesBehindForJump < static_cast<double>(m_fps) * m_time) {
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
                m_framesShown = FrameNumberAt(targetTime * static_cast<double>(m_fps));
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
    // The decoder takes a key frame's size as given and allocates for it:
    // only frames of the track's size reach it.
    if (!m_frameData.empty() && !AcceptFrame())
        m_frameData.clear();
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
    bool convertAhead = false;
    {
        Lock();
        bool ready = m_frameReady;
        loop = m_loop;
        convertAhead = m_convertAhead;
        Unlock();
        if (ready)
            return;
    }
    bool ok = Decode(loop);
    // The companion's frame that goes with this one, unless its last one is
    // still to be taken.
    if (m_alpha)
        m_alpha->Run();
    TakePicture(convertAhead);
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
        } else if (!IsFrameReady()) {
            return false;
        }
    }
    if (!IsDueAt(clock))
        return false;
    if (!threaded)
        Run();
    StartNewPass(clock);
    CopyFrame(target, m_alpha && m_alpha->CompanionDue(*m_alphaClock));
    return true;
}

void WebmVideoData::StartNewPass(double& clock) {
    if (!m_restarted)
        return;
    m_restarted = false;
    clock = 0.0;
    m_time = 0.0;
    m_frameIterator = nullptr;
    m_framesShown = 0;
}

bool WebmVideoData::IsFrameReady() {
    Lock();
    const bool ready = m_frameReady;
    Unlock();
    return ready;
}

bool WebmVideoData::IsDueAt(double clock) {
    m_time = clock;
    // In double: a clock far ahead must not overflow the frame count.
    return std::trunc(static_cast<double>(m_fps) * clock) >= m_framesShown;
}

bool WebmVideoData::CompanionDue(double& clock) {
    // Its frame was decoded in the driver's run, which is over.
    if (!IsFrameReady() || !IsDueAt(clock))
        return false;
    StartNewPass(clock);
    return true;
}

vpx_image_t* WebmVideoData::TakeCompanionPicture() {
    vpx_image_t* picture = m_picture;
    m_picture = nullptr;
    if (picture) {
        if (m_framesShown < kMaxFrameNumber)
            ++m_framesShown;
    } else {
        m_frameIterator = nullptr;
    }
    Lock();
    m_frameReady = false;
    Unlock();
    return picture;
}

bool WebmVideoData::DriveAlpha(WebmVideoData* alpha, double* alphaClock) {
    if (!alpha || alpha == this || !alphaClock || m_alpha || m_driver || alpha->m_alpha || alpha->m_driver ||
        alpha->m_width != m_width || alpha->m_height != m_height || alpha->m_fps != m_fps)
        return false;
    m_alpha = alpha;
    m_alphaClock = alphaClock;
    alpha->m_driver = this;
    m_convertedValid = false;
    return true;
}

void WebmVideoData::TakePicture(bool convertAhead) {
    m_picture = m_valid ? vpx_codec_get_frame(&m_decoder, &m_frameIterator) : nullptr;
    m_convertedValid =
        m_picture && convertAhead && m_picture->fmt == VPX_IMG_FMT_I420 && ConvertAhead(*m_picture);
}

bool WebmVideoData::ConvertAhead(const vpx_image_t& picture) {
    // The companion's picture is the one taken with this frame: a fresh one
    // from this run or the one still waiting since an earlier frame.
    const vpx_image_t* alpha = m_alpha ? m_alpha->m_picture : nullptr;
    if (m_alpha &&
        (!alpha || alpha->fmt != VPX_IMG_FMT_I420 || alpha->d_w != picture.d_w || alpha->d_h != picture.d_h))
        return false;
    const sYuvPicture yuv = YuvOf(picture);
    m_converted.resize(static_cast<size_t>(yuv.width) * static_cast<size_t>(yuv.height) * 4);
    cFrameTarget converted;
    converted.SetMemory(m_converted.data(), static_cast<uint32_t>(yuv.width) * 4, yuv.width, yuv.height,
                        PIXEL_FORMAT_A8R8G8B8);
    if (alpha) {
        // What the main thread writes into the texture, in its order: the
        // alpha of the same size replaces every alpha byte the colour kept.
        CopyFrameRgb(yuv, converted);
        CopyFrameAlpha(YuvOf(*alpha), converted);
    } else {
        converted.SetKind(eFrameTargetKind::OpaqueRounded);
        ConvertFrame(yuv, converted);
    }
    return true;
}

bool WebmVideoData::CopyFrame(cFrameTarget& target, bool companionDue) {
    vpx_image_t* picture = m_picture;
    m_picture = nullptr;
    vpx_image_t* alpha = companionDue ? m_alpha->TakeCompanionPicture() : nullptr;
    // Ahead with a companion means under its picture: only when that is taken too.
    const bool ahead = m_convertedValid && target.GetKind() == AheadKind() && (!m_alpha || companionDue);
    bool copied = false;
    if (picture) {
        if (m_framesShown < kMaxFrameNumber)
            ++m_framesShown;
        const sYuvPicture yuv = YuvOf(*picture);
        copied = ahead && CopyConvertedFrame(m_converted.data(), yuv.width, yuv.height, target);
        if (copied && m_framesCopiedAhead < INT_MAX)
            ++m_framesCopiedAhead;
        else if (picture->fmt == VPX_IMG_FMT_I420)
            ConvertFrame(yuv, target);
    } else {
        m_frameIterator = nullptr;
    }
    if (alpha && !copied && alpha->fmt == VPX_IMG_FMT_I420) {
        const eFrameTargetKind kind = target.GetKind();
        target.SetKind(eFrameTargetKind::Alpha);
        ConvertFrame(YuvOf(*alpha), target);
        target.SetKind(kind);
    }
    m_convertedValid = false;
    // Only a worker's run converts ahead: inline, the main thread would only
    // convert into a picture of its own and copy that. Under the movie
    // shader the colour is raw planes, which only the main thread writes.
    const bool convertAhead = IsDecodeThreaded() && target.GetKind() == AheadKind() &&
                              target.GetFormat() == PIXEL_FORMAT_A8R8G8B8 && (!m_alpha || !UseMovieShader());
    Lock();
    m_frameReady = false;
    m_convertAhead = convertAhead;
    Unlock();
    if (cDecodeWorkerHolder::IsCreated())
        cDecodeWorkerHolder::Instance()->Post(this);
    return picture != nullptr;
}

void WebmVideoData::Reset() {
    // A decode still queued or running would race the rewind below; a
    // companion is decoded in its driver's runs.
    if (cDecodeWorkerHolder::IsCreated())
        cDecodeWorkerHolder::Instance()->Cancel(m_driver ? m_driver : this);
    Rewind();
    if (m_driver)
        return;
    if (m_alpha)
        m_alpha->Rewind();
    if (cDecodeWorkerHolder::IsCreated())
        cDecodeWorkerHolder::Instance()->Post(this);
}

void WebmVideoData::Rewind() {
    m_resetDone = true;
    m_time = 0.0;
    m_frameReady = false;
    m_waitingForFirst = true;
    m_playing = true;
    m_restarted = false;
    m_frameIterator = nullptr;
    m_picture = nullptr;
    m_convertedValid = false;
    m_framesShown = 0;
    if (m_track) {
        auto resources = LockResources();
        m_skipTarget = nullptr;
        m_currentEntry = nullptr;
        m_frameIndex = 0;
    }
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
