#include "engine/scene/TargetGeometry.h"

#include "core/Log.h"
#include "core/MathUtils.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/TextureResource.h"
#include "engine/model/AffineRows.h"
#include "engine/model/AnimationController.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Visual.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte offsets of the parts the merge reads and writes; -1 where a vertex
// has no such part.
struct sMergeLayout {
    int position = -1;  // three floats
    int normal = -1;    // three floats
    int diffuse = -1;   // packed A8R8G8B8
    int texture = -1;   // first coordinate pair, two floats
    uint32_t stride = 0;
};

sMergeLayout LayoutOf(const cDirectXVertexBuffer& buffer) {
    sMergeLayout layout;
    layout.stride = buffer.GetStride();
    if (buffer.GetFvf() == FVF_DECLARATION) {
        for (const sVertexElement& e : buffer.GetDeclaration().GetElements()) {
            if (e.stream != 0 || e.usageIndex != 0)
                continue;
            if (e.usage == DECLUSAGE_POSITION && e.type == DECLTYPE_FLOAT3)
                layout.position = e.offset;
            else if (e.usage == DECLUSAGE_NORMAL && e.type == DECLTYPE_FLOAT3)
                layout.normal = e.offset;
            else if (e.usage == DECLUSAGE_COLOR && e.type == DECLTYPE_D3DCOLOR)
                layout.diffuse = e.offset;
            else if (e.usage == DECLUSAGE_TEXCOORD && e.type == DECLTYPE_FLOAT2)
                layout.texture = e.offset;
        }
        return layout;
    }
    sFvfLayout fvf;
    if (!BuildFvfLayout(buffer.GetFvf(), fvf) || fvf.transformed)
        return layout;
    if (const sVertexAttribute* a = fvf.Find(SEMANTIC_POSITION); a && a->count == 3)
        layout.position = static_cast<int>(a->offset);
    if (const sVertexAttribute* a = fvf.Find(SEMANTIC_NORMAL))
        layout.normal = static_cast<int>(a->offset);
    if (const sVertexAttribute* a = fvf.Find(SEMANTIC_DIFFUSE))
        layout.diffuse = static_cast<int>(a->offset);
    if (const sVertexAttribute* a = fvf.Find(SEMANTIC_TEXCOORD, 0); a && a->count == 2)
        layout.texture = static_cast<int>(a->offset);
    return layout;
}

cVector3 ReadVector(const uint8_t* at) {
    cVector3 v;
    std::memcpy(&v.x, at, 4);
    std::memcpy(&v.y, at + 4, 4);
    std::memcpy(&v.z, at + 8, 4);
    return v;
}

bool IsAffine(const cMatrix& m) {
    return m.m[3] == 0.0f && m.m[7] == 0.0f && m.m[11] == 0.0f && m.m[15] == 1.0f;
}

void WriteVector(uint8_t* at, const cVector3& v) {
    std::memcpy(at, &v.x, 4);
    std::memcpy(at + 4, &v.y, 4);
    std::memcpy(at + 8, &v.z, 4);
}

// out = a x b, a row at a time: each row of out is a's row combining b's
// rows (in the order cMatrix::Multiply adds them, so the sums are the same).
inline void MultiplyRows(cMatrix& out, const cMatrix& a, const cMatrix& b) {
    const tFloat4 b0 = LoadFloat4(b.m), b1 = LoadFloat4(b.m + 4), b2 = LoadFloat4(b.m + 8),
                  b3 = LoadFloat4(b.m + 12);
    for (int row = 0; row < 4; ++row) {
        const float* r = a.m + 4 * row;
        const tFloat4 sum = r[0] * b0 + r[1] * b1 + r[2] * b2 + r[3] * b3;
        std::memcpy(out.m + 4 * row, &sum, sizeof sum);
    }
}

// The positions of count vertices, transformed by m, from read into write.
[[gnu::always_inline]] inline void WritePositions(uint8_t* write, const sMergeLayout& to, const uint8_t* read,
                                                  const sMergeLayout& from, uint32_t count,
                                                  const cMatrix& m) {
    read += from.position;
    write += to.position;
    // The strides in registers: a byte written could otherwise be one of them.
    const uint32_t toStride = to.stride, fromStride = from.stride;
    if (!IsAffine(m)) {
        for (uint32_t v = 0; v < count; ++v, write += toStride, read += fromStride)
            WriteVector(write, Vec3Transform(ReadVector(read), m));
        return;
    }
    // p x m for a matrix whose last column is (0, 0, 0, 1): no divide by w,
    // the rows kept in registers.
    const sAffineRows rows(m);
    for (uint32_t v = 0; v < count; ++v, write += toStride, read += fromStride) {
        float p[3];
        std::memcpy(p, read, sizeof p);
        StoreFloat3(write, rows.Transform(p));
    }
}

