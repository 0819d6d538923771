#pragma once
// The keyframe player of one scene object. A node's "motion" binding names
// an object animation of a gscene file ("<scene>.<object>": rotation,
// position, scale and colour keys on one list of key times); its
// "add_motion" records cut named clips out of that time line. The player
// plays one clip at a time, forwards or backwards, once or looping, and each
// frame writes the interpolated pose into the owner's local matrix and local
// colour. The object's keyframe animator (Animator.h) makes it and drives it.
//
// Ownership: the player holds one reference on the gscene resource, which
// keeps the scene data (and so the key arrays it reads) loaded while the
// player lives. It reads the keys through spans over those arrays, checked
// once against the arrays when it binds; every key index it uses is checked
// against the span it indexes. The owner transform is not owned: the object
// that owns the transform owns the player (through its animator) and
// destroys the player first.
//
// Time: the stored time runs in the clip's own direction. A clip whose last
// key time lies below its first is reversed: its stored time starts at the
// clip length and runs down, while GetTimeOf still counts up from 0.
//
// Main thread only, like the object tree.

#include "core/Matrix.h"
#include "core/Vector.h"
#include "engine/model/GSceneResource.h"
#include "engine/scene/Animator.h"

#include <cstddef>
#include <map>
#include <span>
#include <string>

class cObjectTransform;
struct cSceneClip;
struct cSceneObjectAnimation;

// One named cut of an animation's time line.
struct sKeyframeClip {
    float first = 0.0f;   // start on the animation time line, in seconds
    float last = 0.0f;    // end; below first plays the range backwards
    float length = 0.0f;  // playing time in seconds; 0 shows the end pose and stops
    bool loop = false;
};

// Where the player stands among the keys: the range of the current clip
// (first and last key index) and the two keys the pose is blended from.
// Indexes count from the animation's first key.
struct sKeyframeCursor {
    size_t first = 0;
    size_t last = 0;
    size_t previous = 0;
    size_t next = 0;
};

class cKeyframePlayer : public cKeyframeClipPlayer {
public:
    // Splits the binding at its first "." into scene and object name, holds
    // the scene and finds the object's animation, then takes the rest pose
    // from the owner's local matrix. A binding without "." or naming a scene
    // or object that is not there leaves the player without an animation
    // (logged as a warning): it then never plays and never moves the owner.
    cKeyframePlayer(cObjectTransform& owner, const std::string& binding);
    ~cKeyframePlayer() override;
    cKeyframePlayer(const cKeyframePlayer&) = delete;
    cKeyframePlayer& operator=(const cKeyframePlayer&) = delete;

    // Sets the clip of each record's name (a later record of a name replaces
    // an earlier one). A length that is negative or not a number is taken
    // as 0 (logged).
    void AddClips(std::span<const cSceneClip> clips) override;

    // Makes the clip current and plays it from its start; nothing for an
    // unknown clip or without an animation, and nothing when that clip is
    // already current, loops and plays (a loop is not restarted).
    void Play(const std::string& clip) override;
    void Stop() override { m_playing = false; }
    // Plays on from where the current clip stopped; nothing without one.
    void Resume() override { m_playing = m_clip != nullptr; }
    // Puts the current clip at that clip time and shows its pose at once;
    // never starts a stopped player. A time past the end wraps for a
    // looping clip and stops at the end otherwise; a time before the start
    // (or not a number) is the start.
    void SetTime(float seconds) override;
    // Advances the current clip by dt seconds in the playing direction and
    // applies the pose; nothing unless playing with a clip and an animation.
    void Update(float dt) override;
    void SetLoopOf(const std::string& clip, bool loop) override;
    // Negative or not a number: 0.
    void SetLengthOf(const std::string& clip, float seconds) override;
    float GetLengthOf(const std::string& clip) const override;
    float GetTimeOf(const std::string& clip) const override;
    void SetForward(bool forward) override { m_forward = forward; }
    // Takes the rest pose from a local matrix: the lengths of its first three
    // rows are the rest scale, the rows normalised the rest rotation (the
    // identity when a row has no length), its fourth row the rest position.
    void CaptureBase(const cMatrix& local) override;
    bool IsPlaying() const override { return m_playing; }
    const std::string& GetCurrentName() const override { return m_currentName; }
    bool IsCurrentLooped() const override { return m_clip && m_clip->loop; }
    float GetCurrentLength() const override { return m_clip ? m_clip->length : 0.0f; }
    float GetCurrentElapsed() const override;

    // The held scene's animation of that object (exact name); null when the
    // scene or the object is missing.
    const cSceneObjectAnimation* FindAnimation(const std::string& objectName) const;
    // Holds the gscene resource registered under that name,
    // releasing the one held before; holds none for an unknown name. The
    // animation of the scene held before is dropped with it (the player
    // stops), as its keys may go with that scene.
    void SetSceneResourceHandle(const std::string& name);

    bool HasAnimation() const { return m_animation != nullptr; }
    bool IsForward() const { return m_forward; }
    // The stored time (in the clip's own direction; see the top).
    float GetStoredTime() const { return m_time; }
    const sKeyframeCursor& GetCursor() const { return m_cursor; }
    const cMatrix& GetBaseMatrix() const { return m_baseMatrix; }
    const cVector3& GetBaseScale() const { return m_baseScale; }

private:
    void BindAnimation(const std::string& binding, const std::string& objectName);
    // Steps 3 to 6 of a frame: the cursor moved to the animation time of the
    // stored time and the blended pose written to the owner.
    void ApplyPose(bool up);

    cObjectTransform* m_owner;
    const cSceneObjectAnimation* m_animation = nullptr;
    // An entry of m_clips (map entries stay where they are); null when no
    // clip was played.
    sKeyframeClip* m_clip = nullptr;
    // The animation's keys; key i of a channel belongs to key time i, and a
    // channel with fewer keys is not animated beyond them.
    std::span<const float> m_times;
    std::span<const cVector3> m_positions;
    std::span<const cVector3> m_scales;
    std::span<const sVector4> m_rotations;  // quaternions x, y, z, w
    std::span<const sVector4> m_colours;    // red, green, blue, alpha
    cResourceRef<cGSceneResource> m_scene;
    std::map<std::string, sKeyframeClip> m_clips;
    std::string m_currentName;
    // The rest rotation with the rest position as its fourth row; the keyed
    // pose is applied in this frame.
    cMatrix m_baseMatrix;
    cVector3 m_baseScale{1.0f, 1.0f, 1.0f};
    float m_time = 0.0f;
    sKeyframeCursor m_cursor;
    bool m_playing = false;
    bool m_forward = true;
    bool m_reversed = false;
};
