#pragma once
// The controller of a vertex-morph mesh: each animated vertex element
// (positions, normals, texture coordinates) has one set of values per key
// time of the mesh; the pose between two keys is their blend, written into
// the instance's own vertex copy when it is drawn. A clip picks a window of
// the key times and plays it over its length in seconds, looping or not,
// blending smoothly or stepping from key to key.
//
// Owned by its model instance; main thread only.

#include "engine/model/AnimationController.h"

#include <cstdint>
#include <span>
#include <vector>

struct cSceneMesh;

class cMorphController : public cAnimationController {
public:
    explicit cMorphController(cModelInstance* owner);

    bool UsesOwnVertices() override { return true; }
    bool IsLooping() override { return (m_clip.flags & kSceneClipLoop) != 0; }
    void Seek(float seconds) override;
    void Update(float elapsedSeconds) override;
    bool Play(int key, const cAnimationPlayParams& params) override;
    void SetClipLoop(const std::string& clipName, bool loop) override;
    void SetLooping(bool loop) override;
    void Resume(int key) override;
    void Stop(int key) override;
    void ApplyToVertices(cResource* effect) override;
    std::unique_ptr<cAnimationController> Clone(cModelInstance* owner) const override;

    // The keys the pose lies between (indices into the mesh's key times) and
    // how far it is from the previous one to the current one (0..1).
    int GetPreviousKey() const { return m_previousKey; }
    int GetCurrentKey() const { return m_currentKey; }
    float GetWeight() const { return m_weight; }

private:
    enum eValueKind : uint32_t { VALUE_FLOAT3 = 0, VALUE_COLOUR = 1, VALUE_FLOAT2 = 2 };
    struct sChannel {
        eValueKind kind = VALUE_FLOAT3;
        uint32_t offset = 0;  // of the written element within a vertex
        uint32_t record = 0;  // the channel record (array 18)
    };
    static constexpr int kNoKey = -1;

    bool HasWindow() const { return m_windowStart != kNoKey && m_windowEnd != kNoKey; }
    // Moves the current key forward while it lies before target (within the
    // window), the previous key one behind it.
    void AdvanceTo(float target);

    const cSceneMesh* m_mesh = nullptr;
    std::vector<sChannel> m_channels;
    std::span<const float> m_keyTimes;  // the mesh's key times
    int m_windowStart = kNoKey;
    int m_current = kNoKey;
    int m_previous = kNoKey;
    int m_windowEnd = kNoKey;
    bool m_dirty = false;
    int m_previousKey = 0;
    int m_currentKey = 0;
    float m_weight = 0.0f;
    uint32_t m_animatedMask = 0;
};
