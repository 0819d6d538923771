#pragma once
// One clip of a skinned mesh as it is played: the bone tracks it moves, its
// place in the key times, its weight as it fades in, plays and fades out.
// Its controller makes one per clip of the mesh and keeps it for its whole
// life; playing only puts it on the controller's active list.

#include "core/Vector.h"

#include <cstdint>
#include <span>
#include <vector>

class cSkinController;
struct cSkinBone;
struct sSceneMeshClip;

enum eSkinChannelState : uint32_t {
    SKIN_FADE_IN = 0,
    SKIN_PLAYING = 1,
    SKIN_FADE_OUT = 2,
    SKIN_STOPPED = 3,
};

class cSkinChannel {
public:
    // The clip's tracks bound to the bones of the controller's skeleton
    // (tracks of bones the skeleton lacks are left out); stopped.
    cSkinChannel(cSkinController& controller, const sSceneMeshClip& clip);
    virtual ~cSkinChannel() = default;
    cSkinChannel(const cSkinChannel&) = delete;
    cSkinChannel& operator=(const cSkinChannel&) = delete;

    // Starts fading in from weight 0 towards weight, from the clip's start.
    void Start(int key, float weight, float fadeIn, float fadeOut, bool loop);
    // Fades out, unless it is fading out or stopped already.
    void Stop();
    // The share of the blend this channel's keys get this frame.
    void SetWeights(float blend, float rotationBlend) {
        m_blendWeight = blend;
        m_rotationBlendWeight = rotationBlend;
    }
    // Puts the clip's time at seconds from its start.
    void Seek(float seconds);
    // Moves clip time and fade on by dt seconds.
    void Advance(float dt);
    // Adds the clip's pose at its time to the bones' accumulators. The clip
    // repeats: a time past its length wraps.
    void Evaluate();

    const sSceneMeshClip& GetClip() const { return *m_clip; }
    eSkinChannelState GetState() const { return m_state; }
    int GetKey() const { return m_key; }
    float GetWeight() const { return m_currentWeight; }
    float GetLength() const { return m_length; }

private:
    struct sTrack {
        cSkinBone* bone = nullptr;
        const cVector3* scaleKeys = nullptr;  // null: the track does not scale
        const sVector4* rotationKeys = nullptr;
        const cVector3* positionKeys = nullptr;
    };

    // Previous and current back at the first key, current moved on while
    // its key time is below time.
    void RewindTo(float time);

    cSkinController* m_controller;
    const sSceneMeshClip* m_clip;
    std::vector<sTrack> m_tracks;
    eSkinChannelState m_state = SKIN_STOPPED;
    std::span<const float> m_keyTimes;  // the mesh's
    int m_key = 0;
    uint32_t m_firstKey = 0;
    uint32_t m_lastKey = 0;
    uint32_t m_previousKey = 0;
    uint32_t m_currentKey = 0;
    bool m_loop = false;
    float m_targetWeight = 1.0f;
    float m_rotationBlendWeight = 1.0f;
    float m_currentWeight = 1.0f;
    float m_fadeIn = 0.0f;
    float m_fadeOut = 0.0f;
    float m_clipTime = 0.0f;
    float m_stateTime = 0.0f;
    float m_length = 1.0f;
    float m_blendWeight = 1.0f;
};
