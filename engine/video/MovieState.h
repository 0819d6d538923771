#pragma once
// The playing state of one movie player: the movie and its optional "_alpha"
// companion, the audio channel, the read states whose streams carry the
// clocks, the frame texture on the model and the subtitle items. Each frame
// Update advances the clocks and picks the subtitle; DrawFrame lets the clock
// catch up with the audio, decodes the due frame into a frame texture and
// draws the model with the newest frame.
//
// Frames go round kFrameTextures textures: a new frame is written into the
// texture the last two frames did not use and then put on the model, so the
// upload never touches a texture the driver may still be reading for a frame
// in flight (the processor runs at most one frame ahead). A frame that is
// not due yet writes nothing, and the model keeps showing the newest one.
//
// The movie's read state is its channel's when it has one, else the state's
// own. With the decode worker and no channel, the movie's video drives its
// "_alpha" companion (WebmVideoData::DriveAlpha): the frame comes with its
// alpha, converted on the worker. The movie is over when IsPlaying turns false: its video has reached
// the end without looping and its audio (counted only while a channel reads
// it) has delivered its last bytes. A looping movie's sound starts again
// with each new pass of its picture.
//
// Ownership: the state owns the model instance (as a cModelInstanceHolder),
// the frame textures, its channel and one reference to each movie. Main
// thread only.

#include "core/MathUtils.h"
#include "engine/model/ModelInstance.h"
#include "engine/resources/Resource.h"
#include "engine/sound/SoundFormatReader.h"
#include "engine/video/FrameTarget.h"
#include "engine/video/MovieResource.h"
#include "engine/video/Subtitles.h"

#include <memory>
#include <string>
#include <vector>

class cDirectXTexture;
class cSoundChannel;

class cMovieState : public cModelInstanceHolder {
public:
    // One shown, one the driver may still read, one to write.
    static constexpr int kFrameTextures = 3;

    cMovieState();
    ~cMovieState() override;

    // Takes the movie of that name and its "_alpha" companion, new frame
    // textures and (when the model has a material) an effects channel;
    // starts nothing.
    void SetMovie(const std::string& name);
    void LoadSubtitles(const std::string& name);
    // From the beginning, with fresh streams.
    void Restart();
    void Stop();
    void SetLoop(bool loop);
    bool IsPlaying();
    bool IsLooped();
    void Update(float dt);
    // Nothing before a movie was started.
    void DrawFrame(const cColor& colour);

    // The movie clock in seconds (0 without a movie or stream).
    float GetTime();
    const cSubtitleItem* GetCurrentSubtitle() const { return m_currentSubtitle; }
    float GetSubtitleFade() const { return m_subtitleFade; }
    cMovieResource* GetMovie() const { return m_movie.Get(); }
    cMovieResource* GetAlphaMovie() const { return m_alphaMovie.Get(); }
    cSoundChannel* GetChannel() const { return m_channel; }
    // The movie's playback; null before a Restart.
    WebmStream* GetStream() { return cMovieVideo::StreamOf(MovieReadState()); }
    // The texture holding the newest frame, the one the model shows.
    cDirectXTexture* GetFrameTexture() const { return m_textures[m_shown].get(); }

private:
    cMovieVideo* Video() const;
    cMovieVideo* AlphaVideo() const;
    sSoundReadState& MovieReadState();
    void CreateFrameTextures();
    // Puts the texture that holds the newest frame on the model.
    void ShowFrameTexture();
    void ReleaseChannel();
    void SyncAndDecode();

    std::unique_ptr<cDirectXTexture> m_textures[kFrameTextures];
    // Which of them holds the newest frame.
    int m_shown = 0;
    cResourceRef<cMovieResource> m_movie;
    cResourceRef<cMovieResource> m_alphaMovie;
    cSoundChannel* m_channel = nullptr;
    std::vector<cSubtitleItem> m_subtitleItems;
    sSoundReadState m_ownReadState;
    sSoundReadState m_alphaReadState;
    const cSubtitleItem* m_currentSubtitle = nullptr;
    float m_subtitleFade = 1.0f;
    cFrameTarget m_target;
};
