/*
 * Runs a rotary telephone dial: the player drags a hole round to the stop, lets go, and the digit
 * counts once the dial has swung back. Angles are measured round the hub from the direction of the
 * stop, and a hole's rest angle is how far the dial must turn to bring it there. The phase in
 * m_dialState links the parts: input moves it from Idle to Dragging to Returning, or from Idle to
 * Reset, and Update brings it back to Idle or on to Won.
 */
#include "game/minigames/PhoneDialMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kHalfPi = 1.57079633f;
// Just short of a whole turn: a hole this far round counts as at the stop.
constexpr float kNearlyWholeTurn = 6.126106f;
constexpr const char* kRotateForward = "rotate_forward";
constexpr const char* kRotateBackward = "rotate_backward";
constexpr const char* kShowLight = "show_light";
constexpr const char* kResetClip = "reset";

// Elements 12 and 13 hold the x and y of the translation. The value is relative to the object's
// parent, not to the scene.
void DialTranslation(const cGameObject* object, float& x, float& y) {
    const cMatrix& m = object->GetTransform().GetLocalMatrix();
    x = m.m[12];
    y = m.m[13];
}

}  // namespace

cPhoneDialMinigame::cPhoneDialMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent),
      m_resetSound("lock_closed"),
      m_recoilSound("l4_1_phone_recoil"),
      m_rotationSound("l4_1_phone_rotation"),
      m_recoilStopSound("l4_1_phone_recoil_stop") {
    const cObjectNode& node = GetNode();
    m_disk = node.FindDescendant("disk");
    m_center = node.FindDescendant("center");
    m_stop = node.FindDescendant("stop");
    if (m_disk && m_center && m_stop) {
        DialTranslation(m_center, m_centerX, m_centerY);
        float x = 0.0f, y = 0.0f;
        DialTranslation(m_stop, x, y);
        m_stopX = x - m_centerX;
        m_stopY = y - m_centerY;
        for (char digit = '1'; digit <= '9'; ++digit) {
            cGameObject* light = node.FindDescendant(std::string("light_0") + digit);
            // The first missing light ends the search, so the holes run from '1' without gaps.
            // There is no hole for '0', and a number containing it is reported below as not
            // diallable.
            if (!light)
                break;
            ShowAnimationAt(light, kShowLight, 0.0f);
            sDialHole hole;
            hole.light = light;
            hole.digit = digit;
            m_holes.push_back(hole);
            // The hole must already be in the list, because GetHolePoint looks it up by index. The
            // rest angle is taken with the disk as the model places it, before any turn.
            float hx = 0.0f, hy = 0.0f;
            GetHolePoint(GetHoleCount() - 1, hx, hy);
            m_holes.back().restAngle = OffsetAngle(hx, hy).value_or(0.0f);
        }
        if (!m_holes.empty()) {
            m_firstAngle = m_holes.front().restAngle;
            m_maxAngle = m_holes.back().restAngle;
        }
    } else {
        LOG_WARNING("mini-game %s: no \"disk\", \"center\" or \"stop\"; the dial cannot turn", name.c_str());
    }
    if (m_center) {
        const std::string number = m_center->GetProperties().GetByName("number");
        if (!number.empty())
            m_number = number;
    }
    // Every digit of the number needs its hole, or the game could never be
    // won.
    m_numberDiallable = !m_number.empty() && m_firstAngle > 0.0f && m_maxAngle > m_firstAngle;
    for (char c : m_number) {
        const bool hasHole =
            std::any_of(m_holes.begin(), m_holes.end(), [&](const sDialHole& h) { return h.digit == c; });
        if (!hasHole)
            m_numberDiallable = false;
    }
    if (!m_numberDiallable)
        LOG_ERROR("mini-game %s: the number \"%s\" cannot be dialled on this dial; only a skip ends it",
                  name.c_str(), m_number.c_str());
    m_up = node.FindDescendant("up");
    m_down = node.FindDescendant("down");
    m_winAnimations = {kShowLight, "light"};
    m_winSound.SetByName("l4_1_phone_end");
}

