#pragma once
// The controller of a skinned mesh: a skeleton of bones driven by keyframed
// tracks, several clips playing at once with weights and fades. Clips are
// grouped by integer keys: starting one fades out the others of its key,
// clips of other keys go on and are blended by weight. Each frame the bone
// matrices are blended and the mesh's positions are skinned on the processor
// into the instance's own vertex copy (the device offers no blend matrices).
//
// Skinning runs every frame a clip plays: Update and ApplyToVertices
// allocate nothing, the influences lie in one flat list.
//
// Owned by its model instance; main thread only.

#include "engine/model/AnimationController.h"
#include "engine/model/SkinBone.h"
#include "engine/model/SkinChannel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct cSceneMesh;
struct cSceneSkin;
struct cSceneSkinBone;

class cSkinController : public cAnimationController {
public:
    // Fresh: the bind pose, no clip playing.
    explicit cSkinController(cModelInstance* owner);
    // For another instance: the source's skeleton in its current pose, its
    // skin matrices and influences; no clip playing.
    cSkinController(cModelInstance* owner, const cSkinController& source);

    bool UsesOwnVertices() override { return true; }
    bool IsLooping() override { return true; }
    bool IsPlaying(int key) override;
    float GetLength(int key) override;
    cMatrix GetBoneMatrix(const std::string& name) override;
    void Seek(float seconds) override { (void)seconds; }
    void Update(float elapsedSeconds) override;
    bool Play(int key, const cAnimationPlayParams& params) override;
    void Resume(int key) override { (void)key; }
    void Stop(int key) override;
    void ApplyToVertices(cResource* effect) override;
    std::unique_ptr<cAnimationController> Clone(cModelInstance* owner) const override;

    // For the channels: the mesh, its key times, the bone of an id.
    const cSceneMesh* GetMesh() const { return m_mesh; }
    std::span<const float> GetKeyTimes() const { return m_keyTimes; }
    cSkinBone* FindBone(uint32_t id);
    // The length a clip started now plays over: the length set for it, else
    // one second.
    float GetClipLengthFor(const std::string& clipName) const;

    // The channel of a clip name; null when the mesh has no such clip.
    cSkinChannel* GetChannel(const std::string& clipName) const;
    size_t GetActiveCount() const { return m_active.size(); }

private:
    struct sInfluence {
        float weight = 0.0f;
        uint32_t matrix = 0;  // index into m_skinMatrices
    };

    // The skin record and its skin-bone range of the owner's mesh.
    void BindSkin();
    // Bone of each palette entry (null when no bone drives it).
    void IndexBones();
    void AddChannel(const sSceneMeshClip& clip, const std::string& name);
    void UpdateRoots(bool parentChanged);
    // Copies the mesh's positions into m_bindPositions; false when its
    // vertices cannot be read.
    bool ReadBindPositions(uint32_t vertexCount);

    const cSceneMesh* m_mesh = nullptr;
    const cSceneSkin* m_skin = nullptr;
    std::span<const cSceneSkinBone> m_skinBones;
    std::span<const float> m_keyTimes;
    std::vector<cSkinBone> m_roots;
    std::vector<cMatrix> m_skinMatrices;  // one per skin bone
    std::vector<cSkinBone*> m_boneByPalette;
    // The influences of vertex v are m_influences[m_influenceStart[v] ..
    // m_influenceStart[v + 1]).
    std::vector<uint32_t> m_influenceStart;
    std::vector<sInfluence> m_influences;
    // The mesh's positions, three floats a vertex, read once on the first
    // skinning: a frame reads them packed instead of at the vertex stride.
    std::vector<float> m_bindPositions;
    bool m_skinningPending = false;
    std::map<std::string, std::unique_ptr<cSkinChannel>> m_channels;
    std::vector<cSkinChannel*> m_active;
};
