#pragma once
// The merging engine of a target object: each frame it copies the vertices of
// the mergeable objects of the target's sorted render list into one vertex
// buffer (in the target's local space) and their indices into one index
// buffer, and groups consecutive objects that share blending and texture into
// runs the target draws with one call each. Objects that cannot be merged are
// kept as entries of their own, drawn by themselves in order, or handed back
// to the outer render list. An object's vertices are rewritten only when
// something about it changed or it is merged at another place in the buffer
// (one before it left or joined the merge), so a still group costs little per
// frame.
//
// Both buffers hold a fixed number of elements. When an object would not fit
// (or its vertices cannot be read) merging stops there: that object and
// every one after it go to the outer render list and draw as usual.
//
// Ownership: the target object embeds its geometry; the geometry owns its
// buffers and the render passes of its runs. Batch entries point into the
// object tree and are valid for the frame they were built in. Main thread.

#include "core/Matrix.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/RenderList.h"

#include <cstdint>
#include <string>
#include <vector>

class cGameObject;
class cMaterialController;
class cModelInstance;
class cResource;
struct cSceneMesh;

// Vertices and indices one target geometry merges at most per frame.
constexpr uint32_t kTargetGeometryCapacity = 30000;
// Position, diffuse colour and one texture-coordinate pair: the vertex format
// a target object merges into.
constexpr uint32_t kTargetVertexFormat = 322;

// One draw of the merged geometry: an object drawn by itself, or (object
// null) a run of merged triangles drawn with the run's pass.
struct sTargetBatch {
    cGameObject* object = nullptr;
    cRenderPassHandle pass;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
};

class cTargetGeometry {
public:
    cTargetGeometry();
    ~cTargetGeometry();
    cTargetGeometry(const cTargetGeometry&) = delete;
    cTargetGeometry& operator=(const cTargetGeometry&) = delete;

    // A non-empty name draws every merged triangle with that texture in one
    // call; objects drawing another texture then go to the outer list. Sizes
    // both buffers to kTargetGeometryCapacity.
    void SetTexture(uint32_t fvf, const std::string& textureName);
    // Buffer sizes in vertices and indices (SetTexture's are the usual ones).
    void SetCapacity(uint32_t vertices, uint32_t indices);

    // Merges the entries of in (sorted, the target's own subtree); what is
    // not merged and not kept as a batch entry is appended to out. Returns
    // the number of merged indices.
    uint32_t Build(const RenderList& in, RenderList& out);
    // Draws the batches of the last build under the owner world matrix, with
    // lighting off.
    void Render();

    void SetTextureUpdate(bool update) { m_textureUpdate = update; }
    bool GetTextureUpdate() const { return m_textureUpdate; }
    void SetOwnerInverse(const cMatrix& inverse) { m_ownerInverse = inverse; }
    void SetOwnerWorld(const cMatrix& world) { m_ownerWorld = world; }

    const std::vector<sTargetBatch>& GetBatches() const { return m_batches; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetIndexCount() const { return m_indexCount; }
    bool HasOwnTexture() const { return m_ownTexture; }
    const cDirectXVertexBuffer& GetVertexBuffer() const { return m_vertexBuffer; }
    const cDirectXIndexBuffer& GetIndexBuffer() const { return m_indexBuffer; }

private:
    // What a slot of the sorted list held at the last build: the object, its
    // model instance and first material (where the merge looks next build,
    // fetched ahead), the mesh whose indices it wrote, where its vertices and
    // indices were written, and the pass of that material with the texture
    // source of the pass's first stage at the pass's revision (the stages are
    // read again only when the pass or its revision changes). One cache line
    // a slot.
    // The first vertex and index its object was merged at, kNotWritten
    // when it was not merged.
    static constexpr uint32_t kNotWritten = 0xFFFFFFFFu;
    struct sCachedSlot {
        cGameObject* object = nullptr;
        const cModelInstance* instance = nullptr;
        const cMaterialController* material = nullptr;
        const cSceneMesh* mesh = nullptr;
        const cRenderPass* pass = nullptr;
        uint64_t passRevision = 0;
        const void* source = nullptr;
        uint32_t firstVertex = kNotWritten;
        uint32_t firstIndex = kNotWritten;
    };
    // The texture source of the pass's first stage, through the slot.
    static const void* StageSource(sCachedSlot& slot, const cRenderPass& pass);

    cRenderPassHandle m_pass;
    std::vector<sCachedSlot> m_cached;
    std::vector<uint16_t> m_indexScratch;
    std::vector<sTargetBatch> m_batches;
    cDirectXVertexBuffer m_vertexBuffer;
    cDirectXIndexBuffer m_indexBuffer;
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    bool m_textureUpdate = false;
    bool m_ownTexture = false;
    cMatrix m_ownerInverse;
    cMatrix m_ownerWorld;
    // The device buffer the cached objects were written into.
    const void* m_writtenBuffer = nullptr;
};
