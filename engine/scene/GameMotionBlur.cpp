#include "engine/scene/GameMotionBlur.h"

#include "engine/scene/GamePostEffect.h"
#include "engine/scene/Animator.h"

#include <cmath>

cGameMotionBlur::cGameMotionBlur(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    m_effect.SetByName("pe_motionblur");
    m_postEffect.SetEffects("pe_motionblur");
    SetVisual(&m_postEffect);
}

cGameMotionBlur::~cGameMotionBlur() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cGameMotionBlur::Update(float dt) {
    m_postEffect.SetEnabled(m_velocity.Length() > 0.0f);
    cGameObject::Update(dt);
    m_sampleTimer -= dt;
    if (m_sampleTimer >= 0.0f)
        return;
    const cMatrix& world = GetTransform().GetWorldMatrix();
    const cVector3 position(world.m[12], world.m[13], world.m[14]);
    if (m_hasPrevious) {
        // The sample came late by the overshoot of the timer.
        const float elapsed = std::fabs(m_sampleTimer) + kSamplePeriod;
        m_velocity = (position - m_previousPosition) / elapsed;
        m_smoothedVelocity = (m_velocity + m_smoothedVelocity) * 0.5f;
    } else {
        m_velocity = cVector3(0.0f, 0.0f, 0.0f);
    }
    // Only a keyframe clip moves the object smoothly enough to blur along;
    // positions written by other means never start the sampling.
    const cKeyframeClipPlayer* player = GetKeyframeAnimator().GetPlayer();
    if (player && player->IsPlaying())
        m_hasPrevious = true;
    m_previousPosition = position;
    m_sampleTimer = kSamplePeriod;
}

void cGameMotionBlur::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    const cVector3 scaled = m_smoothedVelocity * kVelocityScale;
    m_velocityParameter[0] = scaled.x;
    m_velocityParameter[1] = scaled.y;
    m_velocityParameter[2] = scaled.z;
    m_velocityParameter[3] = 1.0f;
    cViewTransform* view = ManagerCameraView(camera);
    CollectSelfAndChildren(list, view, true);
}
