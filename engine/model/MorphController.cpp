/*
 * Plays clips over a mesh's key times and blends the two keys around the current time into the
 * instance's own vertices. The constructor maps each morph channel to a byte offset in the vertex;
 * Play picks the window of keys a clip covers and seeks to its start. Update moves the time on and
 * stores only a key pair, a weight and a dirty flag, and ApplyToVertices does the writing later.
 * The window indices are the shared state: without a window, Seek and Update produce no pose.
 */
#include "engine/model/MorphController.h"

#include "engine/graphics/VertexBuffer.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The controller's time after it ran past the clip's length: wrapped when
// looping, held at the end otherwise. A clip of no length stays at 0.
float WrapTime(float time, float length, bool looping) {
    if (!(length > 0.0f))
        return 0.0f;
    return looping ? std::fmod(time, length) : length;
}

}  // namespace

cMorphController::cMorphController(cModelInstance* owner) : cAnimationController(owner) {
    m_mesh = owner ? owner->GetMesh() : nullptr;
    // Without a mesh or its scene the key times stay empty, so Play can find no window and nothing
    // is animated.
    if (!m_mesh || !m_mesh->scene)
        return;
    const sSceneArrays& a = m_mesh->scene->GetArrays();
    // A view into the scene's array, not a copy: the scene must outlive this controller.
    m_keyTimes = SceneSlice(a.keyTimes, m_mesh->keyTimes);
    const cDirectXVertexBuffer* buffer = m_mesh->GetVertexBuffer();
    if (m_mesh->animationIndex >= a.morphAnimations.size() || !buffer)
        return;
    const sSceneRange records = a.morphAnimations[m_mesh->animationIndex];
    m_channels.reserve(records.Size());
    for (uint32_t r = records.first; r < records.end; ++r) {
        const uint32_t kind = a.morphChannels[r].kind;
        sChannel channel;
        channel.record = r;
        uint32_t selector = 0;
        // Kind 0 is positions, 1 normals, 2 the diffuse colour, and from 3 on texture coordinates:
        // kind 3 selects set 1, kind 4 set 2.
        if (kind <= 1) {
            channel.kind = VALUE_FLOAT3;
            selector = kind == 0 ? kSelectPosition : kSelectNormal;
            m_animatedMask |= kind == 0 ? kModelChangedPositions : kModelChangedNormals;
        } else if (kind == 2) {
            channel.kind = VALUE_COLOUR;
            selector = kSelectDiffuse;
        } else {
            channel.kind = VALUE_FLOAT2;
            selector = SelectTextureSet(kind - 2);
            m_animatedMask |= kModelChangedTextureCoordinates;
        }
        channel.offset = GetVertexElementOffset(*buffer, selector);
        m_channels.push_back(channel);
    }
}

bool cMorphController::Play(int key, const cAnimationPlayParams& params) {
    (void)key;
    // A looping clip that plays already goes on; anything else restarts.
    if (params.clipName == m_clipName && IsLooping() && m_playing)
        return false;
    if (!FindClip(params.clipName))
        return false;
    m_clipName = params.clipName;
    const auto loop = m_loopByClip.find(m_clipName);
    // A loop choice stored for this clip name wins; otherwise the flag the clip already has is
    // kept.
    SetLooping(loop != m_loopByClip.end() ? loop->second : IsLooping());

    const int count = static_cast<int>(m_keyTimes.size());
    // The window runs from the first key at or after the clip's start to the first at or after its
    // end, or to the last key if none is that late. With keys at 0, 10, 20 and 30, a clip from 10
    // to 25 gets keys 1 to 3. If no key reaches the start there is no window and the clip does not
    // play.
    m_windowStart = m_windowEnd = kNoKey;
    for (int k = 0; k < count; ++k)
        if (m_keyTimes[k] >= m_clip.start) {
            m_windowStart = k;
            break;
        }
    if (m_windowStart != kNoKey) {
        m_windowEnd = count - 1;
        for (int k = m_windowStart; k < count; ++k)
            if (m_keyTimes[k] >= m_clip.end) {
                m_windowEnd = k;
                break;
            }
    }
    m_playing = HasWindow();
    const auto length = m_lengthByClip.find(m_clipName);
    m_playedLength = std::max(0.0f, length != m_lengthByClip.end() ? length->second : m_clip.length);
    // The length goes back into the clip because Seek and Update read it there; a negative one has
    // become 0.
    m_clip.length = m_playedLength;
    Seek(0.0f);
    return true;
}

void cMorphController::AdvanceTo(float target) {
    // Moves forward only, so a caller going back in time must first reset both keys to the window
    // start. With keys at 0, 10 and 20 and a target of 15, the previous key ends at 10 and the
    // current one at 20.
    while (m_current < m_windowEnd && m_keyTimes[m_current] < target) {
        m_previous = m_current;
        ++m_current;
    }
}

void cMorphController::Seek(float seconds) {
    m_time = seconds;
    if (!HasWindow())
        return;
    const float length = m_clip.length;
    if (seconds > length)
        m_time = WrapTime(seconds, length, IsLooping());
    m_current = m_previous = m_windowStart;
    // A clip of no length stays at its start instead of dividing by zero.
    const float fraction = length > 0.0f ? m_time / length : 0.0f;
    AdvanceTo(m_clip.start + (m_clip.end - m_clip.start) * fraction);
    const bool playing = m_playing;
    // Update returns early when not playing, so the flag is raised for one call with no elapsed
    // time to compute the pose, then restored. Seeking a stopped clip thus shows the new pose
    // without starting it.
    m_playing = true;
    Update(0.0f);
    m_playing = playing;
}

