#pragma once
// The animation controller of a model instance: the interface the three kinds
// of animated meshes share (vertex morph, texture frames, skinned) and the
// state common to them. A model instance owns at most one controller, made
// from its mesh's animation kind; the model visual drives it by clip name
// and reads the common state directly.
//
// Time advances through Update with the frame time in seconds; the instance
// calls ApplyToVertices before it draws. Keys are integers chosen by the
// caller (the skinned kind plays several clips at once); the other kinds
// ignore them.

#include "core/Matrix.h"
#include "engine/model/SceneFormat.h"

#include <map>
#include <memory>
#include <string>

class cModelInstance;
class cResource;

// What Play is asked to play. Morph and frame controllers read the clip name
// only.
struct cAnimationPlayParams {
    float weight = 1.0f;
    std::string clipName;
    float fadeIn = 0.0f;   // seconds
    float fadeOut = 0.0f;  // seconds
    bool loop = false;
};

class cAnimationController {
public:
    // Empty maps, no clip, not playing, forward, time 0.
    explicit cAnimationController(cModelInstance* owner);
    virtual ~cAnimationController() = default;
    cAnimationController(const cAnimationController&) = delete;
    cAnimationController& operator=(const cAnimationController&) = delete;

    // The controller rewrites vertices, so its instance draws from its own
    // copy of them.
    virtual bool UsesOwnVertices() { return false; }
    // The controller animates by moving the texture (frames), not vertices.
    virtual bool IsFrameAnimation() { return false; }
    virtual bool IsLooping() = 0;
    virtual bool IsPlaying(int key) {
        (void)key;
        return false;
    }
    virtual float GetLength(int key) {
        (void)key;
        return 0.0f;
    }
    virtual cMatrix GetBoneMatrix(const std::string& name) {
        (void)name;
        return cMatrix::Identity();
    }

    virtual void Seek(float seconds) = 0;
    virtual void Update(float elapsedSeconds) = 0;
    // Starts the named clip of the mesh; false when the mesh has none of that
    // name (or, for some kinds, when it is playing already).
    virtual bool Play(int key, const cAnimationPlayParams& params) = 0;
    // Per-clip loop flag, used when that clip is next played.
    virtual void SetClipLoop(const std::string& clipName, bool loop) { m_loopByClip[clipName] = loop; }
    // Loop flag of the clip being played.
    virtual void SetLooping(bool loop) { (void)loop; }
    virtual void Resume(int key) = 0;
    virtual void Stop(int key) = 0;
    // Per-clip length in seconds, used when that clip is next played.
    virtual void SetClipLength(const std::string& clipName, float seconds) {
        m_lengthByClip[clipName] = seconds;
    }
    // Writes the current pose into the owner's vertices. effect: the shader
    // effect of the owner's first pass, or null.
    virtual void ApplyToVertices(cResource* effect) = 0;
    // A fresh controller of the same kind for another instance: nothing of
    // the current clip or time is copied.
    virtual std::unique_ptr<cAnimationController> Clone(cModelInstance* owner) const = 0;

    cModelInstance* GetOwner() const { return m_owner; }
    const std::map<std::string, float>& GetClipLengths() const { return m_lengthByClip; }
    const std::map<std::string, bool>& GetClipLoops() const { return m_loopByClip; }

    // ---- common state, read (and the forward flag written) by the visual ----
    sSceneMeshClip m_clip;  // the five fields of the clip being played
    std::string m_clipName;
    bool m_playing = false;
    bool m_forward = true;        // false plays frames backward
    float m_time = 0.0f;          // seconds
    float m_playedLength = 0.0f;  // the length chosen when the clip started

protected:
    // Walks the owner mesh's clips in order and copies the first one named
    // exactly name into m_clip. False (m_clip unchanged) when there is none,
    // or the owner has no mesh.
    bool FindClip(const std::string& name);

    cModelInstance* m_owner;
    std::map<std::string, float> m_lengthByClip;
    std::map<std::string, bool> m_loopByClip;
};
