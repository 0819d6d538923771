/*
 * Loads a gscene file into record arrays, device buffers and name lookups, and serves the records
 * that refer to them. Load reads and checks the bytes, moves the arrays in, fills the vertex and
 * index buffers, and last builds the maps. The maps point into the arrays and each mapped record
 * points back to its scene, so the records depend on this object staying alive and in place. Mesh
 * records reach their part of the shared buffers through that back pointer, and
 * GetVertexElementOffset tells where an element lies within a vertex.
 */
#include "engine/model/SceneData.h"

#include "core/Log.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "platform/gpu/GpuBuffer.h"  // the buffers' device parts, for their inline constructors

#include <algorithm>
#include <cstring>

cSceneData::cSceneData() = default;

cSceneData::~cSceneData() {
    Clear();
}

void cSceneData::Clear() {
    // The maps hold pointers into the record arrays, so they are emptied before the arrays are
    // replaced.
    m_meshes.clear();
    m_objectAnimations.clear();
    m_hitShapes.clear();
    m_vertexBuffers.clear();
    m_indexBuffers.clear();
    m_arrays = sSceneArrays();
}

bool cSceneData::Load(cStream& stream, const std::string& name) {
    // Clearing first means that a failed read leaves an empty scene, not the previous one.
    Clear();
    std::vector<uint8_t> bytes;
    return ReadSceneStream(stream, bytes, name) && Load(bytes, name);
}

bool cSceneData::Load(std::span<const uint8_t> bytes, const std::string& name) {
    Clear();
    cSceneInput in(bytes, name);
    sSceneFile file;
    if (!ReadSceneFile(in, file))
        return false;
    // Only the record arrays are moved out; the buffer records and their data stay in file for
    // BuildBuffers.
    m_arrays = std::move(file.arrays);
    if (!BuildBuffers(file, name)) {
        // Drops the arrays and the buffers made before the failure, so no half-loaded scene
        // remains.
        Clear();
        return false;
    }
    BuildMaps();
    return true;
}

bool cSceneData::BuildBuffers(const sSceneFile& file, const std::string& name) {
    for (size_t v = 0; v < file.vertexBuffers.size(); ++v) {
        const sSceneVertexBufferRecord& record = file.vertexBuffers[v];
        auto buffer = std::make_unique<cDirectXVertexBuffer>();
        // A declaration range of fewer than two elements counts as none, and the FVF code gives
        // the format instead.
        if (record.declaration.Size() >= 2)
            buffer->SetFormat(FVF_DECLARATION, &file.declaration[record.declaration.first],
                              record.declaration.Size());
        else
            buffer->SetFormat(record.fvf, nullptr, 0);
        // The file's vertex size and the buffer's must agree, or the data
        // would be read into vertices of another size.
        const uint32_t size = GetSceneVertexSize(GetSceneVertexElements(record, file.declaration));
        if (buffer->GetStride() != size) {
            LOG_ERROR("%s: vertex buffer %zu: %u-byte vertices made as %u-byte vertices", name.c_str(), v,
                      size, buffer->GetStride());
            return false;
        }
        buffer->SetCount(record.vertexCount);
        // The data were read whole, so a buffer that cannot be locked leaves
        // only itself empty: the next buffer's data are where they belong.
        if (record.vertexCount > 0) {
            if (void* p = buffer->Lock(0, record.vertexCount, eBufferLockKind::Plain)) {
                std::memcpy(p, file.vertexData[v].data(), file.vertexData[v].size());
                buffer->Unlock();
            }
        }
        // Added even when empty, so that a buffer's position here stays equal to its index in the
        // file, which the meshes refer to.
        m_vertexBuffers.push_back(std::move(buffer));
    }
    for (size_t i = 0; i < file.indexCounts.size(); ++i) {
        auto buffer = std::make_unique<cDirectXIndexBuffer>();
        const uint32_t count = file.indexCounts[i];
        buffer->SetCount(count);
        if (count > 0) {
            if (uint16_t* p = buffer->Lock(0, count, eBufferLockKind::Plain)) {
                std::memcpy(p, file.indexData[i].data(), size_t(count) * sizeof(uint16_t));
                buffer->Unlock();
            }
        }
        m_indexBuffers.push_back(std::move(buffer));
    }
    return true;
}

