#include "engine/scene/KeyframePlayer.h"

#include "core/Log.h"
#include "core/Quaternion.h"
#include "engine/scene/ObjectTransform.h"
#include "engine/scene/SceneNode.h"

#include <cmath>

namespace {

// A clip plays over its length only when it has one; 0, a negative length
// and one that is not a number all mean "show the end and stop".
bool HasLength(const sKeyframeClip& clip) {
    return clip.length > 0.0f && std::isfinite(clip.length);
}

float UsableLength(float seconds) {
    return seconds >= 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
}

template <class V>
V Lerp(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}

// The channel's span when its range lies inside the array, else empty (a
// loaded scene's ranges always do; the check keeps an index from ever
// reaching past the array).
template <class T>
std::span<const T> Channel(const std::vector<T>& array, sSceneRange range) {
    return range.FitsIn(array.size()) ? SceneSlice(array, range) : std::span<const T>();
}

}  // namespace

cKeyframePlayer::cKeyframePlayer(cObjectTransform& owner, const std::string& binding) : m_owner(&owner) {
    const size_t dot = binding.find('.');
    if (dot == std::string::npos) {
        LOG_WARNING("motion \"%s\" names no object (expected \"<scene>.<object>\"); no animation",
                    binding.c_str());
    } else {
        SetSceneResourceHandle(binding.substr(0, dot));
        BindAnimation(binding, binding.substr(dot + 1));
    }
    CaptureBase(owner.GetLocalMatrix());
}

cKeyframePlayer::~cKeyframePlayer() = default;

void cKeyframePlayer::SetSceneResourceHandle(const std::string& name) {
    // The keys read so far live in the scene held until now, which may go
    // with its reference: forget them before letting it go.
    m_animation = nullptr;
    m_times = {};
    m_positions = {};
    m_scales = {};
    m_rotations = {};
    m_colours = {};
    m_playing = false;
    // The lookup's reference becomes the held one; the old one goes after.
    m_scene.SetByName(name);
}

const cSceneObjectAnimation* cKeyframePlayer::FindAnimation(const std::string& objectName) const {
    const cSceneData* data = m_scene ? m_scene->GetSceneData() : nullptr;
    return data ? data->FindObjectAnimation(objectName) : nullptr;
}

void cKeyframePlayer::BindAnimation(const std::string& binding, const std::string& objectName) {
    if (!m_scene) {
        LOG_WARNING("motion \"%s\": no gscene of that name; no animation", binding.c_str());
        return;
    }
    const cSceneObjectAnimation* animation = FindAnimation(objectName);
    if (!animation) {
        LOG_WARNING("motion \"%s\": the gscene has no animation of that object; no animation",
                    binding.c_str());
        return;
    }
    const sSceneArrays& arrays = m_scene->GetSceneData()->GetArrays();
    if (!animation->keyTimes.FitsIn(arrays.keyTimes.size())) {
        LOG_ERROR("motion \"%s\": key times outside the scene's keys; no animation", binding.c_str());
        return;
    }
    m_animation = animation;
    m_times = SceneSlice(arrays.keyTimes, animation->keyTimes);
    m_positions = Channel(arrays.float3s, animation->positions);
    m_scales = Channel(arrays.float3s, animation->scales);
    m_rotations = Channel(arrays.float4s, animation->rotations);
    m_colours = Channel(arrays.float4s, animation->colours);
}

void cKeyframePlayer::AddClips(std::span<const cSceneClip> clips) {
    for (const cSceneClip& record : clips) {
        sKeyframeClip clip;
        clip.first = record.first;
        clip.last = record.last;
        clip.length = UsableLength(record.length);
        clip.loop = record.loop;
        if (clip.length != record.length)
            LOG_WARNING("clip \"%s\": length %f is not a duration; 0 is used", record.GetName(),
                        static_cast<double>(record.length));
        // Assigning keeps the entry in place, so a current clip stays valid.
        m_clips[record.GetName()] = clip;
    }
}

