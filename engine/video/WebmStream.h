#pragma once
// WebmStream: one playback of one movie file. It parses the container once,
// keeps a decoder for the video track (VP8) and one for the audio track
// (Vorbis), and carries the movie clock. Every playback gets its own stream,
// so a movie may play several times at once; a restart of the sound is a new
// stream.
//
// Only "V_VP8" video and "A_VORBIS" audio play; other tracks are refused with
// a log line. With several tracks of a kind, the last usable one wins.
//
// Threads: the clock is written only on the main thread; ReadAudio runs on
// the sound thread; video decoding as WebmVideoData says. The constructor
// holds the resource lock while it parses.

#include "engine/video/WebmReader.h"

#include <memory>

class cCriticalSection;
class cFrameTarget;
class cStream;
class cWebmSegment;
class WebmVideoData;
class WebmVorbisAudioData;

class WebmStream {
public:
    // lock: the owning movie's critical section, passed on; not locked here.
    WebmStream(cStream* stream, cCriticalSection* lock);
    ~WebmStream();
    WebmStream(const WebmStream&) = delete;
    WebmStream& operator=(const WebmStream&) = delete;

    // Bytes of 16-bit stereo 44100 Hz PCM delivered; 0 without audio.
    int ReadAudio(uint8_t* destination, int bytes);
    // Takes the frame due at the clock into the target (may reset the clock
    // to 0 on the first frame of a new loop pass); false without video.
    bool DecodeFrame(cFrameTarget& target);
    void WaitVideo();
    // Makes the alpha stream's video track the driven companion of this
    // one's, its frames due at that stream's clock (WebmVideoData::DriveAlpha).
    bool DriveAlpha(WebmStream& alpha);
    bool DrivesAlpha() const;
    void Restart();
    void Stop();
    void SetLoop(bool loop);
    void AddTime(float dt) { m_clock += dt; }
    void RaiseClock(float seconds) {
        if (seconds > m_clock)
            m_clock = seconds;
    }
    float GetClock() const { return static_cast<float>(m_clock); }

    WebmVideoData* GetVideo() const { return m_video.get(); }
    WebmVorbisAudioData* GetAudio() const { return m_audio.get(); }
    bool HasTracks() const { return m_video || m_audio; }

private:
    cCriticalSection* m_lock;
    std::unique_ptr<cWebmSegment> m_segment;
    std::unique_ptr<WebmVorbisAudioData> m_audio;
    std::unique_ptr<WebmVideoData> m_video;
    cWebmReader m_reader;
    double m_clock = 0.0;
};
