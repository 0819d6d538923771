#pragma once
// One bone of a skinned mesh's skeleton at run time: its bind pose from the
// scene, its children, and what the playing clips add to it each frame
// before its world matrix is made from the blend.
//
// Owned by its skinned controller (engine/model/SkinController.h).

#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <cstdint>
#include <vector>

struct cSceneBone;
struct sSceneArrays;

// Below this a summed weight counts as none: the bind value is used.
constexpr float kSkinWeightEpsilon = 0.0001f;

struct cSkinBone {
    uint32_t boneId = 0;
    uint32_t paletteIndex = 0;
    cVector3 bindScale{1.0f, 1.0f, 1.0f};
    cVector3 bindPosition;
    cQuaternion bindRotation;
    std::vector<cSkinBone> children;
    cMatrix world;
    cVector3 scale;                                // accumulated by the clips
    cVector3 position;                             // accumulated by the clips
    cQuaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};  // accumulated by the clips
    float scaleWeight = 0.0f;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    // The world matrix changed since the accumulators were last cleared (a
    // new bone has one still to make).
    bool dirty = true;

    // The bone of the record and, depth first, its children.
    static cSkinBone Build(const sSceneArrays& arrays, const cSceneBone& record);

    // This bone and its children without anything accumulated.
    void ClearAccumulated();
    // Adds a clip's rotation, scale or position with its weight.
    void AddRotation(const cQuaternion& q, float rotationBlend, float blend);
    void AddScale(const cVector3& s, float blend);
    void AddPosition(const cVector3& p, float blend);
    // Makes the world matrix (from the blend, or the bind value of each part
    // no clip moves) when the parent moved or this bone is dirty, then
    // updates the children.
    void Update(const cMatrix& parent, bool parentChanged);
    // The bone of that id, this one before its children; null when none.
    cSkinBone* Find(uint32_t id);
    // Calls visit for this bone and then, depth first, for every child.
    template <class F>
    void Visit(F&& visit) {
        visit(*this);
        for (cSkinBone& child : children)
            child.Visit(visit);
    }
};
