#pragma once
// WebmVideoData: the VP8 video track of one movie playback. It is also the
// decode job of that track: each run decodes exactly one frame ahead (on the
// decode worker when there is one, else inline when the frame is due), and
// the main thread takes the decoded frame into a frame target once it is due
// at the movie clock. More than ten frames behind the clock, decoding jumps
// to the next key frame once the clock has reached it.
//
// With a worker, the run that decodes a frame also converts it, when the
// frame target asked for last wants texels that need none of its own (an
// opaque texture), into a picture of the target's layout: the main thread
// then only copies that picture. The first frame of a playback, and any
// other target, is converted on the main thread as before.
//
// A track may drive an alpha companion (the "_alpha" twin of a cut-out
// movie, whose luma is the picture's alpha): each of the track's runs then
// decodes the companion's next frame too, and the colour frame's texels
// under the companion's alpha are converted ahead in one picture. Taking a
// frame takes the companion's with it; the companion is never posted on its
// own while it is driven. When no whole picture could be converted ahead
// (the first frame, no companion picture), the main thread writes the
// colour and then the alpha as before, so both ways give the same texels.
//
// Threads: Run and Decode on the worker (or main) thread; Advance, CopyFrame,
// Reset, Stop and DriveAlpha on the main thread. A driven companion is
// decoded only in its driver's runs. Lock order: the video lock guards
// frame ready, playing and loop and is never held while the resource lock is
// taken (a driver's lock is never held while its companion's is taken); the
// resource lock guards all container and stream access.

#include "core/Sync.h"
#include "engine/video/DecodeWorker.h"
#include "engine/video/FrameTarget.h"

#include <vpx/vpx_decoder.h>

#include <cstdint>
#include <vector>

class cWebmBlockEntry;
class cWebmTrack;

class WebmVideoData : public cDecodeJob {
public:
    explicit WebmVideoData(const cWebmTrack* track);
    ~WebmVideoData() override;

    // False when the codec could not be set up (logged); the stream then
    // plays without video.
    bool IsValid() const { return m_valid; }

    void Run() override;
    // Decodes the next frame; false at the end of the track.
    bool Decode(bool loop);
    // True when a frame was due at clock (and taken); may reset clock to 0
    // on the first frame of a new pass of a looping track.
    bool Advance(double& clock, cFrameTarget& target);
    // Takes the decoded frame into the target, with the driven companion's
    // when it is due too, and posts the next decode; true when the decoder
    // had a picture.
    bool CopyFrame(cFrameTarget& target, bool companionDue);
    // Rewinds to the first frame and posts its decode. A driven companion is
    // only rewound (its driver's Reset, which must follow, posts the decode).
    void Reset();
    // Makes alpha (of the same picture size and frame rate, not driven yet)
    // this track's driven companion, its frames due at alphaClock (the
    // companion's movie clock, which its frames may reset as this track's
    // do); false, changing nothing, otherwise. Both must be stopped or
    // fresh, and this track's Reset must follow.
    bool DriveAlpha(WebmVideoData* alpha, double* alphaClock);
    bool DrivesAlpha() const { return m_alpha != nullptr; }
    void WaitDone();
    void Lock();
    void Unlock();
    bool IsPlaying();
    void Stop();
    void SetLoop(bool loop);

    float GetFps() const { return m_fps; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFramesShown() const { return m_framesShown; }
    // Frames whose texels were converted ahead and only copied on the main
    // thread.
    int GetFramesCopiedAhead() const { return m_framesCopiedAhead; }

private:
    void EstimateFps();
    // Whether the frame just read may go to the decoder: key frames of the
    // track's size and the inter frames after them. Logs the first refusal.
    bool AcceptFrame();
    // Takes the decoder's picture and, when asked for, converts it ahead.
    void TakePicture(bool convertAhead);
    // Converts the picture and the companion's ahead into m_converted; false
    // when there is no whole picture to convert.
    bool ConvertAhead(const vpx_image_t& picture);
    bool IsFrameReady();
    // Whether the next frame is due at clock, which becomes the track's time.
    bool IsDueAt(double clock);
    // On the first frame taken of a new pass of a looping track: the clock
    // and the frame count start again at 0.
    void StartNewPass(double& clock);
    // The state a Reset starts from, without cancelling or posting.
    void Rewind();
    // On a driven companion, on the main thread: true when its frame is due
    // at clock (which may go back to 0 as Advance's does).
    bool CompanionDue(double& clock);
    // Takes the companion's picture (null when it has none).
    vpx_image_t* TakeCompanionPicture();

    int m_width = 0;
    int m_height = 0;
    vpx_codec_ctx_t m_decoder{};
    bool m_valid = false;
    cCriticalSection m_videoLock;
    const cWebmTrack* m_track = nullptr;
    const cWebmBlockEntry* m_skipTarget = nullptr;
    const cWebmBlockEntry* m_currentEntry = nullptr;
    int m_frameIndex = 0;
    std::vector<uint8_t> m_frameData;
    float m_fps = 30.0f;
    vpx_codec_iter_t m_frameIterator = nullptr;
    // The picture of the last decode, until the main thread takes it (it
    // stays valid until the next decode, which only the main thread posts).
    vpx_image_t* m_picture = nullptr;
    // Written by the decoding run, read by the main thread once the frame
    // is ready: the picture converted for a target of AheadKind().
    std::vector<uint8_t> m_converted;
    bool m_convertedValid = false;
    // Under the video lock: whether the next run converts ahead.
    bool m_convertAhead = false;
    // The target kind pictures are converted ahead for: opaque, or the
    // colour under the companion's alpha.
    eFrameTargetKind AheadKind() const {
        return m_alpha ? eFrameTargetKind::Colour : eFrameTargetKind::OpaqueRounded;
    }
    // The driven companion, and on a companion its driver (neither owned;
    // whichever goes first unties the pair).
    WebmVideoData* m_alpha = nullptr;
    double* m_alphaClock = nullptr;
    WebmVideoData* m_driver = nullptr;
    int m_framesCopiedAhead = 0;
    bool m_frameReady = false;
    bool m_waitingForFirst = true;
    bool m_playing = true;
    bool m_loop = false;
    bool m_restarted = false;
    double m_time = 0.0;
    int m_framesShown = 0;
    bool m_resetDone = false;      // the first decode was posted at least once
    bool m_awaitingKey = false;    // a key frame was refused: its inter frames go too
    bool m_refusalLogged = false;  // one error per playback
};