void cMorphController::Update(float elapsedSeconds) {
    cDirectXVertexBuffer* own = m_owner->HasOwnVertices() ? m_owner->GetVertexBuffer() : nullptr;
    const bool lost = own && own->IsContentsLost();
    if ((!m_playing && !lost) || !HasWindow())
        return;
    m_owner->SetChangeMask(static_cast<uint8_t>(m_owner->GetChangeMask() | m_animatedMask));

    const float length = m_clip.length;
    // A copy that lost its contents gets the pose again, at the same time.
    if (m_playing)
        m_time += elapsedSeconds;
    // At length 2, a time of 2.5 becomes 0.5 when looping; otherwise it is held at 2 and playing
    // ends. The keys return to the window start because AdvanceTo cannot step back.
    if (m_time > length) {
        m_playing = IsLooping();
        m_time = WrapTime(m_time, length, IsLooping());
        m_current = m_previous = m_windowStart;
    }
    // A clip may have its end before its start, so the bounds are sorted before clamping.
    const float low = std::min(m_clip.start, m_clip.end), high = std::max(m_clip.start, m_clip.end);
    const float fraction = length > 0.0f ? m_time / length : 0.0f;
    const float target = std::clamp(m_clip.start + (m_clip.end - m_clip.start) * fraction, low, high);
    AdvanceTo(target);

    float weight = 0.0f;
    // Both keys are the same at the window start, which leaves the weight at 0. Otherwise, with
    // keys at 10 and 20 and a target of 15, it is 1 - 5 / 10 = 0.5. Keys at equal times give 1,
    // the current key.
    if (m_previous != m_current) {
        const float span = m_keyTimes[m_current] - m_keyTimes[m_previous];
        weight = span > 0.0f ? 1.0f - (m_keyTimes[m_current] - target) / span : 1.0f;
        weight = std::clamp(weight, 0.0f, 1.0f);
    }
    // Stepping rounds to the nearer key: 0.4 becomes 0, 0.5 becomes 1.
    if (m_clip.flags & kSceneClipStep)
        weight = std::floor(weight + 0.5f);
    m_weight = weight;
    m_previousKey = m_previous;
    m_currentKey = m_current;
    m_dirty = true;
}

void cMorphController::SetClipLoop(const std::string& clipName, bool loop) {
    cAnimationController::SetClipLoop(clipName, loop);
    if (clipName == m_clipName)
        SetLooping(loop);
}

void cMorphController::SetLooping(bool loop) {
    m_clip.flags = loop ? (m_clip.flags | kSceneClipLoop) : (m_clip.flags & ~kSceneClipLoop);
}

void cMorphController::Resume(int key) {
    (void)key;
    // Goes on from the kept time. A clip without looping that has reached its end stops again as
    // soon as Update adds time.
    if (HasWindow())
        m_playing = true;
}

void cMorphController::Stop(int key) {
    (void)key;
    m_playing = false;
}

void cMorphController::ApplyToVertices(cResource* effect) {
    (void)effect;
    // Never write into the scene's shared vertices.
    if (!m_dirty || !m_mesh || !m_owner->HasOwnVertices())
        return;
    m_dirty = false;
    cDirectXVertexBuffer* own = m_owner->GetVertexBuffer();
    auto* vertices = static_cast<uint8_t*>(m_owner->LockVertices(eBufferLockKind::Plain));
    if (!vertices)
        return;
    const sSceneArrays& a = m_mesh->scene->GetArrays();
    const uint32_t stride = own->GetStride();
    const uint32_t vertexCount = own->GetCount();
    const float w = m_weight;
    for (const sChannel& channel : m_channels) {
        if (channel.kind == VALUE_COLOUR)
            continue;
        // A channel has one range of values per key time, stored in key order, so the key index is
        // added to the channel's first entry.
        const uint32_t base = a.morphChannels[channel.record].keys.first;
        const sSceneRange from = a.morphKeys[base + static_cast<uint32_t>(m_previousKey)];
        const sSceneRange to = a.morphKeys[base + static_cast<uint32_t>(m_currentKey)];
        // The shortest of the two keys and the vertex copy sets the count, so neither reading nor
        // writing runs past its end.
        const uint32_t n = std::min({from.Size(), to.Size(), vertexCount});
        uint8_t* out = vertices + channel.offset;
        if (channel.kind == VALUE_FLOAT3) {
            const cVector3* p = a.float3s.data() + from.first;
            const cVector3* q = a.float3s.data() + to.first;
            for (uint32_t v = 0; v < n; ++v, out += stride) {
                const float value[3] = {p[v].x + w * (q[v].x - p[v].x), p[v].y + w * (q[v].y - p[v].y),
                                        p[v].z + w * (q[v].z - p[v].z)};
                // Only this element's bytes are replaced; the stride skips the rest of each
                // vertex.
                std::memcpy(out, value, sizeof(value));
            }
        } else {
            const sSceneFloat2* p = a.float2s.data() + from.first;
            const sSceneFloat2* q = a.float2s.data() + to.first;
            for (uint32_t v = 0; v < n; ++v, out += stride) {
                const float value[2] = {p[v].x + w * (q[v].x - p[v].x), p[v].y + w * (q[v].y - p[v].y)};
                std::memcpy(out, value, sizeof(value));
            }
        }
    }
    m_owner->UnlockVertices();
}

std::unique_ptr<cAnimationController> cMorphController::Clone(cModelInstance* owner) const {
    // The clone takes its mesh and channels from the new owner; the current clip, time and pose
    // are not carried over.
    return std::make_unique<cMorphController>(owner);
}
