/*
 * Joins the parsed layout of a movie to its decoders and drives the video from one clock. The
 * constructor parses the file and picks the tracks; later calls are forwarded to the video or
 * audio decoder and give 0, false or nothing when that decoder is absent. The tracks belong to the
 * segment and their frames are read through m_reader, so both must stay while a decoder runs.
 */
#include "engine/video/WebmStream.h"

#include "core/Log.h"
#include "engine/sound/SoundManager.h"
#include "engine/video/DecodeWorker.h"
#include "engine/video/ResourceLock.h"
#include "engine/video/WebmSegment.h"
#include "engine/video/WebmVideoData.h"
#include "engine/video/WebmVorbisAudioData.h"

namespace {
constexpr const char* kVideoCodec = "V_VP8";
constexpr const char* kAudioCodec = "A_VORBIS";

bool IsSoundDeviceOpened() {
    return cSoundManager::IsCreated() && cSoundManager::Instance()->IsDeviceOk();
}
}  // namespace

WebmStream::WebmStream(cStream* stream, cCriticalSection* lock) : m_lock(lock) {
    auto resources = LockResources();
    m_reader.SetStream(stream);
    m_segment = cWebmSegment::Parse(&m_reader);
    if (!m_segment)
        return;
    for (size_t i = 0; i < m_segment->GetTracksCount(); ++i) {
        const cWebmTrack* track = m_segment->GetTrackByIndex(i);
        if (!track)
            continue;
        if (track->GetType() == static_cast<int64_t>(eWebmTrackType::Video)) {
            if (track->GetCodecId() != kVideoCodec) {
                LOG_ERROR("webm: video track %lld with codec \"%s\" refused (only %s plays)",
                          static_cast<long long>(track->GetNumber()), track->GetCodecId().c_str(),
                          kVideoCodec);
                continue;
            }
            // A later track replaces an earlier one only if its own decoder started, so an
            // unusable track does not displace a working one.
            auto video = std::make_unique<WebmVideoData>(track);
            // A decoder that cannot start leaves the movie without picture, nothing worse.
            if (video->IsValid())
                m_video = std::move(video);
        } else if (track->GetType() == static_cast<int64_t>(eWebmTrackType::Audio)) {
            if (track->GetCodecId() != kAudioCodec) {
                LOG_ERROR("webm: audio track %lld with codec \"%s\" refused (only %s plays)",
                          static_cast<long long>(track->GetNumber()), track->GetCodecId().c_str(),
                          kAudioCodec);
                continue;
            }
            auto audio = std::make_unique<WebmVorbisAudioData>(track, IsSoundDeviceOpened());
            if (audio->IsValid())
                m_audio = std::move(audio);
        }
    }
}

WebmStream::~WebmStream() {
    // The video cancels its pending decode job first; it may still be reading.
    m_video.reset();
    m_reader.SetStream(nullptr);
    m_audio.reset();
    // Goes last because the video decoder holds a raw pointer to a track the segment owns.
    m_segment.reset();
}

int WebmStream::ReadAudio(uint8_t* destination, int bytes) {
    // The track takes the resource lock itself, around its frame reads only.
    return m_audio ? m_audio->Decode(destination, bytes) : 0;
}

bool WebmStream::DecodeFrame(cFrameTarget& target) {
    return m_video ? m_video->Advance(m_clock, target) : false;
}

void WebmStream::WaitVideo() {
    if (m_video)
        m_video->WaitDone();
}

// The pair keeps a pointer to the alpha stream's clock until the alpha video is destroyed, which
// unties it. Refused when picture sizes or frame rates differ, or when either video is already
// paired.
bool WebmStream::DriveAlpha(WebmStream& alpha) {
    return m_video && alpha.m_video && m_video->DriveAlpha(alpha.m_video.get(), &alpha.m_clock);
}

bool WebmStream::DrivesAlpha() const {
    return m_video && m_video->DrivesAlpha();
}

// Restart a companion before its driver: the companion's Reset cancels the driver's pending decode
// and posts no new one, while the driver's Reset rewinds both videos and posts the first decode.
// The sound is not rewound here.
void WebmStream::Restart() {
    m_clock = 0.0;
    if (m_video)
        m_video->Reset();
}

void WebmStream::Stop() {
    if (m_audio)
        m_audio->SetPlaying(false);
    if (m_video)
        m_video->Stop();
}

// Each decode run reads the flag at its start, so a frame already decoded is not affected.
void WebmStream::SetLoop(bool loop) {
    if (m_video)
        m_video->SetLoop(loop);
}
