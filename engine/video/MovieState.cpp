#include "engine/video/MovieState.h"

#include "engine/graphics/Texture.h"
#include "engine/model/AnimationController.h"
#include "engine/model/MaterialController.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundManager.h"
#include "engine/video/DecodeWorker.h"

cMovieState::cMovieState() = default;

cMovieState::~cMovieState() {
    ReleaseChannel();
    m_target.SetTexture(nullptr);
    // The streams go before the movies they read.
    m_ownReadState.cursor.reset();
    m_alphaReadState.cursor.reset();
}

cMovieVideo* cMovieState::Video() const {
    return m_movie ? m_movie->GetVideo() : nullptr;
}

cMovieVideo* cMovieState::AlphaVideo() const {
    return m_alphaMovie ? m_alphaMovie->GetVideo() : nullptr;
}

sSoundReadState& cMovieState::MovieReadState() {
    return m_channel ? m_channel->GetReadState() : m_ownReadState;
}

void cMovieState::ReleaseChannel() {
    if (m_channel && cSoundManager::IsCreated())
        GetSoundManager()->ReleaseChannel(m_channel);
    m_channel = nullptr;
}

void cMovieState::SetMovie(const std::string& name) {
    Stop();
    ReleaseChannel();
    m_ownReadState.cursor.reset();
    m_alphaReadState.cursor.reset();
    m_currentSubtitle = nullptr;
    m_movie.SetByName(name);
    m_alphaMovie.SetByName(name + "_alpha");
    CreateFrameTextures();
    if (!Video())
        return;
    if (!GetInstance().GetMaterials().empty() && m_movie->GetReader())
        m_channel = GetSoundManager()->CreateChannel(m_movie.Get(), false);
}

void cMovieState::CreateFrameTextures() {
    cMovieVideo* video = Video();
    if (!video)
        return;
    m_target.SetTexture(nullptr);
    for (auto& texture : m_textures)
        texture.reset(video->CreateTexture());
    m_shown = 0;
    ShowFrameTexture();
}

void cMovieState::ShowFrameTexture() {
    std::vector<cMaterialController>& materials = GetInstance().GetMaterials();
    if (!materials.empty())
        materials.front().SetStageTexture(0, GetFrameTexture());
}

void cMovieState::LoadSubtitles(const std::string& name) {
    m_currentSubtitle = nullptr;
    LoadSubtitleItems(name, m_subtitleItems);
}

void cMovieState::Restart() {
    Stop();
    cMovieVideo* video = Video();
    if (!video)
        return;
    if (m_channel)
        m_channel->Restart(0.0f);
    else
        video->ResetState(m_ownReadState);
    cMovieVideo* alpha = AlphaVideo();
    if (alpha) {
        alpha->ResetState(m_alphaReadState);
        // On the worker the colour's runs decode the alpha too and convert
        // the frame whole. Not with a channel: its restarts give the colour
        // a fresh stream of its own.
        if (!m_channel && IsDecodeThreaded())
            cMovieVideo::DriveAlpha(MovieReadState(), m_alphaReadState);
        // A driven alpha is only rewound: the colour's restart posts the decode of both.
        alpha->Restart(m_alphaReadState);
    }
    video->Restart(MovieReadState());
    m_currentSubtitle = nullptr;
}

void cMovieState::Stop() {
    cMovieVideo* video = Video();
    if (!video)
        return;
    video->Stop(MovieReadState());
    if (cMovieVideo* alpha = AlphaVideo())
        alpha->Stop(m_alphaReadState);
    if (m_channel)
        m_channel->Stop(0.0f);
}

void cMovieState::SetLoop(bool loop) {
    if (cMovieVideo* video = Video())
        video->SetLoop(MovieReadState(), loop);
    if (cMovieVideo* alpha = AlphaVideo())
        alpha->SetLoop(m_alphaReadState, loop);
}

bool cMovieState::IsPlaying() {
    cMovieVideo* video = Video();
    return video && video->IsPlaying(MovieReadState(), m_channel != nullptr);
}

bool cMovieState::IsLooped() {
    cMovieVideo* video = Video();
    return video && video->IsLooped(MovieReadState());
}

float cMovieState::GetTime() {
    cMovieVideo* video = Video();
    return video ? video->GetTime(MovieReadState()) : 0.0f;
}

void cMovieState::Update(float dt) {
    if (cAnimationController* animation = GetInstance().GetAnimationController())
        animation->Update(dt);
    if (cMovieVideo* video = Video())
        video->AddTime(MovieReadState(), dt);
    if (cMovieVideo* alpha = AlphaVideo())
        alpha->AddTime(m_alphaReadState, dt);
    m_currentSubtitle = SelectSubtitle(m_subtitleItems, GetTime(), m_subtitleFade);
}

void cMovieState::SyncAndDecode() {
    cMovieVideo* video = Video();
    if (!video)
        return;
    sSoundReadState& state = MovieReadState();
    if (m_channel)
        video->RaiseClock(state, m_channel->GetPositionSeconds());
    const float clockBefore = video->GetTime(state);
    // The next texture round: the one shown stays untouched until the new
    // frame is complete in the other.
    const int next = (m_shown + 1) % kFrameTextures;
    m_target.SetTexture(m_textures[next].get());
    cMovieVideo* alpha = AlphaVideo();
    if (!alpha) {
        // The texels a YUY2 frame texture's upload would give: the picture
        // the movie has always shown.
        m_target.SetKind(eFrameTargetKind::OpaqueRounded);
        video->DecodeFrame(state, m_target);
    } else {
        // A driven alpha comes with the colour's frame.
        m_target.SetKind(eFrameTargetKind::Colour);
        if (video->DecodeFrame(state, m_target) && !cMovieVideo::DrivesAlpha(state)) {
            alpha->WaitVideo(m_alphaReadState);
            m_target.SetKind(eFrameTargetKind::Alpha);
            alpha->DecodeFrame(m_alphaReadState, m_target);
        }
    }
    // A converter locks the texture only when it writes a frame.
    if (m_target.IsLocked()) {
        m_target.Unlock();
        m_shown = next;
        ShowFrameTexture();
    }
    // The clock went back to 0: a looping picture has begun a new pass. The
    // movie's sound does not loop by itself; its channel would stay at the
    // end of the audio, and the raise above would pull the new pass's clock
    // straight back there. The sound starts again with the picture instead:
    // the restart gives the read state a fresh stream at the first frame,
    // with its clock at 0 and the loop flag kept.
    if (m_channel && video->GetTime(state) < clockBefore)
        m_channel->Restart(0.0f);
}

void cMovieState::DrawFrame(const cColor& colour) {
    cMovieVideo* video = Video();
    if (!video || !cMovieVideo::StreamOf(MovieReadState()))
        return;
    for (auto& texture : m_textures)
        if (texture)
            texture->SetImageSize(video->GetWidth(), video->GetHeight());
    SyncAndDecode();
    GetInstance().Draw(colour);
}
