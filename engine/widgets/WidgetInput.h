#pragma once
// The frame's input snapshot as the widgets read it in their input
// handlers: a key or button went down when it is set now and was clear in
// the previous snapshot, up the other way round. Without an input service
// (tools, tests that drive no input) nothing is down and nothing moves, so
// a widget never starts the service itself. Main thread only.

#include "engine/app/Input.h"
#include "core/Box.h"
#include "core/Ray.h"
#include "core/Vector.h"
#include "engine/scene/GameObject.h"

inline bool WidgetInputIsDown(int code) {
    return cInput::IsCreated() && cInput::Instance()->IsDown(code);
}

inline bool WidgetInputWentDown(int code) {
    return cInput::IsCreated() && cInput::Instance()->WentDown(code);
}

inline bool WidgetInputWentUp(int code) {
    return cInput::IsCreated() && cInput::Instance()->WentUp(code);
}

// The mouse motion of this frame in pixels (x right, y down); zero without input.
inline cVector3 WidgetMouseMotion() {
    return cInput::IsCreated() ? cInput::Instance()->GetMotion(kInputMouse) : cVector3(0.0f, 0.0f, 0.0f);
}

// The pick ray in the object's local space as a segment for box tests.
inline sRay LocalPickSegment(cGameObject& object) {
    float ray[6];
    object.GetLocalPickRay(ray);
    return sRay(cVector3(ray[0], ray[1], ray[2]), cVector3(ray[3], ray[4], ray[5]));
}

// The pick ray passes through the box, given in the object's local space;
// an empty box (an object without a model) is never hit.
inline bool PickSegmentHitsBox(cGameObject& object, const cBox& localBox) {
    return !localBox.IsEmpty() && localBox.Intersects(LocalPickSegment(object));
}
