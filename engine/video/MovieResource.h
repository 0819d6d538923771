#pragma once
// The resource type "webm": a movie. Loading makes one cMovieVideo over the
// movie's stream, which is two things at once: the sound reader of the
// movie's audio (so the sound system plays it as an ordinary effects
// channel) and the video interface through which a player decodes frames.
// Neither keeps playing state: every playback opens its own WebmStream,
// kept in the cursor of a sound read state, and that stream carries the
// movie clock.
//
// Threads: the sound thread reads audio through Read on a channel's read
// state; everything else runs on the main thread.

#include "core/Sync.h"
#include "engine/sound/SoundResource.h"
#include "engine/video/WebmStream.h"

#include <memory>

class cDirectXTexture;
class cFrameTarget;
class cStream;

// The cursor a movie keeps in a read state: the playback's stream.
class cMovieCursor : public cSoundReadCursor {
public:
    explicit cMovieCursor(std::unique_ptr<WebmStream> stream) : m_stream(std::move(stream)) {}
    WebmStream& GetStream() { return *m_stream; }

private:
    std::unique_ptr<WebmStream> m_stream;
};

class cMovieVideo : public cSoundFormatReader {
public:
    // Opens the movie once to learn its picture size and whether it has a
    // usable audio track. The stream stays the resource's.
    explicit cMovieVideo(std::shared_ptr<cStream> stream);
    ~cMovieVideo() override;

    // ---- the sound reader ----
    float GetDuration() override { return 0.0f; }
    // The decoded length is not known before the end. The file's size is no
    // stand-in: a channel would take it for the PCM length and wrap a looping
    // movie's play position at it. 0: the position never wraps.
    uint32_t GetDataSize() override { return 0; }
    const sSoundFormat& GetFormat() const override { return m_format; }
    // A fresh stream in the state's cursor (the old one goes), end reached
    // cleared, position 0; the state's loop flag passes to the stream.
    void ResetState(sSoundReadState& state) override;
    void SeekSource(uint32_t) override {}
    // The stream's audio; a null buffer only refreshes end reached.
    uint32_t Read(sSoundReadState& state, void* buffer, uint32_t size) override;

    // ---- the video interface; each call names the read state it uses ----
    // The stream's video plays, or its sound does while a channel reads it:
    // nothing else drains the sound, so unread sound would never end.
    bool IsPlaying(sSoundReadState& state, bool soundRead);
    bool IsLooped(const sSoundReadState& state) const { return state.loop; }
    float GetTime(sSoundReadState& state);
    void SetLoop(sSoundReadState& state, bool loop);
    bool DecodeFrame(sSoundReadState& state, cFrameTarget& target);
    void Restart(sSoundReadState& state);
    void Stop(sSoundReadState& state);
    void AddTime(sSoundReadState& state, float dt);
    // Raises the clock to seconds when they are ahead of it.
    void RaiseClock(sSoundReadState& state, float seconds);
    // Waits for the pending decode of the video track.
    void WaitVideo(sSoundReadState& state);
    // Lets the playback in state drive the one in alphaState as its alpha
    // companion (WebmVideoData::DriveAlpha): false when either has no video
    // or the two cannot go in step.
    static bool DriveAlpha(sSoundReadState& state, sSoundReadState& alphaState);
    static bool DrivesAlpha(const sSoundReadState& state);
    // A new A8R8G8B8 texture of the picture's size. Frames are written in
    // its final layout (converted ahead on the decode worker where they can
    // be), so its upload is a plain copy.
    cDirectXTexture* CreateTexture() const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool HasAudio() const { return m_hasAudio; }

    // The stream of the state's cursor, or null when nothing was started.
    static WebmStream* StreamOf(const sSoundReadState& state);

private:
    std::shared_ptr<cStream> m_stream;
    cCriticalSection m_lock;
    sSoundFormat m_format;
    int m_width = 0;
    int m_height = 0;
    bool m_hasAudio = false;
};

class cMovieResource : public cSoundResource {
public:
    cMovieResource(std::string name, cResourceSource source)
        : cSoundResource(std::move(name), std::move(source)) {}
    ~cMovieResource() override;

    // The movie is read in place from its source, never unpacked.
    bool Load() override;
    bool Unload() override;
    void Register() override { Registry().Add(this); }
    void Unregister() override { Registry().Remove(this); }
    bool IsCompressible() const override { return false; }
    const char* GetTypeName() const override { return "webm"; }

    cMovieVideo* GetVideo() const { return m_video; }

    // The movies by name (FindResource<cMovieResource> looks here).
    static cResourceRegistry& Registry() {
        static auto* registry = new cResourceRegistry();
        return *registry;
    }

private:
    // Owned: by the sound reader slot when the movie has audio, else here.
    cMovieVideo* m_video = nullptr;
    std::unique_ptr<cMovieVideo> m_silentVideo;
};

// Registers the resource type "webm" and maps the extension "webm" to it.
void RegisterMovieResourceType();