constexpr cMatrix kIdentity;

// count indices from read into write, each moved on by base.
void OffsetIndices(uint16_t* __restrict write, const uint16_t* __restrict read, uint32_t count,
                   uint32_t base) {
    for (uint32_t k = 0; k < count; ++k)
        write[k] = static_cast<uint16_t>(read[k] + base);
}

// A mesh buffer many sprites read, locked (read-only) once and kept locked
// from one sprite to the next that reads the same buffer, instead of a lock
// and unlock (each taking the buffer's mutex) per sprite. The merge runs on
// the main thread, which is the only one to touch a mesh in use; whatever
// else may lock the buffer (a controller applying its animation) runs only
// after Release.
template <typename tBuffer>
class cHeldSourceLock {
public:
    cHeldSourceLock() = default;
    cHeldSourceLock(const cHeldSourceLock&) = delete;
    cHeldSourceLock& operator=(const cHeldSourceLock&) = delete;
    ~cHeldSourceLock() { Release(); }

    // The bytes of element first on; null when the buffer cannot be locked.
    const uint8_t* At(tBuffer* buffer, uint32_t first, uint32_t elementSize) {
        if (buffer != m_buffer)
            Hold(buffer);
        return m_base ? m_base + size_t(first) * elementSize : nullptr;
    }
    void Release() {
        if (m_buffer)
            m_buffer->Unlock();
        m_buffer = nullptr;
        m_base = nullptr;
    }

private:
    // Another buffer: out of line, the merge's sprites mostly share one.
    [[gnu::noinline]] void Hold(tBuffer* buffer) {
        Release();
        m_base = buffer ? reinterpret_cast<const uint8_t*>(buffer->Lock(0, 0, eBufferLockKind::ReadOnly))
                        : nullptr;
        m_buffer = m_base ? buffer : nullptr;
    }

    tBuffer* m_buffer = nullptr;
    const uint8_t* m_base = nullptr;
};

// The texture the first stage of a pass draws with (resource or target).
const void* FirstStageTexture(const cRenderPass& pass) {
    const std::vector<cRenderStage>& stages = pass.GetStages();
    return stages.empty() ? nullptr : static_cast<const void*>(stages.front().GetTextureSource());
}

// The copy a run draws with: texture offsets live in the merged coordinates.
cRenderPassHandle RunPass(const cRenderPass& objectPass) {
    cRenderPassHandle pass = objectPass.Clone();
    pass->SetTextureOffset(0.0f, 0.0f);
    return pass;
}

// Merged vertices carry the object's colour, so the first stage multiplies
// the texture with the diffuse colour instead of the texture factor.
void UseDiffuseColour(cRenderPass& pass) {
    cTextureStageOps ops;
    ops.colorOp = GPU_TOP_MODULATE;
    ops.colorArg1 = GPU_TA_TEXTURE;
    ops.colorArg2 = GPU_TA_DIFFUSE;
    ops.alphaOp = GPU_TOP_MODULATE;
    ops.alphaArg1 = GPU_TA_TEXTURE;
    ops.alphaArg2 = GPU_TA_DIFFUSE;
    std::vector<cTextureStageOps>& operations = pass.GetOperations();
    if (operations.empty())
        operations.push_back(ops);
    else
        operations.front() = ops;
    if (!pass.GetStages().empty())
        pass.GetStages().front().SetAddressMode(GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP);
}

// The merge follows each entry from its object to the visual, the model
// instance, its first material and the pass (whose stages a slot reads again
// only when the pass's revision moves): loads that, for thousands of
// sprites, miss the cache one after another. The entries ahead are fetched
// some entries before they are merged, so that one sprite's misses overlap
// the work on the sprites before it: the object's lines and its visual from
// the list, and the instance, material and pass from where the slot found
// them at the last build (a slot mostly holds the same object from one build
// to the next), so that no fetch waits on the one before it. Only pointers
// are read, nothing is written, and a prefetch never faults: what is merged
// stays the same, whatever the slots remembered.
template <typename tSlot>
class cChainPrefetcher {
public:
    cChainPrefetcher(const RenderList& in, const tSlot* slots) : m_in(in), m_slots(slots) {
        for (size_t k = 0; k < kObjectAhead && k < in.size(); ++k)
            Step(k - kObjectAhead);
    }

