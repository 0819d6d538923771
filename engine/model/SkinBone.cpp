/*
 * Blends the poses that clips add to a tree of bones into world matrices, parents before children.
 * A frame needs this order: ClearAccumulated on the root, then the AddRotation, AddScale and
 * AddPosition calls on single bones, then Update from the root. The Add calls set dirty, which
 * lets Update skip a bone when neither its own pose nor its parent has changed.
 */
#include "engine/model/SkinBone.h"

#include "engine/model/SceneFormat.h"

#include <algorithm>

cSkinBone cSkinBone::Build(const sSceneArrays& arrays, const cSceneBone& record) {
    cSkinBone bone;
    bone.boneId = record.boneId;
    bone.paletteIndex = record.paletteIndex;
    bone.bindScale = record.bindScale;
    bone.bindPosition = record.bindPosition;
    const sVector4& r = record.bindRotation;
    bone.bindRotation = cQuaternion(r.x, r.y, r.z, r.w);
    bone.children.reserve(record.children.Size());
    for (const cSceneBone& child : SceneSlice(arrays.bones, record.children))
        bone.children.push_back(Build(arrays, child));
    return bone;
}

void cSkinBone::ClearAccumulated() {
    scale = position = cVector3();
    // All zeros, not the identity, which would count as an extra key in the sum.
    rotation = cQuaternion(0.0f, 0.0f, 0.0f, 0.0f);
    scaleWeight = positionWeight = rotationWeight = 0.0f;
    dirty = false;
    for (cSkinBone& child : children)
        child.ClearAccumulated();
}

void cSkinBone::AddRotation(const cQuaternion& q, float rotationBlend, float blend) {
    // q and -q turn alike; summing on one side keeps opposite keys from
    // cancelling out.
    const float sign = rotation.Dot(q) < 0.0f ? -rotationBlend : rotationBlend;
    rotation.x += q.x * sign;
    rotation.y += q.y * sign;
    rotation.z += q.z * sign;
    rotation.w += q.w * sign;
    // Update normalizes the sum, so rotationBlend only sets this clip's share against other clips,
    // while blend decides how far the result leaves the bind rotation.
    rotationWeight += blend;
    dirty = true;
}

void cSkinBone::AddScale(const cVector3& s, float blend) {
    scale += s * blend;
    scaleWeight += blend;
    dirty = true;
}

void cSkinBone::AddPosition(const cVector3& p, float blend) {
    position += p * blend;
    positionWeight += blend;
    dirty = true;
}

void cSkinBone::Update(const cMatrix& parent, bool parentChanged) {
    if (parentChanged || dirty) {
        cQuaternion q = bindRotation;
        if (rotationWeight > kSkinWeightEpsilon) {
            cQuaternion blended = rotation;
            blended.Normalize();
            // A summed weight of 0.75 goes a quarter of the way back to the bind rotation; 1 or
            // more stays on the blend.
            blended.Slerp(q, bindRotation, 1.0f - std::min(rotationWeight, 1.0f));
            q.Normalize();
        }
        cMatrix local;
        q.ToMatrix(local);
        const cVector3 s =
            scaleWeight > kSkinWeightEpsilon ? scale + bindScale * (1.0f - scaleWeight) : bindScale;
        const float axes[3] = {s.x, s.y, s.z};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                local(row, column) *= axes[row];
        local.PutTranslation(positionWeight > kSkinWeightEpsilon
                                 ? position + bindPosition * (1.0f - positionWeight)
                                 : bindPosition);
        cMatrix::Multiply(world, local, parent);
        dirty = true;
        // The children's matrices build on this one, so they are remade even when no clip touched
        // them.
        parentChanged = true;
    }
    for (cSkinBone& child : children)
        child.Update(world, parentChanged);
}

// The result can point into a children vector, so resizing that vector would leave it dangling.
cSkinBone* cSkinBone::Find(uint32_t id) {
    if (boneId == id)
        return this;
    for (cSkinBone& child : children)
        if (cSkinBone* found = child.Find(id))
            return found;
    return nullptr;
}
