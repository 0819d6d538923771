#pragma once
// Subtree animators: one call animates an object and its whole subtree.
// cVisualAnimator drives the named animations of the visuals,
// cKeyframeAnimator the named clips of the keyframe players. Walks are depth
// first in children order, the owner first; name-based operations act only
// where that animation or clip is the current one. "Visible descendants"
// walks enter only children whose visible flag is set; all others enter
// every child.
//
// The visuals and the keyframe player (KeyframePlayer.h) are reached
// through the two small interfaces below, which they implement; who makes
// the keyframe players is set in KeyframePlayerFactory.h.
//
// No operation divides by a length that can be zero: a length is zero for
// an animation that is current nowhere, for a clip shortened to nothing and
// for a visual played at speed zero (its length is its cycle times its speed).

#include <memory>
#include <span>
#include <string>

class cGameObject;
struct cMatrix;
struct cSceneClip;

// The named-animation side of a visual.
class cAnimatedVisual {
public:
    virtual ~cAnimatedVisual() = default;
    virtual void Play(const std::string& name) = 0;
    virtual void Resume() = 0;
    virtual void SetLoop(const std::string& name, bool loop) = 0;
    virtual void SetDirection(bool forward) = 0;
    virtual void SetTime(float seconds) = 0;
    virtual void SetProgress(float fraction) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPlayingNamed(const std::string& name) const = 0;
    virtual bool IsCurrent(const std::string& name) const = 0;
    virtual std::string GetCurrentName() const = 0;
    virtual bool IsLooped() const = 0;
    virtual float GetLength() const = 0;
    virtual float GetTime() const = 0;
    virtual void SetSpeed(const std::string& name, float speed) = 0;
};

// What the keyframe animator asks of a keyframe player.
class cKeyframeClipPlayer {
public:
    virtual ~cKeyframeClipPlayer() = default;
    // The clips a scene node cuts out of the animation ("add_motion").
    virtual void AddClips(std::span<const cSceneClip> clips) = 0;
    virtual void Play(const std::string& clip) = 0;
    virtual void Stop() = 0;
    virtual void Resume() = 0;
    virtual void SetTime(float seconds) = 0;
    virtual void Update(float dt) = 0;
    virtual void SetLoopOf(const std::string& clip, bool loop) = 0;
    virtual void SetLengthOf(const std::string& clip, float seconds) = 0;
    // 0 for an unknown clip.
    virtual float GetLengthOf(const std::string& clip) const = 0;
    // Elapsed time when the clip is current, else 0.
    virtual float GetTimeOf(const std::string& clip) const = 0;
    virtual void SetForward(bool forward) = 0;
    virtual void CaptureBase(const cMatrix& local) = 0;
    virtual bool IsPlaying() const = 0;
    // Empty when no clip was played.
    virtual const std::string& GetCurrentName() const = 0;
    virtual bool IsCurrentLooped() const = 0;
    // 0 without a current clip.
    virtual float GetCurrentLength() const = 0;
    // Elapsed time of the current clip (counting up for reversed clips too).
    virtual float GetCurrentElapsed() const = 0;
};

// Guarded divisions shared with the players.
// seconds / length, or 0 when the length is zero, negative or not a number.
float AnimationFraction(float seconds, float length);
// Where a clip time falls in its clip: time / length, 1 for a clip of no
// length (it shows its end at once).
float ClipFraction(float time, float length);
// Blend between two keys at animation time t: 0 at the earlier key, 1 at
// the later; 0 when the keys share a time (or come out of order), so the
// earlier key's value is used instead of dividing by nothing.
float KeyframeBlend(float t, float previousTime, float nextTime);

class cVisualAnimator {
public:
    explicit cVisualAnimator(cGameObject* owner) : m_owner(owner) {}