    // Called before entry i is merged.
    void Step(size_t i) {
        const size_t size = m_in.size();
        // Unsigned: the first calls start below zero and wrap.
        if (size_t at = i + kObjectAhead; at < size) {
            const cGameObject* object = m_in[at].object;
            // The flags close the property table; the world matrix may
            // straddle two lines; the colour lies next to the visual.
            const cPropertyTable* properties = &object->GetProperties();
            __builtin_prefetch(reinterpret_cast<const char*>(properties + 1) - 1);
            const cMatrix& world = object->GetTransform().GetWorldMatrix();
            __builtin_prefetch(world.m);
            __builtin_prefetch(world.m + 15);
            __builtin_prefetch(&object->GetTransform().GetWorldColor());
        }
        if (size_t at = i + kVisualAhead; at < size)
            __builtin_prefetch(m_in[at].object->GetVisual());
        if (size_t at = i + kRecordAhead; at < size) {
            const tSlot& slot = m_slots[at];
            // An instance spans two lines: the mesh near its start, the
            // change mask and flags at its end. (Counted as a number: the
            // slot may hold none.)
            const uintptr_t instance = reinterpret_cast<uintptr_t>(slot.instance);
            __builtin_prefetch(reinterpret_cast<const void*>(instance));
            __builtin_prefetch(reinterpret_cast<const void*>(instance + sizeof(cModelInstance) - 1));
            __builtin_prefetch(slot.material);
            __builtin_prefetch(slot.pass);
        }
    }

private:
    static constexpr size_t kObjectAhead = 10, kVisualAhead = 6, kRecordAhead = 6;
    const RenderList& m_in;
    const tSlot* m_slots;
};

}  // namespace

const void* cTargetGeometry::StageSource(sCachedSlot& slot, const cRenderPass& pass) {
    if (&pass != slot.pass || pass.GetRevision() != slot.passRevision) {
        slot.pass = &pass;
        slot.passRevision = pass.GetRevision();
        slot.source = FirstStageTexture(pass);
    }
    return slot.source;
}

cTargetGeometry::cTargetGeometry() = default;

cTargetGeometry::~cTargetGeometry() = default;

void cTargetGeometry::SetTexture(uint32_t fvf, const std::string& textureName) {
    if (!textureName.empty()) {
        m_ownTexture = true;
        cResourceRef<cTextureResource> texture(textureName);
        if (!texture)
            LOG_ERROR("target geometry: texture missing: %s", textureName.c_str());
        m_pass = std::make_shared<cRenderPass>(texture.Get());
        UseDiffuseColour(*m_pass);
        m_pass->SetFilter(eFilterKind::Linear);
    }
    m_vertexBuffer.SetFormat(fvf, nullptr, 0);
    SetCapacity(kTargetGeometryCapacity, kTargetGeometryCapacity);
}

void cTargetGeometry::SetCapacity(uint32_t vertices, uint32_t indices) {
    // Indices are 16-bit: more vertices could not be reached.
    vertices = std::min<uint32_t>(vertices, 0x10000);
    m_vertexBuffer.SetDynamic(true);
    m_vertexBuffer.Reserve(vertices);
    m_vertexBuffer.SetCount(vertices);
    m_indexBuffer.Reserve(indices);
    m_indexBuffer.SetCount(indices);
    m_indexScratch.assign(m_indexBuffer.GetCount(), 0);
    // New buffers hold nothing: every object is written again.
    m_cached.clear();
}

