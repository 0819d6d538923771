#include "engine/scene/AnimationTrack.h"

#include "core/Quaternion.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace {

// Below this a row of a blended matrix has no direction left to rescale:
// two keys whose rotations lie half a turn apart blend to it halfway.
constexpr float kMinRowLength = 1e-6f;

uint32_t ColourByte(float value) {
    // The negated test also takes NaN to 0.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint32_t>(value * 255.0f);
}

// The rotation of a key's matrix with its scale taken out of the rows.
cQuaternion KeyRotation(const cMatrix& matrix) {
    cMatrix rotation;
    for (int row = 0; row < 3; ++row) {
        cVector3 axis = matrix.GetRow(row).Normalize();
        rotation(row, 0) = axis.x;
        rotation(row, 1) = axis.y;
        rotation(row, 2) = axis.z;
    }
    cQuaternion q;
    q.FromMatrix(rotation);
    if (q.Length() <= kMinNormalizeLength)
        return cQuaternion();
    return q.Normalize();
}

}  // namespace

uint32_t PackColor(float a, float b, float c, float d) {
    return ColourByte(a) << 24 | ColourByte(b) << 16 | ColourByte(c) << 8 | ColourByte(d);
}

void cAnimationTrack::Stop() {
    m_time = 0.0f;
    m_playing = false;
}

void cAnimationTrack::Clear() {
    Stop();
    m_keys.clear();
}

void cAnimationTrack::Update(float dt) {
    if (!m_playing)
        return;
    if (m_keys.empty()) {
        m_playing = false;
        if (m_listener)
            m_listener->OnAnimationTrackEnd(this);
        return;
    }
    // A linear search rather than a binary one: with keys out of order it
    // still stops at the first later key, and every key before that lies at
    // or before the current time, so the blend never runs backwards.
    auto next = std::find_if(m_keys.begin(), m_keys.end(),
                             [&](const cAnimationKey& key) { return key.time > m_time; });
    bool ended = next == m_keys.end();
    if (ended) {
        const cAnimationKey& last = m_keys.back();
        m_time = last.time;
        m_playing = false;
        m_matrix = last.matrix;
        m_colour = last.colour;
    } else if (next == m_keys.begin()) {
        m_matrix = next->matrix;
        m_colour = next->colour;
    } else {
        size_t index = static_cast<size_t>(next - m_keys.begin());
        Interpolate(index, KeyframeBlend(m_time, m_keys[index - 1].time, m_keys[index].time));
    }
    ApplyToObject();
    m_time += dt;
    // Told last, so that a listener sees the object on its final pose and
    // may refill and restart the track.
    if (ended && m_listener)
        m_listener->OnAnimationTrackEnd(this);
}

void cAnimationTrack::Interpolate(size_t index, float f) {
    const cAnimationKey& k0 = m_keys[index - 1];
    const cAnimationKey& k1 = m_keys[index];
    cVector3 s0 = GetMatrixScale(k0.matrix);
    cVector3 s1 = GetMatrixScale(k1.matrix);
    cVector3 scale = s0 + (s1 - s0) * f;

    for (int i = 0; i < 16; ++i)
        m_matrix.m[i] = k0.matrix.m[i] + f * (k1.matrix.m[i] - k0.matrix.m[i]);

    // Each blended row gets the blended scale. A row that lost its length
    // while its scale did not (rotations half a turn apart) cannot be
    // rescaled; the rotation part then comes from the shorter arc between
    // the two keys' rotations instead.
    bool degenerate = false;
    for (int row = 0; row < 3 && !degenerate; ++row) {
        float length = m_matrix.GetRow(row).Length();
        degenerate = length <= kMinRowLength && scale[row] > kMinRowLength;
    }
    if (degenerate) {
        cQuaternion rotation;
        KeyRotation(k0.matrix).Slerp(rotation, KeyRotation(k1.matrix), f);
        cMatrix turned;
        rotation.Normalize().ToMatrix(turned);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m_matrix(row, column) = turned(row, column) * scale[row];
    } else {
        for (int row = 0; row < 3; ++row) {
            float length = m_matrix.GetRow(row).Length();
            float factor = length > kMinRowLength ? scale[row] / length : 0.0f;
            for (int column = 0; column < 3; ++column)
                m_matrix(row, column) *= factor;
        }
    }

    m_colour =
        cColor(k0.colour.r + f * (k1.colour.r - k0.colour.r), k0.colour.g + f * (k1.colour.g - k0.colour.g),
               k0.colour.b + f * (k1.colour.b - k0.colour.b), k0.colour.a + f * (k1.colour.a - k0.colour.a));
}

void cAnimationTrack::ApplyToObject() {
    if (!m_object)
        return;
    cObjectTransform& transform = m_object->GetTransform();
    if (m_transformMode == 1) {
        if (m_worldSpace)
            transform.SetWorldMatrix(m_matrix);
        else
            transform.SetLocalMatrix(m_matrix);
    }
    if (m_colourMode == 1) {
        transform.SetColor(m_colour);
    } else if (m_colourMode == 2) {
        cColor base(1.0f, 1.0f, 1.0f, 1.0f);
        if (cGameObject* parent = m_object->GetParent())
            base = parent->GetTransform().GetWorldColor();
        transform.SetColor(base.r * m_colour.r, base.g * m_colour.g, base.b * m_colour.b,
                           base.a * m_colour.a);
    }
}

void StartColourFade(cAnimationTrack& track, cGameObject* object, const cColor& from, const cColor& to,
                     float delay, float seconds) {
    track.Clear();
    track.m_object = object;
    track.m_transformMode = 0;
    track.m_colourMode = 1;
    const cMatrix unused;
    track.m_keys.emplace_back(0.0f, unused, from);
    if (delay > 0.0f)
        track.m_keys.emplace_back(delay, unused, from);
    track.m_keys.emplace_back(delay + seconds, unused, to);
    track.m_playing = true;
    track.Update(0.0f);
}