void cSceneData::BuildMaps() {
    // A later record of a name replaces an earlier one.
    for (cSceneMesh& mesh : m_arrays.meshes) {
        mesh.scene = this;
        // Points at the element inside the array, so the array must not grow or be reordered while
        // the map is in use.
        m_meshes.insert_or_assign(GetName(mesh.name), &mesh);
    }
    for (cSceneObjectAnimation& animation : m_arrays.objectAnimations) {
        animation.scene = this;
        m_objectAnimations.insert_or_assign(GetName(animation.name), &animation);
    }
    for (cSceneHitShape& shape : m_arrays.hitShapes) {
        shape.scene = this;
        m_hitShapes.insert_or_assign(GetName(shape.name), &shape);
    }
}

cSceneMesh* cSceneData::FindMesh(std::string_view name) const {
    // An unknown name gives null, which callers must check.
    auto found = m_meshes.find(name);
    return found != m_meshes.end() ? found->second : nullptr;
}

cSceneHitShape* cSceneData::FindHitShape(std::string_view name) const {
    auto found = m_hitShapes.find(name);
    return found != m_hitShapes.end() ? found->second : nullptr;
}

cSceneObjectAnimation* cSceneData::FindObjectAnimation(std::string_view name) const {
    auto found = m_objectAnimations.find(name);
    return found != m_objectAnimations.end() ? found->second : nullptr;
}

cDirectXVertexBuffer* cSceneData::GetVertexBuffer(size_t index) const {
    // An index past the end gives null, so a mesh with a bad buffer index is treated as having no
    // buffer.
    return index < m_vertexBuffers.size() ? m_vertexBuffers[index].get() : nullptr;
}

cDirectXIndexBuffer* cSceneData::GetIndexBuffer(size_t index) const {
    return index < m_indexBuffers.size() ? m_indexBuffers[index].get() : nullptr;
}

// ---- records of a loaded scene ---------------------------------------------------

const char* cSceneMesh::GetName() const {
    // Before BuildMaps has set the scene, a record answers with an empty name.
    return scene ? scene->GetName(name) : "";
}

cDirectXVertexBuffer* cSceneMesh::GetVertexBuffer() const {
    return scene ? scene->GetVertexBuffer(vertexBuffer) : nullptr;
}

cDirectXIndexBuffer* cSceneMesh::GetIndexBuffer() const {
    return scene ? scene->GetIndexBuffer(indexBuffer) : nullptr;
}

void* cSceneMesh::LockVertices(eBufferLockKind lockKind) const {
    cDirectXVertexBuffer* buffer = GetVertexBuffer();
    // A count of 0 would lock the rest of the buffer.
    if (!buffer || vertices.IsEmpty())
        return nullptr;
    // Locks only this mesh's part of the shared buffer: a range from 100 to 150 locks 50 vertices,
    // and the pointer returned is at vertex 100.
    return buffer->Lock(vertices.first, vertices.Size(), lockKind);
}

void cSceneMesh::UnlockVertices() const {
    // Call this only after LockVertices gave a pointer. It does not look at the range, so it would
    // also unlock a buffer that LockVertices had refused to lock.
    if (cDirectXVertexBuffer* buffer = GetVertexBuffer())
        buffer->Unlock();
}

uint16_t* cSceneMesh::LockIndices(eBufferLockKind lockKind) const {
    cDirectXIndexBuffer* buffer = GetIndexBuffer();
    if (!buffer || indices.IsEmpty())
        return nullptr;
    // As with the vertices, an empty range is refused above and the pointer starts at the mesh's
    // first index.
    return buffer->Lock(indices.first, indices.Size(), lockKind);
}

