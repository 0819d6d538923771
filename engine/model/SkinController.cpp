#include "engine/model/SkinController.h"

#include "engine/graphics/VertexBuffer.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kActiveCapacity = 8;
constexpr float kLeastTotalWeight = 0.0001f;
constexpr uint32_t kCommonInfluences = 4;

// q += the point p moved by the influence's matrix, times its weight.
template <typename tInfluence>
inline void AddInfluence(float* q, const float* p, const tInfluence& influence, const cMatrix* matrices) {
    const float w = influence.weight;
    const float* m = matrices[influence.matrix].m;
    q[0] += w * (p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12]);
    q[1] += w * (p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13]);
    q[2] += w * (p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]);
}

template <uint32_t tCount, typename tInfluence>
inline void AddInfluences(float* q, const float* p, const tInfluence* influences, const cMatrix* matrices) {
    for (uint32_t i = 0; i < tCount; ++i)
        AddInfluence(q, p, influences[i], matrices);
}

template <typename tInfluence>
inline void AddInfluences(float* q, const float* p, const tInfluence* influences, uint32_t count,
                          const cMatrix* matrices) {
    for (uint32_t i = 0; i < count; ++i)
        AddInfluence(q, p, influences[i], matrices);
}

}  // namespace

cSkinController::cSkinController(cModelInstance* owner) : cAnimationController(owner) {
    BindSkin();
    m_active.reserve(kActiveCapacity);
    if (!m_skin)
        return;
    const sSceneArrays& a = m_mesh->scene->GetArrays();
    for (const cSceneBone& record : SceneSlice(a.bones, m_skin->rootBones))
        m_roots.push_back(cSkinBone::Build(a, record));
    IndexBones();
    // A later clip of a name replaces an earlier one.
    for (const sSceneMeshClip& clip : SceneSlice(a.clips, m_mesh->clips))
        AddChannel(clip, m_mesh->scene->GetName(clip.name));
    m_skinMatrices.assign(m_skinBones.size(), cMatrix::Identity());
    UpdateRoots(false);

    // Each vertex's influences in skin-bone order, one flat list.
    const uint32_t vertexCount = m_mesh->GetVertexCount();
    m_influenceStart.assign(vertexCount + 1, 0);
    for (const cSceneSkinBone& skinBone : m_skinBones)
        for (const cSceneInfluence& influence : SceneSlice(a.influences, skinBone.influences))
            if (influence.vertex < vertexCount)
                ++m_influenceStart[influence.vertex + 1];
    for (uint32_t v = 0; v < vertexCount; ++v)
        m_influenceStart[v + 1] += m_influenceStart[v];
    m_influences.resize(m_influenceStart[vertexCount]);
    std::vector<uint32_t> next(m_influenceStart.begin(), m_influenceStart.end() - 1);
    for (uint32_t i = 0; i < m_skinBones.size(); ++i)
        for (const cSceneInfluence& influence : SceneSlice(a.influences, m_skinBones[i].influences))
            if (influence.vertex < vertexCount)
                m_influences[next[influence.vertex]++] = {influence.weight, i};
}

cSkinController::cSkinController(cModelInstance* owner, const cSkinController& source)
    : cAnimationController(owner) {
    m_mesh = source.m_mesh;
    m_skin = source.m_skin;
    m_skinBones = source.m_skinBones;
    m_keyTimes = source.m_keyTimes;
    m_active.reserve(kActiveCapacity);
    m_roots = source.m_roots;
    m_skinMatrices = source.m_skinMatrices;
    IndexBones();
    for (const auto& [name, channel] : source.m_channels)
        AddChannel(channel->GetClip(), name);
    UpdateRoots(true);
    // Matrix indices name the same skin matrix in this controller's list.
    m_influenceStart = source.m_influenceStart;
    m_influences = source.m_influences;
}

void cSkinController::BindSkin() {
    m_mesh = m_owner ? m_owner->GetMesh() : nullptr;
    if (!m_mesh || !m_mesh->scene || m_mesh->animationKind != GSCENE_ANIMATION_SKINNED)
        return;
    const sSceneArrays& a = m_mesh->scene->GetArrays();
    if (m_mesh->animationIndex >= a.skins.size())
        return;
    m_skin = &a.skins[m_mesh->animationIndex];
    m_skinBones = SceneSlice(a.skinBones, m_skin->skinBones);
    m_keyTimes = SceneSlice(a.keyTimes, m_mesh->keyTimes);
}

void cSkinController::IndexBones() {
    m_boneByPalette.assign(m_skinBones.size(), nullptr);
    for (cSkinBone& root : m_roots)
        root.Visit([this](cSkinBone& bone) {
            // A later bone of the same palette entry wins.
            if (bone.paletteIndex < m_boneByPalette.size())
                m_boneByPalette[bone.paletteIndex] = &bone;
        });
}

void cSkinController::AddChannel(const sSceneMeshClip& clip, const std::string& name) {
    m_channels[name] = std::make_unique<cSkinChannel>(*this, clip);
}

void cSkinController::UpdateRoots(bool parentChanged) {
    for (cSkinBone& root : m_roots)
        root.Update(cMatrix::Identity(), parentChanged);
}

