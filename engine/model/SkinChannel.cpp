/*
 * Turns a clip's time into a pose between two neighbouring keys and adds it to the bones'
 * accumulators. Start or Seek places the time, Advance moves it on together with the fade, and
 * Evaluate finds the keys and hands each track's blend to its bone. The faded weight counts only
 * if the caller passes it on through SetWeights before Evaluate. Tracks hold bare pointers to
 * bones and scene arrays, so both must outlive the channel and stay in place.
 */
#include "engine/model/SkinChannel.h"

#include "core/Quaternion.h"
#include "engine/model/SceneData.h"
#include "engine/model/SkinController.h"

#include <algorithm>
#include <cmath>

cSkinChannel::cSkinChannel(cSkinController& controller, const sSceneMeshClip& clip)
    : m_controller(&controller), m_clip(&clip) {
    const cSceneMesh* mesh = controller.GetMesh();
    m_keyTimes = controller.GetKeyTimes();
    if (mesh && mesh->scene && mesh->animationIndex < mesh->scene->GetArrays().skins.size()) {
        const sSceneArrays& a = mesh->scene->GetArrays();
        const cSceneSkin& skin = a.skins[mesh->animationIndex];
        for (const cSceneBoneTrack& record : SceneSlice(a.boneTracks, skin.boneTracks)) {
            sTrack track;
            track.bone = controller.FindBone(record.boneId);
            if (!track.bone)
                continue;
            if (!record.scaleKeys.IsEmpty())
                track.scaleKeys = a.float3s.data() + record.scaleKeys.first;
            if (!record.rotationKeys.IsEmpty())
                track.rotationKeys = a.float4s.data() + record.rotationKeys.first;
            if (!record.positionKeys.IsEmpty())
                track.positionKeys = a.float3s.data() + record.positionKeys.first;
            m_tracks.push_back(track);
        }
    }
    const uint32_t n = static_cast<uint32_t>(m_keyTimes.size());
    // Each search stops at the first key not before its bound, or at the last key. With keys at 0,
    // 10, 20 and 30, a clip from 10 to 20 gets indices 1 and 2. The test also keeps n - 1 from
    // wrapping when there are no keys.
    if (n > 1) {
        while (m_firstKey < n - 1 && m_keyTimes[m_firstKey] < clip.start)
            ++m_firstKey;
        while (m_lastKey < n - 1 && m_keyTimes[m_lastKey] < clip.end)
            ++m_lastKey;
    }
    RewindTo(0.0f);
}

void cSkinChannel::RewindTo(float time) {
    m_previousKey = m_currentKey = m_firstKey;
    if (m_keyTimes.empty())
        return;
    while (m_currentKey < m_lastKey && m_keyTimes[m_currentKey] < time) {
        m_previousKey = m_currentKey;
        ++m_currentKey;
    }
}

void cSkinChannel::Start(int key, float weight, float fadeIn, float fadeOut, bool loop) {
    m_targetWeight = weight;
    m_currentWeight = 0.0f;
    m_key = key;
    m_fadeIn = fadeIn;
    m_fadeOut = fadeOut;
    m_loop = loop;
    m_state = SKIN_FADE_IN;
    m_stateTime = 0.0f;
    m_clipTime = 0.0f;
    // Needs a controller with a mesh and a scene, which the constructor can do without.
    m_length = m_controller->GetClipLengthFor(m_controller->GetMesh()->scene->GetName(m_clip->name));
    RewindTo(0.0f);
}

void cSkinChannel::Stop() {
    if (m_state != SKIN_FADE_OUT && m_state != SKIN_STOPPED) {
        m_state = SKIN_FADE_OUT;
        m_stateTime = 0.0f;
    }
}

void cSkinChannel::Seek(float seconds) {
    m_clipTime = seconds;
    RewindTo(seconds);
}

void cSkinChannel::Advance(float dt) {
    m_stateTime += dt;
    m_clipTime += dt;
    // A fade of no time is over at once (and a step of no time over a fade
    // of none changes nothing it would divide by).
    if (m_state == SKIN_FADE_IN) {
        // The rate is that of a full weight over m_fadeIn: with a target of 0.5 and a fade of 2
        // seconds the weight arrives after 1 second, yet the state changes only after 2.
        m_currentWeight =
            m_fadeIn > 0.0f ? std::min(m_currentWeight + dt / m_fadeIn, m_targetWeight) : m_targetWeight;
        if (m_stateTime >= m_fadeIn)
            m_state = SKIN_PLAYING;
    } else if (m_state == SKIN_FADE_OUT) {
        m_currentWeight = m_fadeOut > 0.0f ? std::max(m_currentWeight - dt / m_fadeOut, 0.0f) : 0.0f;
        if (m_stateTime >= m_fadeOut)
            m_state = SKIN_STOPPED;
    }
}

void cSkinChannel::Evaluate() {
    if (m_keyTimes.empty())
        return;
    // Channels repeat until they are stopped; a clip of no length holds its
    // first key.
    if (m_length <= m_clipTime)
        Seek(m_length > 0.0f ? std::fmod(m_clipTime, m_length) : 0.0f);
    const float first = m_keyTimes[m_firstKey], last = m_keyTimes[m_lastKey];
    // Clip time maps linearly onto the key range: with keys from 10 to 30, a length of 2 and a
    // clip time of 0.5, target is 15.
    const float target = first + (last - first) * (m_length > 0.0f ? m_clipTime / m_length : 0.0f);
    // The search only goes forward from the keys of the last call, so a wrap has to rewind them
    // through Seek first.
    while (m_currentKey < m_lastKey && m_keyTimes[m_currentKey] < target) {
        m_previousKey = m_currentKey;
        ++m_currentKey;
    }
    float f = 0.0f;
    if (m_currentKey != m_previousKey) {
        const float span = m_keyTimes[m_currentKey] - m_keyTimes[m_previousKey];
        // Keys at 12 and 16 with target 15 give 0.75. Two keys at the same time would divide by
        // zero, so the later one is taken whole.
        f = span > 0.0f ? std::clamp((target - m_keyTimes[m_previousKey]) / span, 0.0f, 1.0f) : 1.0f;
    }
    // One pair of indices serves all tracks, so each key array a track has needs an entry for
    // every key time in the clip's range.
    const uint32_t p = m_previousKey, c = m_currentKey;
    for (const sTrack& track : m_tracks) {
        cSkinBone& bone = *track.bone;
        if (track.rotationKeys) {
            const sVector4& a = track.rotationKeys[p];
            const sVector4& b = track.rotationKeys[c];
            cQuaternion q;
            cQuaternion(a.x, a.y, a.z, a.w).Slerp(q, cQuaternion(b.x, b.y, b.z, b.w), f);
            bone.AddRotation(q, m_rotationBlendWeight, m_blendWeight);
        }
        if (track.scaleKeys)
            bone.AddScale(track.scaleKeys[p] + (track.scaleKeys[c] - track.scaleKeys[p]) * f, m_blendWeight);
        if (track.positionKeys)
            bone.AddPosition(track.positionKeys[p] + (track.positionKeys[c] - track.positionKeys[p]) * f,
                             m_blendWeight);
    }
}