uint32_t cTargetGeometry::Build(const RenderList& in, RenderList& out) {
    m_vertexCount = 0;
    m_indexCount = 0;
    m_batches.clear();
    const uint32_t vertexCapacity = m_vertexBuffer.GetCount();
    const uint32_t indexCapacity = static_cast<uint32_t>(m_indexScratch.size());
    auto* target = vertexCapacity > 0 && indexCapacity > 0
                       ? static_cast<uint8_t*>(m_vertexBuffer.Lock(0, 0, eBufferLockKind::Plain))
                       : nullptr;
    if (!target) {
        // Nothing can be merged; the objects still draw as usual.
        m_cached.clear();
        for (const sRenderEntry& entry : in)
            if (entry.object->GetTransform().GetWorldColor().a >= kInvisibleAlpha)
                out.push_back(entry);
        return 0;
    }

    // A device reset makes a new, empty vertex buffer: write every object
    // again.
    if (m_vertexBuffer.GetDeviceBuffer() != m_writtenBuffer)
        m_cached.clear();
    m_writtenBuffer = m_vertexBuffer.GetDeviceBuffer();
    m_cached.resize(in.size());
    const void* ownSource = m_ownTexture && m_pass ? FirstStageTexture(*m_pass) : nullptr;
    const sMergeLayout to = LayoutOf(m_vertexBuffer);
    // The sources' layouts, worked out once per vertex format a build meets
    // (a layout is built in a list of its own).
    uint32_t knownFvf = 0;
    sMergeLayout knownLayout;
    sMergeLayout declaredLayout;
    auto SourceLayout = [&](const cDirectXVertexBuffer& buffer) -> const sMergeLayout& {
        const uint32_t fvf = buffer.GetFvf();
        if (fvf == FVF_DECLARATION) {
            declaredLayout = LayoutOf(buffer);
            return declaredLayout;
        }
        if (fvf != knownFvf || knownLayout.stride == 0) {
            knownFvf = fvf;
            knownLayout = LayoutOf(buffer);
        }
        return knownLayout;
    };
    cHeldSourceLock<cDirectXVertexBuffer> heldVertices;
    cHeldSourceLock<cDirectXIndexBuffer> heldIndices;
    auto releaseHeld = [&] {
        heldVertices.Release();
        heldIndices.Release();
    };
    // The mesh's indices, through the held lock. Its index buffer is looked
    // up again only for another mesh (sprites mostly come in runs of one).
    const cSceneMesh* indexedMesh = nullptr;
    cDirectXIndexBuffer* meshIndexBuffer = nullptr;
    auto meshIndices = [&](const cSceneMesh& mesh) -> const uint16_t* {
        if (mesh.indices.IsEmpty())
            return nullptr;
        if (&mesh != indexedMesh) {
            indexedMesh = &mesh;
            meshIndexBuffer = mesh.GetIndexBuffer();
        }
        return reinterpret_cast<const uint16_t*>(
            heldIndices.At(meshIndexBuffer, mesh.indices.first, sizeof(uint16_t)));
    };
    const bool ownerAtOrigin = std::memcmp(&m_ownerInverse, &kIdentity, sizeof kIdentity) == 0;
    cMatrix ownerProduct;
    sTargetBatch run;
    const void* runSource = nullptr;
    bool anyChanged = false;
    uint32_t baseVertex = 0;
    // The mesh's indices, moved on to the object's first vertex. A slot
    // merged unchanged (same place, same mesh) left the same values in the
    // scratch copy.
    auto writeIndices = [&](sCachedSlot& slot, const cSceneMesh& mesh, const uint16_t* indices,
                            bool changed) {
        if (!changed)
            return;
        slot.mesh = &mesh;
        OffsetIndices(m_indexScratch.data() + m_indexCount, indices, mesh.indices.Size(), baseVertex);
    };
    auto closeRun = [&] {
        if (run.indexCount > 0)
            m_batches.push_back(run);
        run = sTargetBatch{};
        run.firstIndex = m_indexCount;
    };

    cChainPrefetcher prefetcher(in, m_cached.data());
    size_t i = 0;
    for (; i < in.size(); ++i) {
        prefetcher.Step(i);
        const sRenderEntry& entry = in[i];
        cGameObject* object = entry.object;
        cObjectTransform& transform = object->GetTransform();
        // The slot's vertices stay valid only while it merges at the same
        // place: one that is skipped or not merged this frame may be
        // overwritten by the objects after it.
        sCachedSlot& slot = m_cached[i];
        const uint32_t writtenAt = slot.firstVertex;
        const uint32_t indexedAt = slot.firstIndex;
        slot.firstVertex = kNotWritten;
        if (transform.GetWorldColor().a < kInvisibleAlpha)
            continue;
        cVisual* visual = object->GetVisual();
        cModelInstance* instance = visual ? visual->GetModelInstance() : nullptr;
        const cSceneMesh* mesh = instance ? instance->GetMesh() : nullptr;
        // An object merged at another place than last time (one before it
        // left or joined the merge), or with another model at the same
        // place, is written again even if it did not move.
        const bool changed = slot.object != object || slot.mesh != mesh || writtenAt != m_vertexCount ||
                             indexedAt != m_indexCount;
        anyChanged |= changed;
        slot.object = object;
        // A merged object never draws itself, which is where its textures
        // would otherwise be bound.
        if (mesh && !instance->AreTexturesBound()) {
            releaseHeld();
            visual->LoadTextures();
        }
        // Read only: writable access to a pass's stages moves its revision.
        const cRenderPass* pass = nullptr;
        slot.instance = instance;
        slot.material = nullptr;
        if (mesh && !instance->GetMaterials().empty()) {
            slot.material = &instance->GetMaterials().front();
            pass = slot.material->GetRenderPass().get();
        }

        if (entry.key & kOpaqueRenderKey) {
            out.push_back(entry);
            continue;
        }
        const void* source = pass ? StageSource(slot, *pass) : nullptr;
        const bool mergeable = pass && pass->GetStages().size() == 1 &&
                               !object->GetProperties().HasFlag(PF_DEFAULT) &&
                               (!m_ownTexture || source == ownSource);
        if (!mergeable) {
            if (m_ownTexture) {
                out.push_back(entry);
            } else {
                closeRun();
                m_batches.push_back({object, nullptr, m_indexCount, 0, 0});
            }
            continue;
        }

        const uint32_t vertexCount = mesh->GetVertexCount();
        const uint32_t indexCount = mesh->indices.Size();
        if (vertexCount > vertexCapacity - m_vertexCount || indexCount > indexCapacity - m_indexCount) {
            LOG_INFO("target geometry full at %u/%u vertices, %u/%u indices: %zu entries drawn unmerged",
                     m_vertexCount, vertexCapacity, m_indexCount, indexCapacity, in.size() - i);
            break;
        }

        const bool positionsDirty = changed || transform.IsWorldMatrixUpdated() ||
                                    (instance->GetChangeMask() & kModelChangedPositions);
        const bool normalsDirty =
            changed || transform.IsWorldMatrixUpdated() || (instance->GetChangeMask() & kModelChangedNormals);
        const bool texturesDirty = changed || (instance->GetChangeMask() & kModelChangedTextureCoordinates);
        const bool coloursDirty = changed || transform.IsWorldColourUpdated();

        if (positionsDirty || normalsDirty || texturesDirty || coloursDirty) {
            cAnimationController* controller = instance->GetAnimationController();
            if (controller) {
                releaseHeld();
                controller->ApplyToVertices(instance->GetEffect());
            }
            // An instance with vertices of its own is read through its own
            // lock; one drawing its mesh's shared vertices through the held one.
            const bool ownVertices = instance->HasOwnVertices();
            cDirectXVertexBuffer* sourceBuffer = instance->GetVertexBuffer();
            const uint8_t* read = nullptr;
            if (ownVertices)
                read = static_cast<const uint8_t*>(instance->LockVertices(eBufferLockKind::ReadOnly));
            else if (sourceBuffer && !mesh->vertices.IsEmpty())
                read = heldVertices.At(sourceBuffer, mesh->vertices.first, sourceBuffer->GetStride());
            // A slot merged unchanged left its indices in place: they are
            // read only for one written anew.
            const uint16_t* indices = read && changed ? meshIndices(*mesh) : nullptr;
            if (!read || (changed && !indices)) {
                if (read && ownVertices)
                    instance->UnlockVertices();
                LOG_ERROR("target geometry: vertices of %s not readable; it and what follows drawn unmerged",
                          object->GetName().c_str());
                break;
            }
            transform.ClearWorldUpdated();
            instance->SetChangeMask(0);
            // The format met last is looked up here, without a call.
            const cDirectXVertexBuffer& sourceVertices = *instance->GetVertexBuffer();
            const sMergeLayout& from = sourceVertices.GetFvf() == knownFvf && knownLayout.stride != 0
                                           ? knownLayout
                                           : SourceLayout(sourceVertices);
            float offsetU = 0.0f, offsetV = 0.0f;
            if ((controller && controller->IsFrameAnimation()) || m_textureUpdate)
                instance->GetMaterials().front().GetTextureOffset(offsetU, offsetV);
            uint8_t* write = target + size_t(m_vertexCount) * to.stride;
            // Each part in a pass of its own over the object's vertices, so
            // that no pass tests per vertex what it writes.
            const bool writePositions = to.position >= 0 && from.position >= 0 && positionsDirty;
            const bool writeNormals = to.normal >= 0 && from.normal >= 0 && normalsDirty;
            if (writePositions || writeNormals) {
                // An owner at the origin leaves the world matrix as it is.
                const cMatrix* positions = &transform.GetWorldMatrix();
                if (!ownerAtOrigin) {
                    MultiplyRows(ownerProduct, *positions, m_ownerInverse);
                    positions = &ownerProduct;
                }
                const cMatrix& positionMatrix = *positions;
                if (writePositions)
                    WritePositions(write, to, read, from, vertexCount, positionMatrix);
                if (writeNormals)
                    for (uint32_t v = 0; v < vertexCount; ++v)
                        WriteVector(write + v * to.stride + to.normal,
                                    Vec3TransformNormal(ReadVector(read + v * from.stride + from.normal),
                                                        positionMatrix));
            }
            if (to.diffuse >= 0 && coloursDirty) {
                if (from.diffuse >= 0) {
                    for (uint32_t v = 0; v < vertexCount; ++v)
                        std::memcpy(write + v * to.stride + to.diffuse, read + v * from.stride + from.diffuse,
                                    4);
                } else {
                    const uint32_t packed = ColorToArgb(transform.GetWorldColor());
                    for (uint32_t v = 0; v < vertexCount; ++v)
                        std::memcpy(write + v * to.stride + to.diffuse, &packed, 4);
                }
            }
            if (to.texture >= 0 && texturesDirty) {
                for (uint32_t v = 0; v < vertexCount; ++v) {
                    float uv[2] = {0.0f, 0.0f};
                    if (from.texture >= 0) {
                        std::memcpy(uv, read + v * from.stride + from.texture, 8);
                        uv[0] += offsetU;
                        uv[1] += offsetV;
                    }
                    std::memcpy(write + v * to.stride + to.texture, uv, 8);
                }
            }
            if (ownVertices)
                instance->UnlockVertices();
            writeIndices(slot, *mesh, indices, changed);
        }

        if (!run.pass) {
            run.pass = RunPass(*pass);
            runSource = source;
        } else if (pass->GetBlendState() != run.pass->GetBlendState() || source != runSource) {
            closeRun();
            run.pass = RunPass(*pass);
            runSource = source;
        }
        slot.firstVertex = m_vertexCount;
        slot.firstIndex = m_indexCount;
        run.vertexCount += vertexCount;
        run.indexCount += indexCount;
        m_vertexCount += vertexCount;
        m_indexCount += indexCount;
        baseVertex += vertexCount;
    }

    releaseHeld();
    // Merging stopped early: the rest draws through the outer list, and is
    // written afresh once it fits again.
    for (; i < in.size(); ++i) {
        m_cached[i] = sCachedSlot{};
        if (in[i].object->GetTransform().GetWorldColor().a >= kInvisibleAlpha)
            out.push_back(in[i]);
    }
    closeRun();

    for (sTargetBatch& batch : m_batches)
        if (batch.pass)
            UseDiffuseColour(*batch.pass);

    m_vertexBuffer.Unlock();
    if (m_indexCount > 0 && anyChanged) {
        if (uint16_t* indices = m_indexBuffer.Lock(0, m_indexCount, eBufferLockKind::Plain)) {
            std::memcpy(indices, m_indexScratch.data(), m_indexCount * sizeof(uint16_t));
            m_indexBuffer.Unlock();
        }
    }
    return m_indexCount;
}

void cTargetGeometry::Render() {
    cGraphics* graphics = GetGraphics();
    const bool lighting = graphics->GetLighting();
    graphics->SetLighting(false);
    if (m_ownTexture) {
        if (m_indexCount > 0 && m_pass) {
            m_indexBuffer.Select();
            m_vertexBuffer.Select();
            graphics->SetWorldMatrix(m_ownerWorld);
            m_pass->Begin();
            graphics->DrawIndexed(0, m_vertexCount, 0, m_indexCount / 3);
            m_pass->End();
        }
    } else {
        bool buffersCurrent = false;
        for (const sTargetBatch& batch : m_batches) {
            if (batch.object) {
                batch.object->Render();
                buffersCurrent = false;
                continue;
            }
            if (!buffersCurrent) {
                m_indexBuffer.Select();
                m_vertexBuffer.Select();
                graphics->SetWorldMatrix(m_ownerWorld);
                buffersCurrent = true;
            }
            batch.pass->Begin();
            graphics->DrawIndexed(0, m_vertexCount, batch.firstIndex, batch.indexCount / 3);
            batch.pass->End();
        }
    }
    graphics->SetLighting(lighting);
}
