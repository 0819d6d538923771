#include "game/puzzles/WitnessEye.h"

#include "engine/scene/FormQueries.h"

#include <cmath>

namespace {

// A value beyond the limit becomes the limit with its sign (0 counts as
// positive); one exactly at the limit stays.
float LimitEyeAngle(float angle, float limit) {
    if (std::fabs(angle) > limit)
        return angle >= 0.0f ? limit : -limit;
    return angle;
}

}  // namespace

cWitnessEye::cWitnessEye(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    cPropertyTable& properties = GetProperties();
    properties.BindFloatCallbacks<cWitnessEye>("distance_to_mouse", this, nullptr, &cWitnessEye::SetDistance);
    properties.BindFloatCallbacks<cWitnessEye>("max_angle_x", this, nullptr,
                                               &cWitnessEye::SetMaxPitchDegrees);
    properties.BindFloatCallbacks<cWitnessEye>("max_angle_y", this, nullptr, &cWitnessEye::SetMaxYawDegrees);
}

void cWitnessEye::AnglesTowards(float x0, float y0, float mx, float my, float& pitch, float& yaw) const {
    const float dx = mx - x0;
    const float length = std::sqrt(dx * dx + m_distance * m_distance);
    if (length <= 0.0f) {
        pitch = 0.0f;
        yaw = 0.0f;
        return;
    }
    yaw = LimitEyeAngle(-std::asin(dx / length), m_maxYaw);
    pitch = LimitEyeAngle(std::atan((my - y0) / length), m_maxPitch);
}

bool cWitnessEye::HandleInput() {
    // The eye's place is in its parent's space, so the pointer is taken
    // there too: in the eye's own space it would move with every turn.
    cGameObject* parent = GetParent();
    if (!parent)
        return false;
    const cVector3 at = LocalPosition(*this);
    const cVector3 pointer = PointerIn(*parent);
    float pitch = 0.0f;
    float yaw = 0.0f;
    AnglesTowards(at.x, at.y, pointer.x, pointer.y, pitch, yaw);
    cMatrix turn;
    turn.SetRotationX(pitch);
    cMatrix aside;
    aside.SetRotationY(yaw);
    turn.Multiply(aside);
    turn.PutTranslation(at);
    GetTransform().SetLocalMatrix(turn);
    // The input goes on to the objects behind the eye.
    return false;
}
