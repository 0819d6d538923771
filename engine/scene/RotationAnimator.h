#pragma once
// A keyframe track that carries an object around a centre along a circular
// arc, the short way round, with the radius changing evenly with the angle
// (a mini-game swaps its pieces with it). The arc lies in the x-y plane;
// the object keeps the start point's z throughout.
//
// Ownership: the object is not owned (see AnimationTrack.h). Main thread
// only.

#include "core/Vector.h"
#include "engine/scene/AnimationTrack.h"

class cGameObject;

class cRotationAnimator : public cAnimationTrack {
public:
    explicit cRotationAnimator(const cVector3& centre) : m_centre(centre) {}

    void SetObject(cGameObject* object) { m_movedObject = object; }
    void SetDuration(float seconds) { m_duration = seconds; }
    void SetEndPoints(const cVector3& start, const cVector3& end) {
        m_startPoint = start;
        m_endPoint = end;
    }
    // Builds one key per pi/32 of turning, the last exactly on the end angle
    // at the full duration, starts the track and poses the object at time 0.
    // Points or a duration that are not finite are refused (logged): the
    // track is then left empty and stopped.
    void Start();

    const cVector3& GetCentre() const { return m_centre; }

private:
    cVector3 m_centre;
    cVector3 m_startPoint;
    cVector3 m_endPoint;
    cGameObject* m_movedObject = nullptr;
    float m_duration = 0.0f;
};
