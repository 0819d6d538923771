/*
 * Passes a visual's animation calls on to the controller of its model instance. Controller() is
 * asked anew in each call, so no pointer is kept here and a controller that comes or goes between
 * calls is met by the null test. The queries mostly read the controller's fields directly, while
 * changes go through its methods.
 */
#include "engine/scene/ControllerVisual.h"

#include "engine/model/AnimationController.h"

#include <algorithm>

float cControllerVisual::GetLength() const {
    cAnimationController* controller = Controller();
    // The skinned kind answers by key; the morph and frame kinds keep the
    // length their clip started with.
    return controller ? std::max(controller->GetLength(kClipKey), controller->m_playedLength) : 0.0f;
}

float cControllerVisual::GetTime() const {
    cAnimationController* controller = Controller();
    return controller ? controller->m_time : 0.0f;
}

// The flag is stored under the clip's name, then set on the controller as well when that clip is
// the current one, whether it is playing or stopped.
void cControllerVisual::SetLoop(const std::string& name, bool loop) {
    cAnimationController* controller = Controller();
    if (!controller)
        return;
    controller->SetClipLoop(name, loop);
    if (controller->m_clipName == name)
        controller->SetLooping(loop);
}

void cControllerVisual::SetTime(float seconds) {
    if (cAnimationController* controller = Controller())
        controller->Seek(seconds);
}

void cControllerVisual::Stop() {
    if (cAnimationController* controller = Controller())
        controller->Stop(kClipKey);
}

bool cControllerVisual::IsPlaying() const {
    cAnimationController* controller = Controller();
    return controller && controller->m_playing;
}

// The name alone would not do: a controller that has stopped can still carry a clip name, as
// Update expects.
bool cControllerVisual::IsPlayingNamed(const std::string& name) const {
    cAnimationController* controller = Controller();
    return controller && controller->m_playing && controller->m_clipName == name;
}

bool cControllerVisual::IsLooped() const {
    cAnimationController* controller = Controller();
    return controller && controller->IsLooping();
}

// A stopped controller with a clip is updated by a step of 0, so that its pose is applied without
// time being added; with no clip name it is left alone.
void cControllerVisual::Update(float dt) {
    cAnimationController* controller = Controller();
    if (!controller)
        return;
    if (controller->m_playing)
        controller->Update(dt);
    else if (!controller->m_clipName.empty())
        controller->Update(0.0f);
}

void cControllerVisual::SetSpeed(const std::string& name, float value) {
    if (cAnimationController* controller = Controller())
        controller->SetClipLength(name, value);
}