cSkinBone* cSkinController::FindBone(uint32_t id) {
    for (cSkinBone& root : m_roots)
        if (cSkinBone* bone = root.Find(id))
            return bone;
    return nullptr;
}

float cSkinController::GetClipLengthFor(const std::string& clipName) const {
    const auto length = m_lengthByClip.find(clipName);
    return length != m_lengthByClip.end() ? length->second : 1.0f;
}

cSkinChannel* cSkinController::GetChannel(const std::string& clipName) const {
    const auto channel = m_channels.find(clipName);
    return channel != m_channels.end() ? channel->second.get() : nullptr;
}

bool cSkinController::IsPlaying(int key) {
    for (const cSkinChannel* channel : m_active)
        if (channel->GetKey() == key && channel->GetState() != SKIN_STOPPED)
            return true;
    return false;
}

float cSkinController::GetLength(int key) {
    float length = 0.0f;
    for (const cSkinChannel* channel : m_active)
        if (channel->GetKey() == key)
            length = std::max(length, channel->GetLength());
    return length;
}

cMatrix cSkinController::GetBoneMatrix(const std::string& name) {
    for (size_t i = 0; i < m_skinBones.size(); ++i)
        if (name == m_mesh->scene->GetName(m_skinBones[i].name))
            return m_skinMatrices[i];
    return cMatrix::Identity();
}

bool cSkinController::Play(int key, const cAnimationPlayParams& params) {
    cSkinChannel* channel = GetChannel(params.clipName);
    if (!channel)
        return false;
    // Even a channel fading out is left alone.
    if (std::find(m_active.begin(), m_active.end(), channel) != m_active.end())
        return false;
    Stop(key);
    m_playing = true;
    m_clipName = params.clipName;
    channel->Start(key, params.weight, params.fadeIn, params.fadeOut, params.loop);
    m_active.push_back(channel);
    return true;
}

void cSkinController::Stop(int key) {
    for (cSkinChannel* channel : m_active)
        if (channel->GetKey() == key)
            channel->Stop();
}

void cSkinController::Update(float elapsedSeconds) {
    cDirectXVertexBuffer* own = m_owner->HasOwnVertices() ? m_owner->GetVertexBuffer() : nullptr;
    const bool lost = own && own->IsContentsLost();
    if (m_active.empty() && !lost)
        return;
    for (cSkinBone& root : m_roots)
        root.ClearAccumulated();

    float total = 0.0f;
    size_t kept = 0;
    for (cSkinChannel* channel : m_active) {
        channel->Advance(elapsedSeconds);
        if (channel->GetState() == SKIN_STOPPED)
            continue;
        total += channel->GetWeight();
        m_active[kept++] = channel;
    }
    m_active.resize(kept);
    m_playing = !m_active.empty();
    if (m_active.empty() || total <= kLeastTotalWeight)
        return;

    m_owner->SetChangeMask(m_owner->GetChangeMask() | kModelChangedPositions);
    for (cSkinChannel* channel : m_active) {
        const float w = channel->GetWeight() / total;
        channel->SetWeights(w, w);
        channel->Evaluate();
    }
    UpdateRoots(true);
    for (size_t i = 0; i < m_skinBones.size(); ++i) {
        const cSkinBone* bone = m_boneByPalette[i];
        if (bone && bone->dirty)
            cMatrix::Multiply(m_skinMatrices[i], m_skinBones[i].inverseBind, bone->world);
    }
    m_skinningPending = true;
}

void cSkinController::ApplyToVertices(cResource* effect) {
    (void)effect;
    // Never write into the scene's shared vertices.
    if (!m_skinningPending || !m_skin || !m_owner->HasOwnVertices())
        return;
    auto* out = static_cast<uint8_t*>(m_owner->LockVertices(eBufferLockKind::Plain));
    if (!out)
        return;
    const auto* in = static_cast<const uint8_t*>(m_mesh->LockVertices(eBufferLockKind::ReadOnly));
    if (!in) {
        m_owner->UnlockVertices();
        return;
    }
    m_skinningPending = false;
    const uint32_t stride = m_owner->GetVertexBuffer()->GetStride();
    const uint32_t vertexCount = static_cast<uint32_t>(m_influenceStart.size()) - 1;
    const sInfluence* influences = m_influences.data();
    const cMatrix* matrices = m_skinMatrices.data();
    // Skin matrices are affine (inverse bind times a bone's world matrix):
    // the fourth column is (0, 0, 0, 1) and a point needs no division.
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint32_t begin = m_influenceStart[v], end = m_influenceStart[v + 1];
        if (begin == end)
            continue;
        float p[3];
        std::memcpy(p, in + size_t(v) * stride, sizeof(p));
        float q[3] = {0.0f, 0.0f, 0.0f};
        // Most vertices of a skin have four influences: that count has a
        // loop of known length, which the compiler unrolls.
        if (end - begin == kCommonInfluences)
            AddInfluences<kCommonInfluences>(q, p, influences + begin, matrices);
        else
            AddInfluences(q, p, influences + begin, end - begin, matrices);
        std::memcpy(out + size_t(v) * stride, q, sizeof(q));
    }
    m_mesh->UnlockVertices();
    m_owner->UnlockVertices();
}

std::unique_ptr<cAnimationController> cSkinController::Clone(cModelInstance* owner) const {
    return std::make_unique<cSkinController>(owner, *this);
}
