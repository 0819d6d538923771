/*
 * Turns each request into calls on the two animators of the same object, passing the name
 * unchanged and keeping no state here, so the two can differ in length and progress for one name.
 */
#include "engine/scene/ObjectAnimation.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

void ResumeObjectAnimation(cGameObject* object, const std::string& name) {
    if (!object)
        return;
    object->GetKeyframeAnimator().Resume(name);
    object->GetVisualAnimator().Resume(name);
}

void PauseObjectAnimation(cGameObject* object, const std::string& name) {
    if (!object)
        return;
    object->GetKeyframeAnimator().Stop(name);
    object->GetVisualAnimator().Stop(name);
}

void SetObjectAnimationDuration(cGameObject* object, const std::string& name, float seconds) {
    if (!object)
        return;
    object->GetKeyframeAnimator().SetDuration(name, seconds);
    object->GetVisualAnimator().SetSpeed(name, seconds);
}

void SetObjectAnimationProgress(cGameObject* object, const std::string& name, float fraction) {
    if (!object)
        return;
    object->GetKeyframeAnimator().SetProgress(name, fraction);
    object->GetVisualAnimator().SetProgress(name, fraction);
}

void FinishObjectAnimation(cGameObject* object, const std::string& name) {
    if (!object)
        return;
    cKeyframeAnimator& keyframes = object->GetKeyframeAnimator();
    // Each animator jumps to its own length: with a 2 second keyframe clip and a 3 second model
    // animation of the same name, the keyframes go to 2 and the visuals to 3.
    keyframes.SetTime(name, keyframes.GetLength(name));
    cVisualAnimator& visuals = object->GetVisualAnimator();
    visuals.SetTime(name, visuals.GetLength(name));
}

float GetObjectAnimationProgress(cGameObject* object, const std::string& name) {
    if (!object)
        return 0.0f;
    // With the visuals at 0.4 and the keyframes at 0.7 the result is 0.7, so 1 means that at least
    // one of them has reached its end, not both.
    return std::max(object->GetVisualAnimator().GetProgress(name),
                    object->GetKeyframeAnimator().GetProgress(name));
}

void StopObjectAnimations(cGameObject* object) {
    if (!object)
        return;
    object->GetKeyframeAnimator().StopAll();
    object->GetVisualAnimator().StopAll();
}