    void Play(const std::string& name);
    void SetLoop(const std::string& name, bool loop);
    void SetSpeed(const std::string& name, float speed);
    void StopAll();
    void Stop(const std::string& name);
    void Resume(const std::string& name);
    void SetProgressAll(float fraction);
    void SetProgress(const std::string& name, float fraction);
    void SetDirection(bool forward);
    void SetDirectionOf(const std::string& name, bool forward);
    // Nothing when the named animation has no length anywhere in the subtree.
    void SetTime(const std::string& name, float seconds);

    bool IsPlaying(const std::string& name) const;
    bool IsAnyPlaying() const;
    bool IsLoopedPlaying(const std::string& name) const;
    float GetMaxLength() const;
    float GetLength(const std::string& name) const;
    float GetMaxTime() const;
    float GetTime(const std::string& name) const;
    // 0 when the length is 0.
    float GetProgress(const std::string& name) const;

    std::string GetCurrentName() const;
    bool IsPlayingSelf(const std::string& name) const;
    void SetTimeSelf(const std::string& name, float seconds);
    float GetTimeSelf(const std::string& name) const;

private:
    cAnimatedVisual* Visual() const;
    template <class F>
    void ForSubtree(F&& f) const;
    template <class F>
    bool AnyVisible(F&& f, bool stopAtFirst) const;
    template <class F>
    float MaxOverSubtree(F&& f) const;

    cGameObject* m_owner;
};

class cKeyframeAnimator {
public:
    explicit cKeyframeAnimator(cGameObject* owner) : m_owner(owner) {}
    ~cKeyframeAnimator();
    cKeyframeAnimator(const cKeyframeAnimator&) = delete;
    cKeyframeAnimator& operator=(const cKeyframeAnimator&) = delete;

    // A new player for the binding replaces (and destroys) the old one,
    // even for the same binding; clips added to the old one are gone. The
    // new player is made before the old one goes, so a scene both use stays
    // loaded.
    void Bind(const std::string& binding);
    void Release();
    cKeyframeClipPlayer* GetPlayer() const { return m_player.get(); }

    void Play(const std::string& name);
    void StopAll();
    void Stop(const std::string& name);
    void Resume(const std::string& name);
    void SetLoop(const std::string& name, bool loop);
    void SetDuration(const std::string& name, float seconds);
    void SetDirection(bool forward);
    void SetDirectionOf(const std::string& name, bool forward);
    void SetTime(const std::string& name, float seconds);
    void SetTimeSelf(const std::string& name, float seconds);
    void SetProgress(const std::string& name, float fraction);
    void CaptureBase(bool recursive);

    bool IsPlaying(const std::string& name) const;
    bool IsAnyPlaying() const;
    bool IsLoopedClip(const std::string& name) const;
    bool IsCurrent(const std::string& name) const;
    float GetCurrentLength() const;
    float GetLength(const std::string& name) const;
    float GetCurrentTime() const;
    float GetTime(const std::string& name) const;
    float GetCurrentTimeSelf() const;
    // 0 when the length is 0.
    float GetProgress(const std::string& name) const;

private:
    template <class F>
    void ForSubtree(F&& f) const;
    template <class F>
    bool AnyVisible(F&& f, bool stopAtFirst) const;
    template <class F>
    float MaxOverSubtree(F&& f) const;
    template <class F>
    bool AnyInSubtree(F&& f) const;

    cGameObject* m_owner;
    std::unique_ptr<cKeyframeClipPlayer> m_player;
};

// Shortcuts on an object; a null object is ignored.
void SetAnimation(cGameObject* object, const std::string& name);
// The same, the model animation started before the keyframe clip (where a
// screen's rules name that order).
void SetAnimationVisualFirst(cGameObject* object, const std::string& name);
void SetAnimationLoop(cGameObject* object, const std::string& name, bool loop);
// Poses the subtree at a fraction of the named animation and leaves it
// there, stopped.
void ShowAnimationAt(cGameObject* object, const std::string& name, float fraction);
