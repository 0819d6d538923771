#pragma once
// The "motionblur" object: blurs its picture along its own motion with the
// post effect "pe_motionblur". Every 0.03 s it samples its world position;
// from the second sample of a keyframe-driven motion on, the velocity is the
// distance since the last sample over the time it took, and a running
// smoothed velocity (the mean of the new velocity and the last smoothed
// one) is what the effect's "g_velocity" takes, scaled by 0.00002, when the
// object is collected. The visual is enabled only while the velocity is not
// zero. Like "posteffect" it is drawn under the manager's camera, and the
// type registry offers it only while the effect path is on.
//
// The effect resource is held by reference when it exists; no effect object
// is made from it in this program (EffectPath.h), so the value given to
// "g_velocity" is kept here for whoever reads it. Main thread only.

#include "core/Vector.h"
#include "engine/graphics/EffectPath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PostEffectVisual.h"

class cGameMotionBlur : public cGameObject {
public:
    // Seconds between two position samples.
    static constexpr float kSamplePeriod = 0.03f;
    // From the smoothed velocity to what the effect reads.
    static constexpr float kVelocityScale = 0.00002f;

    cGameMotionBlur(const std::string& name, cGameObject* parent);
    ~cGameMotionBlur() override;

    const char* GetTypeName() const override { return "motionblur"; }
    void Update(float dt) override;
    // Gives "g_velocity" the scaled smoothed velocity (w 1), then joins the
    // list under the manager's camera.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

    cPostEffectVisual& GetPostEffectVisual() { return m_postEffect; }
    const cVector3& GetVelocity() const { return m_velocity; }
    const cVector3& GetSmoothedVelocity() const { return m_smoothedVelocity; }
    // x, y, z, w as last given to "g_velocity" (all 0 before the first).
    const float* GetVelocityParameter() const { return m_velocityParameter; }
    cShaderResource* GetEffect() const { return m_effect.Get(); }

private:
    cResourceRef<cShaderResource> m_effect;
    float m_velocityParameter[4] = {};
    bool m_hasPrevious = false;
    cVector3 m_smoothedVelocity{0.0f, 0.0f, 0.0f};
    cVector3 m_velocity{0.0f, 0.0f, 0.0f};
    float m_sampleTimer = 0.0f;
    cVector3 m_previousPosition{0.0f, 0.0f, 0.0f};
    cPostEffectVisual m_postEffect;
};
