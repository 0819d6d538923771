#pragma once
// Named animations on a scene object, acting on both of its subtree
// animators at once: the keyframe clips (cKeyframeAnimator) and the model
// animations of the visuals (cVisualAnimator). Each call reaches the object
// and its whole subtree, wherever that animation is the current one, and
// does nothing for a null object. Main thread only.

#include <string>

class cGameObject;

// Plays on from where the animation was paused.
void ResumeObjectAnimation(cGameObject* object, const std::string& name);
// Stops the animation where it is; resuming continues from there.
void PauseObjectAnimation(cGameObject* object, const std::string& name);
// The keyframe clip lasts that many seconds; the visuals take the same
// number as their speed.
void SetObjectAnimationDuration(cGameObject* object, const std::string& name, float seconds);
// Moves the animation to that fraction of its length (0 start, 1 end)
// without starting or stopping it.
void SetObjectAnimationProgress(cGameObject* object, const std::string& name, float fraction);
// Jumps both animators to the end of the animation.
void FinishObjectAnimation(cGameObject* object, const std::string& name);
// The further along of the two animators, 0 to 1; 0 for a null object.
float GetObjectAnimationProgress(cGameObject* object, const std::string& name);
// Stops every keyframe clip and every model animation of the subtree,
// whichever is current.
void StopObjectAnimations(cGameObject* object);