void cKeyframePlayer::Play(const std::string& clip) {
    auto found = m_clips.find(clip);
    if (found == m_clips.end() || !m_animation)
        return;
    sKeyframeClip* entry = &found->second;
    if (entry == m_clip && entry->loop && m_playing)
        return;
    m_clip = entry;
    m_playing = true;
    m_forward = true;
    m_currentName = clip;
    m_reversed = entry->last < entry->first;
    SetTime(0.0f);
}

void cKeyframePlayer::SetTime(float seconds) {
    if (!(seconds >= 0.0f) || !std::isfinite(seconds))
        seconds = 0.0f;
    const float length = m_clip ? m_clip->length : 0.0f;
    m_time = m_reversed ? length - seconds : seconds;
    if (!m_clip)
        return;
    if (!HasLength(*m_clip))
        m_time = 0.0f;
    else if (m_time > length)
        m_time = m_clip->loop ? std::fmod(m_time, length) : length;
    else if (m_time < 0.0f)
        m_time = 0.0f;  // a reversed clip asked for more than its length

    // The clip's start and end on the animation time line.
    const float e = m_reversed ? m_clip->last : m_clip->first;
    const float f = m_reversed ? m_clip->first : m_clip->last;
    const float t = e + (f - e) * ClipFraction(m_time, length);

    if (!m_times.empty()) {
        const size_t count = m_times.size();
        size_t first = 0;
        while (first + 1 < count && m_times[first] < e)
            ++first;
        size_t last = count - 1;
        while (last > first && m_times[last] > f)
            --last;
        size_t next = first;
        while (next < last && m_times[next] < t)
            ++next;
        m_cursor.first = first;
        m_cursor.last = last;
        m_cursor.next = next;
        m_cursor.previous = next > first ? next - 1 : first;
    }

    // Show the pose now, whether or not the clip plays.
    const bool wasPlaying = m_playing;
    m_playing = true;
    Update(0.0f);
    m_playing = wasPlaying && m_playing;
}

void cKeyframePlayer::Update(float dt) {
    if (!m_playing || !m_clip || !m_animation)
        return;
    if (!std::isfinite(dt))
        dt = 0.0f;
    const float length = m_clip->length;
    const bool up = m_forward != m_reversed;
    // The pose is still applied in the frame in which the clip stops, so its
    // end pose shows.
    if (up) {
        m_time += dt;
        if (!HasLength(*m_clip)) {
            m_time = 0.0f;
            m_playing = false;
        } else if (m_time >= length) {
            if (m_clip->loop) {
                m_time = std::fmod(m_time, length);
                m_cursor.next = m_cursor.previous = m_cursor.first;
            } else {
                m_time = length;
                m_playing = false;
            }
        }
    } else {
        m_time -= dt;
        if (!HasLength(*m_clip)) {
            m_time = 0.0f;
            m_playing = false;
        } else if (m_time <= 0.0f) {
            if (m_clip->loop) {
                m_time = length - std::fmod(-m_time, length);
                m_cursor.next = m_cursor.previous = m_cursor.last;
            } else {
                m_time = 0.0f;
                m_playing = false;
            }
        }
    }
    ApplyPose(up);
}

