#pragma once
// An eye in a location picture that turns towards the pointer
// ("hc_witness_eye"). On every input dispatch it replaces its local matrix
// by a pitch and a yaw that point it at the pointer, each limited, and
// keeps its place; the pointer is taken as lying "distance_to_mouse" units
// in front of it. The properties "max_angle_x" and "max_angle_y" give the
// limits in degrees (the defaults, 0.2 rad, are about 11.5 degrees). Any
// scale of the scene's matrix is lost at the first turn. It takes no
// click, keeps no state and never consumes the input. Main thread only.

#include "engine/scene/GameObject.h"

class cWitnessEye : public cGameObject {
public:
    static constexpr const char* kTypeName = "hc_witness_eye";
    static constexpr float kDefaultDistance = 900.0f;
    static constexpr float kDefaultMaxAngle = 0.2f;
    static constexpr float kRadiansPerDegree = 0.0174533f;

    cWitnessEye(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return kTypeName; }
    // Turns towards the pointer; never consumes the input.
    bool HandleInput() override;

    // The pitch and yaw that point an eye at (x0, y0) at the pointer
    // (mx, my), limited as the properties say.
    void AnglesTowards(float x0, float y0, float mx, float my, float& pitch, float& yaw) const;

    float GetDistance() const { return m_distance; }
    float GetMaxPitch() const { return m_maxPitch; }
    float GetMaxYaw() const { return m_maxYaw; }

private:
    // Property setters: the distance as it stands, the angles in degrees.
    void SetDistance(float distance) { m_distance = distance; }
    void SetMaxPitchDegrees(float degrees) { m_maxPitch = degrees * kRadiansPerDegree; }
    void SetMaxYawDegrees(float degrees) { m_maxYaw = degrees * kRadiansPerDegree; }

    float m_distance = kDefaultDistance;
    float m_maxPitch = kDefaultMaxAngle;
    float m_maxYaw = kDefaultMaxAngle;
};
