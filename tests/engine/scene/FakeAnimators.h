#pragma once
// An object with both animation sides stood in for, so that tests of the
// game's animation routines can set and read clip and model positions
// directly: the timed keyframe player of the shared form test support
// (installed by an sTimedPlayerScope) and a visual whose named animations
// have fixed cycles.

#include "engine/scene/GameObject.h"
#include "tests/engine/scene/FormTestSupport.h"

#include <string>

// Needs an sTimedPlayerScope alive when made.
class AnimatedObject : public cGameObject {
public:
    AnimatedObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
        SetVisual(&visual);
        GetKeyframeAnimator().Bind(name + ".motion");
    }
    ~AnimatedObject() override { SetVisual(nullptr); }

    cTimedClipPlayer& Player() { return *TimedPlayerOf(this); }

    cCycleVisual visual;
};