void cKeyframePlayer::ApplyPose(bool up) {
    if (m_times.empty())
        return;
    sKeyframeCursor& c = m_cursor;
    // SetTime puts the cursor inside the keys and the walks below keep it
    // between first and last; this only guards the indexing against a
    // cursor that was never set.
    if (c.last >= m_times.size() || c.first > c.last || c.next < c.first || c.next > c.last ||
        c.previous < c.first || c.previous > c.next)
        c = sKeyframeCursor();

    const float h = ClipFraction(m_time, m_clip->length);
    const float t0 = m_times[c.first];
    const float t1 = m_times[c.last];
    const float a = t0 + (t1 - t0) * h;

    if (up) {
        while (c.next != c.last && m_times[c.next] < a) {
            c.previous = c.next;
            ++c.next;
        }
    } else {
        while (c.previous > c.first && a < m_times[c.previous]) {
            c.next = c.previous;
            --c.previous;
        }
    }

    // Keys of equal time blend as 0: the earlier key is shown.
    const float b = c.previous == c.next ? 0.0f : KeyframeBlend(a, m_times[c.previous], m_times[c.next]);

    cMatrix pose;
    bool keyed = false;
    if (c.next < m_rotations.size()) {
        const sVector4& p = m_rotations[c.previous];
        const sVector4& n = m_rotations[c.next];
        cQuaternion rotation;
        cQuaternion(p.x, p.y, p.z, p.w).Slerp(rotation, cQuaternion(n.x, n.y, n.z, n.w), b);
        rotation.Normalize();
        rotation.ToMatrix(pose);
        keyed = true;
    }
    cVector3 scale = m_baseScale;
    if (c.next < m_scales.size()) {
        // Scale keys add to the rest scale.
        scale += Lerp(m_scales[c.previous], m_scales[c.next], b);
        keyed = true;
    }
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            pose(row, column) *= scale[row];
    if (c.next < m_positions.size()) {
        pose.PutTranslation(Lerp(m_positions[c.previous], m_positions[c.next], b));
        keyed = true;
    }
    if (keyed) {
        // Row vectors: the keyed pose applies in the rest frame.
        cMatrix local;
        cMatrix::Multiply(local, pose, m_baseMatrix);
        m_owner->SetLocalMatrix(local);
    }

    if (c.next < m_colours.size()) {
        const sVector4 colour = Lerp(m_colours[c.previous], m_colours[c.next], b);
        m_owner->SetColor(colour.x, colour.y, colour.z, colour.w);
    }
}

void cKeyframePlayer::SetLoopOf(const std::string& clip, bool loop) {
    auto found = m_clips.find(clip);
    if (found != m_clips.end())
        found->second.loop = loop;
}

void cKeyframePlayer::SetLengthOf(const std::string& clip, float seconds) {
    auto found = m_clips.find(clip);
    if (found != m_clips.end())
        found->second.length = UsableLength(seconds);
}

float cKeyframePlayer::GetLengthOf(const std::string& clip) const {
    auto found = m_clips.find(clip);
    return found == m_clips.end() ? 0.0f : found->second.length;
}

float cKeyframePlayer::GetTimeOf(const std::string& clip) const {
    return m_clip && clip == m_currentName ? GetCurrentElapsed() : 0.0f;
}

float cKeyframePlayer::GetCurrentElapsed() const {
    if (!m_clip)
        return 0.0f;
    return m_reversed ? m_clip->length - m_time : m_time;
}

void cKeyframePlayer::CaptureBase(const cMatrix& local) {
    const cVector3 rows[3] = {local.GetRow(0), local.GetRow(1), local.GetRow(2)};
    bool flat = false;
    for (int i = 0; i < 3; ++i) {
        m_baseScale[i] = rows[i].Length();
        // A row too short to normalise (an object scaled to nothing on an
        // axis) has no direction: the rest rotation is then the identity.
        if (!(m_baseScale[i] > kMinNormalizeLength))
            flat = true;
    }
    m_baseMatrix = cMatrix();
    if (!flat) {
        cMatrix rotation;
        for (int i = 0; i < 3; ++i) {
            const cVector3 axis = rows[i] / m_baseScale[i];
            rotation(i, 0) = axis.x;
            rotation(i, 1) = axis.y;
            rotation(i, 2) = axis.z;
        }
        cQuaternion q;
        q.FromMatrix(rotation);
        q.Normalize();
        q.ToMatrix(m_baseMatrix);
    }
    m_baseMatrix.PutTranslation(local.GetTranslation());
}