void cSceneMesh::UnlockIndices() const {
    if (cDirectXIndexBuffer* buffer = GetIndexBuffer())
        buffer->Unlock();
}

std::unique_ptr<cDirectXVertexBuffer> cSceneMesh::CloneVertices(bool dynamic) const {
    cDirectXVertexBuffer* source = GetVertexBuffer();
    if (!source)
        return nullptr;
    auto copy = std::make_unique<cDirectXVertexBuffer>();
    // The copy takes the source's format, so element offsets found for the shared buffer hold for
    // the copy too.
    copy->CopyFormat(*source);
    copy->SetDynamic(dynamic);
    const uint32_t count = vertices.Size();
    // A mesh without vertices still gets a buffer with the right format; null means only that
    // there was no source buffer.
    if (count == 0)
        return copy;
    // The copy holds just this mesh's range, so shared vertex vertices.first becomes vertex 0 of
    // the copy.
    const void* from = source->Lock(vertices.first, count, eBufferLockKind::Plain);
    copy->Assign(from, count);
    // Unlock is paired only with a lock that succeeded.
    if (from)
        source->Unlock();
    return copy;
}

const char* cSceneObjectAnimation::GetName() const {
    return scene ? scene->GetName(name) : "";
}

const char* cSceneHitShape::GetName() const {
    return scene ? scene->GetName(name) : "";
}

// ---- element offsets ---------------------------------------------------------------

uint32_t GetVertexElementOffset(const cDirectXVertexBuffer& buffer, uint32_t selector) {
    // Texture set n (from 1) when the selector is a multiple of 0x100.
    const uint32_t textureSet = (selector & 0xFF) == 0 ? selector >> 8 : 0;
    if (buffer.GetFvf() == FVF_DECLARATION) {
        uint32_t offset = 0;
        for (const sVertexElement& e : buffer.GetDeclaration().GetElements()) {
            const bool match = selector == kSelectPosition ? e.usage == DECLUSAGE_POSITION
                               : selector == kSelectNormal ? e.usage == DECLUSAGE_NORMAL
                               : textureSet > 0
                                   ? e.usage == DECLUSAGE_TEXCOORD && e.usageIndex == textureSet - 1
                                   : false;
            if (match)
                return offset;
            // The offset is the sum of the sizes of the elements before, so they must be listed in
            // vertex order without gaps: after a 12-byte position and a 12-byte normal the next
            // element is at 24.
            offset += GetSceneDeclTypeSize(e.type);
        }
        // With no match the sum has become the whole vertex size, which stands for an absent
        // element.
        return offset;
    }
    const uint32_t fvf = buffer.GetFvf();
    const uint32_t sets = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
    const uint32_t position = (fvf & FVF_XYZ) ? 12 : 0;
    const uint32_t normal = (fvf & FVF_NORMAL) ? 12 : 0;
    const uint32_t diffuse = (fvf & FVF_DIFFUSE) ? 4 : 0;
    // FVF vertices are laid out as position, normal, diffuse, then texture sets, counted here as
    // two floats each. With all three and two sets that is 12 + 12 + 4 + 16 = 44 bytes.
    const uint32_t full = position + normal + diffuse + 8 * sets;
    switch (selector) {
    case kSelectPosition:
        return position ? 0 : full;
    case kSelectNormal:
        return normal ? position : full;
    case kSelectDiffuse:
        return diffuse ? position + normal : full;
    default:
        break;
    }
    // In that 44-byte vertex, set 2 is at 28 + 8 = 36. A set beyond those present is limited to
    // the count, so set 3 gives 28 + 16 = 44, the size that means absent.
    if (textureSet > 0)
        return position + normal + diffuse + 8 * std::min(textureSet - 1, sets);
    return full;
}
