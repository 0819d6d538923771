#pragma once
// The animation side of the visuals whose named animations are the clips of
// a model instance's animation controller (cPictureVisual, cMeshVisual):
// every clip plays on the controller's one key, and while the instance has
// no controller (a mesh without animations) each operation here does nothing
// and answers 0 or false. How a clip starts, resuming, direction, progress
// and the current name differ between the kinds, so each kind answers those
// itself.
//
// Ownership: the kind owns the model instance; Controller() lends out its
// controller. Main thread only.

#include "engine/scene/Visual.h"

#include <string>

class cAnimationController;

class cControllerVisual : public cVisual {
public:
    float GetLength() const override;
    float GetTime() const override;
    // The clip being played follows at once, not only at its next play.
    void SetLoop(const std::string& name, bool loop) override;
    void SetTime(float seconds) override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsPlayingNamed(const std::string& name) const override;
    bool IsLooped() const override;
    // Advances the playing clip. A stopped controller still shows the pose
    // its clip asks for at the start (frame meshes pick their first frame
    // this way).
    void Update(float dt) override;
    // The value is the named clip's length in seconds.
    void SetSpeed(const std::string& name, float value) override;

protected:
    // The controller key every clip plays on.
    static constexpr int kClipKey = 0;

    // The instance's controller; null while its mesh has no animations.
    virtual cAnimationController* Controller() const = 0;
};
