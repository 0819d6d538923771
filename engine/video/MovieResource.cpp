/*
 * Opens webm data as a resource and plays it through per-reader state. cMovieVideo holds the
 * shared data stream and its lock; ResetState puts a fresh WebmStream into a state's cursor, and
 * the methods that take a state find it there through StreamOf. Without such a cursor these calls
 * reach no movie, and those with a result return false or zero. cMovieResource owns the
 * cMovieVideo either as a sound reader or as a silent video, depending on whether it has audio.
 */
#include "engine/video/MovieResource.h"

#include "core/Log.h"
#include "core/Stream.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "engine/video/WebmVideoData.h"
#include "engine/video/WebmVorbisAudioData.h"
#include "platform/gpu/TextureFormats.h"

namespace {

// The same for each movie, whatever its own audio: one sample for both channels is 2 x 2 bytes = 4
// bytes, and 44100 x 4 = 176400 bytes a second.
sSoundFormat MovieAudioFormat() {
    sSoundFormat format;
    format.formatTag = 1;
    format.channels = 2;
    format.samplesPerSec = 44100;
    format.avgBytesPerSec = 176400;
    format.blockAlign = 4;
    format.bitsPerSample = 16;
    format.extraSize = 18;
    return format;
}

}  // namespace

// ---- cMovieVideo ----

cMovieVideo::cMovieVideo(std::shared_ptr<cStream> stream)
    : m_stream(std::move(stream)), m_format(MovieAudioFormat()) {
    // A throwaway stream, opened just to learn the size and whether there is sound; it is gone
    // when the constructor returns. Without a video track the size keeps its initial value.
    WebmStream probe(m_stream.get(), &m_lock);
    m_hasAudio = probe.GetAudio() != nullptr;
    if (const WebmVideoData* video = probe.GetVideo()) {
        m_width = video->GetWidth();
        m_height = video->GetHeight();
    }
}

cMovieVideo::~cMovieVideo() = default;

WebmStream* cMovieVideo::StreamOf(const sSoundReadState& state) {
    // Null both for an empty cursor and for one of another type.
    auto* cursor = dynamic_cast<cMovieCursor*>(state.cursor.get());
    return cursor ? &cursor->GetStream() : nullptr;
}

void cMovieVideo::ResetState(sSoundReadState& state) {
    state.endReached = false;
    state.readPosition = 0;
    state.counter = 0;
    // The old stream goes first: it cancels its pending decode.
    state.cursor.reset();
    state.cursor = std::make_shared<cMovieCursor>(std::make_unique<WebmStream>(m_stream.get(), &m_lock));
    // A SetLoop made before this cursor existed was kept in state.loop and takes effect here.
    StreamOf(state)->SetLoop(state.loop);
}

uint32_t cMovieVideo::Read(sSoundReadState& state, void* buffer, uint32_t size) {
    WebmStream* stream = StreamOf(state);
    if (!stream)
        return 0;
    const WebmVorbisAudioData* audio = stream->GetAudio();
    // A null buffer delivers nothing and just refreshes endReached; a movie without audio counts
    // as ended.
    if (!buffer) {
        state.endReached = !audio || audio->IsEndOfStream();
        return 0;
    }
    // ReadAudio counts in int, so the size is capped to keep it from turning negative.
    const int bytes = static_cast<int>(std::min<uint32_t>(size, 0x7FFFFFFF));
    const int delivered = stream->ReadAudio(static_cast<uint8_t*>(buffer), bytes);
    state.endReached = !audio || audio->IsEndOfStream();
    return static_cast<uint32_t>(delivered > 0 ? delivered : 0);
}

bool cMovieVideo::IsPlaying(sSoundReadState& state, bool soundRead) {
    WebmStream* stream = StreamOf(state);
    if (!stream)
        return false;
    if (WebmVideoData* video = stream->GetVideo(); video && video->IsPlaying())
        return true;
    const WebmVorbisAudioData* audio = stream->GetAudio();
    // Sound keeps the movie playing only when the caller says it is being read; otherwise the
    // picture alone decides.
    return soundRead && audio && audio->IsPlaying();
}

float cMovieVideo::GetTime(sSoundReadState& state) {
    const WebmStream* stream = StreamOf(state);
    return stream ? stream->GetClock() : 0.0f;
}

void cMovieVideo::SetLoop(sSoundReadState& state, bool loop) {
    state.loop = loop;
    if (WebmStream* stream = StreamOf(state))
        stream->SetLoop(loop);
}

bool cMovieVideo::DecodeFrame(sSoundReadState& state, cFrameTarget& target) {
    WebmStream* stream = StreamOf(state);
    return stream && stream->DecodeFrame(target);
}

void cMovieVideo::Restart(sSoundReadState& state) {
    if (WebmStream* stream = StreamOf(state))
        stream->Restart();
}

void cMovieVideo::Stop(sSoundReadState& state) {
    if (WebmStream* stream = StreamOf(state))
        stream->Stop();
}

void cMovieVideo::AddTime(sSoundReadState& state, float dt) {
    if (WebmStream* stream = StreamOf(state))
        stream->AddTime(dt);
}

void cMovieVideo::RaiseClock(sSoundReadState& state, float seconds) {
    if (WebmStream* stream = StreamOf(state))
        stream->RaiseClock(seconds);
}

void cMovieVideo::WaitVideo(sSoundReadState& state) {
    if (WebmStream* stream = StreamOf(state))
        stream->WaitVideo();
}

bool cMovieVideo::DriveAlpha(sSoundReadState& state, sSoundReadState& alphaState) {
    WebmStream* stream = StreamOf(state);
    WebmStream* alpha = StreamOf(alphaState);
    return stream && alpha && stream->DriveAlpha(*alpha);
}

bool cMovieVideo::DrivesAlpha(const sSoundReadState& state) {
    const WebmStream* stream = StreamOf(state);
    return stream && stream->DrivesAlpha();
}

cDirectXTexture* cMovieVideo::CreateTexture() const {
    return new cDirectXTexture(m_width, m_height, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed, false);
}

// ---- cMovieResource ----

cMovieResource::~cMovieResource() {
    Unload();
}

bool cMovieResource::Load() {
    Unload();
    // Set before the data is opened: a failed open still counts as loaded, with m_video left null.
    m_loaded = true;
    std::shared_ptr<cStream> stream = GetSource().GetStream();
    if (!stream) {
        LOG_ERROR("webm \"%s\": its data could not be opened", GetName().c_str());
        return true;
    }
    auto video = std::make_unique<cMovieVideo>(std::move(stream));
    // Taken before the move below; one of the two owners then keeps the object alive.
    m_video = video.get();
    if (video->HasAudio())
        m_reader = std::move(video);
    else
        m_silentVideo = std::move(video);
    return true;
}

bool cMovieResource::Unload() {
    // Cleared before its owners, so it never points at a destroyed video.
    m_video = nullptr;
    m_reader.reset();
    m_silentVideo.reset();
    m_loaded = false;
    return true;
}

void RegisterMovieResourceType() {
    cResourceManager* manager = GetResourceManager();
    manager->RegisterType("webm", [](const std::string& name, const cResourceSource& source) -> cResource* {
        return new cMovieResource(name, source);
    });
    manager->RegisterExtension("webm", "webm");
}
