/*
 * Blends playing clips into a bone tree and bends a mesh's positions to the result on the
 * processor. The constructors bind the scene records, build the bones and then make a channel for
 * each clip name; Play and Stop change only channel states and the active list. Update advances
 * the active channels, has them pose the bones and turns bone matrices into skin matrices. It then
 * raises m_skinningPending, which ApplyToVertices consumes by writing the owner's vertices, so
 * Update has to run first.
 */
#include "engine/model/SkinController.h"

#include "engine/graphics/VertexBuffer.h"
#include "engine/model/AffineRows.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kActiveCapacity = 8;
// Update divides by the summed weights, so at or below this sum it leaves the pose alone instead
// of dividing by nearly zero.
constexpr float kLeastTotalWeight = 0.0001f;
constexpr uint32_t kCommonInfluences = 4;

// The point p moved by each influence's matrix, weighted and summed (in
// lanes 0-2). Inlined, so that a constant count unrolls the loop.
template <typename tInfluence>
[[gnu::always_inline]] inline tFloat4 SumInfluences(const float* p, const tInfluence* influences,
                                                    uint32_t count, const cMatrix* matrices) {
    // Weights are taken as stored, not normalised here: two influences of 0.5 whose matrices put
    // the point at x = 2 and x = 4 give 3, but weights summing to 0.9 would pull the result a
    // tenth of the way to the origin.
    tFloat4 q = {0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < count; ++i)
        q += influences[i].weight * sAffineRows(matrices[influences[i].matrix]).Transform(p);
    return q;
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
    // Only after the last push_back: the index holds pointers into m_roots, and a growing vector
    // would move the bones.
    IndexBones();
    // A later clip of a name replaces an earlier one.
    for (const sSceneMeshClip& clip : SceneSlice(a.clips, m_mesh->clips))
        AddChannel(clip, m_mesh->scene->GetName(clip.name));
    m_skinMatrices.assign(m_skinBones.size(), cMatrix::Identity());
    UpdateRoots(false);

    // Each vertex's influences in skin-bone order, one flat list.
    const uint32_t vertexCount = m_mesh->GetVertexCount();
    // A counting sort. Counts go in one slot late so that the running sum turns them into starts:
    // three vertices with 2, 0 and 1 influences give 0, 2, 0, 1 and then 0, 2, 2, 3, where vertex
    // 1 has the empty range 2 to 2.
    m_influenceStart.assign(vertexCount + 1, 0);
    for (const cSceneSkinBone& skinBone : m_skinBones)
        for (const cSceneInfluence& influence : SceneSlice(a.influences, skinBone.influences))
            if (influence.vertex < vertexCount)
                ++m_influenceStart[influence.vertex + 1];
    for (uint32_t v = 0; v < vertexCount; ++v)
        m_influenceStart[v + 1] += m_influenceStart[v];
    m_influences.resize(m_influenceStart[vertexCount]);
    // Write cursors, one for each vertex; a copy, because skinning needs m_influenceStart
    // unchanged.
    std::vector<uint32_t> next(m_influenceStart.begin(), m_influenceStart.end() - 1);
    for (uint32_t i = 0; i < m_skinBones.size(); ++i)
        for (const cSceneInfluence& influence : SceneSlice(a.influences, m_skinBones[i].influences))
            if (influence.vertex < vertexCount)
                m_influences[next[influence.vertex]++] = {influence.weight, i};
}

// The scene views can be shared, but the bones are copied, so the pointers to them and the
// channels, each tied to one controller, are made anew. Bones and key times are set first, because
// a channel is built against this controller.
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
    m_bindPositions = source.m_bindPositions;
}

// Leaves m_skin null unless the mesh is skinned and its index is in range. What it sets are
// pointers and spans into the scene's arrays, not copies, so the scene must outlive the
// controller.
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

// m_channels owns the channel and replacing one destroys it, so this may run only while m_active,
// which holds bare pointers, is empty, as it is in the constructors.
void cSkinController::AddChannel(const sSceneMeshClip& clip, const std::string& name) {
    m_channels[name] = std::make_unique<cSkinChannel>(*this, clip);
}

// Roots have no parent and get identity, so the bones' world matrices are relative to the model,
// not to the scene.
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

// Searches by name on every call and returns the skin matrix, inverse bind included, not the
// bone's world matrix. An unknown name gives identity.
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
    // The new channel is not in the list yet, so this touches only the key's older clips, which
    // stay active until Update finds them stopped.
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
    // Compacts in place: kept never passes the read position, so the surviving channels keep their
    // order and nothing is allocated.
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
        // Shares of the total: weights 1 and 3 become 0.25 and 0.75, so the shares add up to one.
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
    // The m_skin test above guards this: without a skin the list is empty and the subtraction
    // would wrap.
    const uint32_t vertexCount = static_cast<uint32_t>(m_influenceStart.size()) - 1;
    if (m_bindPositions.size() != size_t(vertexCount) * 3 && !ReadBindPositions(vertexCount))
        return;
    auto* out = static_cast<uint8_t*>(m_owner->LockVertices(eBufferLockKind::Plain));
    if (!out)
        return;
    // Cleared only once the lock is held, so a failed read or lock is tried again on the next
    // call.
    m_skinningPending = false;
    const uint32_t stride = m_owner->GetVertexBuffer()->GetStride();
    // Everything the loop reads, in locals: a byte written through out could
    // otherwise be one of the members.
    const uint32_t* starts = m_influenceStart.data();
    const sInfluence* influences = m_influences.data();
    const cMatrix* matrices = m_skinMatrices.data();
    const float* p = m_bindPositions.data();
    // Skin matrices are affine (inverse bind times a bone's world matrix).
    for (uint32_t v = 0; v < vertexCount; ++v, p += 3) {
        const uint32_t begin = starts[v], end = starts[v + 1];
        if (begin == end)
            continue;
        // Most vertices of a skin have four influences: that count has a
        // loop of known length, which the compiler unrolls.
        const tFloat4 q = end - begin == kCommonInfluences
                              ? SumInfluences(p, influences + begin, kCommonInfluences, matrices)
                              : SumInfluences(p, influences + begin, end - begin, matrices);
        // Writes only the three floats at the start of the vertex. The input is the bind position,
        // not last frame's output, so errors do not build up.
        StoreFloat3(out + size_t(v) * stride, q);
    }
    m_owner->UnlockVertices();
}

// Takes the first three floats of each vertex as its position. A failed lock leaves the cache
// untouched, so the size test in ApplyToVertices asks again.
bool cSkinController::ReadBindPositions(uint32_t vertexCount) {
    const auto* in = static_cast<const uint8_t*>(m_mesh->LockVertices(eBufferLockKind::ReadOnly));
    if (!in)
        return false;
    const uint32_t stride = m_mesh->GetVertexBuffer()->GetStride();
    m_bindPositions.resize(size_t(vertexCount) * 3);
    for (uint32_t v = 0; v < vertexCount; ++v)
        std::memcpy(&m_bindPositions[size_t(v) * 3], in + size_t(v) * stride, 3 * sizeof(float));
    m_mesh->UnlockVertices();
    return true;
}

std::unique_ptr<cAnimationController> cSkinController::Clone(cModelInstance* owner) const {
    return std::make_unique<cSkinController>(owner, *this);
}
