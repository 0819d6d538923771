#pragma once
// A decoration of the hidden-object scenes ("ispy_cloud"): a plain scene
// object that, with all its children, is drawn only while the current
// player plays the casual difficulty. In expert play it is left out of the
// frame; its input, update and hit tests stay those of a plain object in
// both modes. No state of its own. Main thread only.

#include "engine/scene/GameObject.h"

class cIspyCloud : public cGameObject {
public:
    static constexpr const char* kTypeName = "ispy_cloud";

    using cGameObject::cGameObject;

    const char* GetTypeName() const override { return kTypeName; }
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

    // The current player's profile plays expert; false without a profile.
    static bool IsExpertPlay();
};