cPhoneDialMinigame::~cPhoneDialMinigame() = default;

// The arc cosine only covers half a turn, so the sign of the cross product tells the two sides
// apart. With the stop at (1, 0) and the point at (0, -1) the cosine gives 1.571, the cross
// product is -1, and the result is 6.283 - 1.571 = 4.712. The clamp keeps rounding from pushing
// the cosine outside the range of acos.
std::optional<float> cPhoneDialMinigame::AngleFrom(float stopX, float stopY, float x, float y) {
    const float stopLength = std::hypot(stopX, stopY);
    const float length = std::hypot(x, y);
    // The pointer on the hub (or a stop on it) has no direction.
    if (stopLength < 1e-6f || length < 1e-6f)
        return std::nullopt;
    const float cosine = std::clamp((stopX * x + stopY * y) / (stopLength * length), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    if (stopX * y - stopY * x < 0.0f)
        angle = kTwoPi - angle;
    return angle;
}

std::optional<float> cPhoneDialMinigame::OffsetAngle(float x, float y) const {
    return AngleFrom(m_stopX, m_stopY, x - m_centerX, y - m_centerY);
}

int cPhoneDialMinigame::Quadrant(float angle) {
    if (angle <= kHalfPi)
        return 1;
    if (angle <= 2.0f * kHalfPi)
        return 2;
    if (angle <= 3.0f * kHalfPi)
        return 3;
    return 4;
}

// Combines the light's, disk's and centre's matrices, child first, so the point follows the disk
// as its animation turns it.
void cPhoneDialMinigame::GetHolePoint(int hole, float& x, float& y) const {
    const cMatrix point = m_holes[static_cast<size_t>(hole)].light->GetTransform().GetLocalMatrix() *
                          m_disk->GetTransform().GetLocalMatrix() * m_center->GetTransform().GetLocalMatrix();
    x = point.m[12];
    y = point.m[13];
}

std::optional<float> cPhoneDialMinigame::HoleAngleNow(int hole) const {
    // The dial turns clockwise, towards the stop: a hole stands its rest
    // angle less the dial's turn round from the stop.
    if (m_maxAngle <= 0.0f)
        return std::nullopt;
    // A hole that has gone past the stop wraps to the far end: rest 1.0 with a turn of 1.5 gives
    // -0.5, then 5.78. One added turn is enough, as the dial's turn is kept at or below
    // m_maxAngle.
    float angle = m_holes[static_cast<size_t>(hole)].restAngle - m_dialAngle;
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle;
}

void cPhoneDialMinigame::SetDialAngle(float angle) {
    if (m_maxAngle <= 0.0f)
        return;
    // The clip's full length stands for a turn of m_maxAngle, the last hole's way to the stop.
    // With a maximum of 5.0, an angle of 2.0 shows the clip at 0.4.
    m_dialAngle = std::clamp(angle, 0.0f, m_maxAngle);
    ShowAnimationAt(this, kRotateForward, m_dialAngle / m_maxAngle);
}

void cPhoneDialMinigame::ResetDial() {
    m_dialed.clear();
    for (const sDialHole& hole : m_holes)
        ShowAnimationAt(hole.light, kShowLight, 0.0f);
}

void cPhoneDialMinigame::Show() {
    ResetDial();
    cHardcodeForm::Show();
}

void cPhoneDialMinigame::PressReset() {
    if (m_dialState != eDialPhase::Idle || IsFinished())
        return;
    PlaySound(m_resetSound);
    m_timer = 0.0f;
    m_timerSpeed = 5.0f;
    m_dialState = eDialPhase::Reset;
    ResetDial();
}

bool cPhoneDialMinigame::GrabHole(int hole, float x, float y) {
    if (m_dialState != eDialPhase::Idle || IsFinished() || hole < 0 || hole >= GetHoleCount())
        return false;
    float hx = 0.0f, hy = 0.0f;
    GetHolePoint(hole, hx, hy);
    // Remembers how far from the hole's point the pointer took hold; DragTo subtracts it, so the
    // dial does not jump at the first movement.
    m_grabX = x - hx;
    m_grabY = y - hy;
    m_grabbed = hole;
    m_digitTaken = false;
    m_lastQuadrant = Quadrant(HoleAngleNow(hole).value_or(0.0f));
    m_dialState = eDialPhase::Dragging;
    return true;
}

void cPhoneDialMinigame::DragTo(float x, float y) {
    if (m_dialState != eDialPhase::Dragging)
        return;
    const std::optional<float> turned = OffsetAngle(x - m_grabX, y - m_grabY);
    // The hole's point on the hub: no direction, so no turn this frame.
    if (!turned)
        return;
    const float u = *turned;
    const float rest = m_holes[static_cast<size_t>(m_grabbed)].restAngle;
    const int quadrant = Quadrant(u);
    // Follows the pointer only from one quadrant to itself or a neighbour. With a rest angle of
    // 3.0 and the hole now at 1.2, the dial turns by 1.8. An angle beyond the rest angle is
    // ignored, since it would turn the dial backwards past its start, and one within 5% of the
    // first hole's angle snaps to the stop.
    if (std::abs(quadrant - m_lastQuadrant) < 2) {
        m_lastQuadrant = quadrant;
        if (u < 0.05f * m_firstAngle)
            SetDialAngle(rest);
        else if (u <= rest)
            SetDialAngle(rest - u);
    } else if (quadrant == 4 && m_lastQuadrant == 1) {
        // Going from quadrant 1 straight to 4 means the hole was pulled past the stop, so the dial
        // is held there. m_lastQuadrant stays 1, which lets the drag resume when the pointer comes
        // back.
        SetDialAngle(rest);
    }
}

void cPhoneDialMinigame::Release() {
    if (m_dialState != eDialPhase::Dragging)
        return;
    StopSound(m_recoilSound);
    m_dialState = eDialPhase::Returning;
    SetAnimation(this, kRotateBackward);
    // The backward clip starts at the mirrored place: with a maximum of 5.0 and a turn of 2.0 the
    // forward clip stood at 0.4, so this one starts at 0.6.
    const float from = m_maxAngle > 0.0f ? std::clamp(1.0f - m_dialAngle / m_maxAngle, 0.0f, 1.0f) : 1.0f;
    GetKeyframeAnimator().SetProgress(kRotateBackward, from);
    GetVisualAnimator().SetProgress(kRotateBackward, from);
    PlaySound(m_rotationSound);
    int nearest = -1;
    float best = kTwoPi;
    for (int i = 0; i < GetHoleCount(); ++i) {
        const std::optional<float> angle = HoleAngleNow(i);
        if (!angle)
            continue;
        // A hole slightly past the stop has an angle near a whole turn, so its distance is
        // measured the other way: 6.2 becomes about 0.08.
        const float distance = *angle > kNearlyWholeTurn ? kTwoPi - *angle : *angle;
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    // The digit comes from the hole nearest the stop, which need not be the grabbed one. It must
    // lie within a fifth of the first hole's angle; otherwise the dial swings back and nothing is
    // added.
    if (nearest >= 0 && best < 0.2f * m_firstAngle) {
        m_dialed += m_holes[static_cast<size_t>(nearest)].digit;
        ShowAnimationAt(m_holes[static_cast<size_t>(nearest)].light, kShowLight, 1.0f);
        m_digitTaken = true;
    }
    // Cleared only now, because the clip's start and the hole angles above are worked out from it.
    m_dialAngle = 0.0f;
    m_grabbed = -1;
}

void cPhoneDialMinigame::MousePoint(float& x, float& y) {
    // Where the pick ray meets the dial's plane (z = 0 of the form); a ray
    // running along the plane gives its origin.
    const sRay ray = LocalPickSegment(*this);
    // The ray reaches z = 0 at minus its origin's z over its direction's z: from z -10 with a
    // direction of 2 that is 5.
    const cVector3 at =
        std::abs(ray.direction.z) < 1e-9f ? ray.origin : ray.PointAt(-ray.origin.z / ray.direction.z);
    x = at.x;
    y = at.y;
}

std::string cPhoneDialMinigame::HandleBoardInput() {
    std::string cursor;
    float x = 0.0f, y = 0.0f;
    MousePoint(x, y);
    if (m_dialState == eDialPhase::Idle) {
        const bool pressed = WidgetInputWentDown(kInputCodeMouseLeft);
        if (m_up && m_up->HitTestModel()) {
            cursor = "hand";
            if (pressed)
                PressReset();
        } else {
            for (int i = 0; i < GetHoleCount(); ++i) {
                if (m_holes[static_cast<size_t>(i)].light->HitTestModel()) {
                    cursor = "finger";
                    if (pressed)
                        GrabHole(i, x, y);
                    break;
                }
            }
        }
    } else if (m_dialState == eDialPhase::Dragging) {
        cursor = "finger";
        // The frame of the release does not drag any more, so the turn set by the last DragTo
        // decides the digit.
        if (WidgetInputWentUp(kInputCodeMouseLeft))
            Release();
        else
            DragTo(x, y);
    }
    return cursor;
}

void cPhoneDialMinigame::UpdateDragSound() {
    if (std::abs(m_soundAngle - m_dialAngle) > 1e-6f) {
        if (cSoundPlayer* player = GetSoundPlayer(); player && !player->IsSoundPlaying(m_recoilSound))
            PlaySound(m_recoilSound);
        m_soundAngle = m_dialAngle;
        m_stillFrames = 0;
        return;
    }
    // The sound stops only after several still frames in a row, so a short pause in the drag does
    // not chop it.
    if (++m_stillFrames >= kStillFramesToStopSound) {
        StopSound(m_recoilSound);
        m_stillFrames = 0;
    }
}

void cPhoneDialMinigame::AdvanceReset(float dt) {
    // Without both parts there is nothing to show, and the dial is free again at once.
    if (!m_up || !m_down) {
        m_dialState = eDialPhase::Idle;
        return;
    }
    // At the speed of 5 set by PressReset, the timer reaches 1 once the dt values add up to 0.2.
    m_timer += m_timerSpeed * dt;
    if (m_timer < 1.0f) {
        ShowAnimationAt(m_up, kResetClip, 0.5f);
        ShowAnimationAt(m_down, kResetClip, 0.5f);
        return;
    }
    m_timer = 1.0f;
    m_dialState = eDialPhase::Idle;
    ShowAnimationAt(m_up, kResetClip, 0.0f);
    ShowAnimationAt(m_down, kResetClip, 1.0f);
}

void cPhoneDialMinigame::Update(float dt) {
    switch (m_dialState) {
    case eDialPhase::Returning:
        if (!IsAnimationPlaying(this, kRotateBackward)) {
            StopSound(m_rotationSound);
            if (m_digitTaken) {
                PlaySound(m_recoilStopSound);
                m_digitTaken = false;
            }
            m_dialState = eDialPhase::Idle;
            // The number is judged only at full length, so a wrong digit goes unremarked until
            // then, when the whole entry is cleared. Won is set before Win is called, and neither
            // GrabHole nor PressReset acts in that phase.
            if (m_dialed.size() >= m_number.size()) {
                if (m_dialed == m_number) {
                    m_dialState = eDialPhase::Won;
                    Win();
                } else {
                    ResetDial();
                }
            }
        }
        break;
    case eDialPhase::Reset:
        AdvanceReset(dt);
        break;
    case eDialPhase::Dragging:
        UpdateDragSound();
        break;
    default:
        break;
    }
    cHardcodeForm::Update(dt);
}
