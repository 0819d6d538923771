/*
 * Answers whether and where a ray meets the shape a reference stands for. The shape is a custom
 * object, a hit shape from a scene, or the mesh of a held model instance; the setters clear the
 * competing sources, so at most one is in force. Both ray queries try the bounding box first and
 * then go on to the custom shape's own test, a flat outline, or a walk over triangles. A cursor
 * hides whether those triangles come from scene arrays or from locked buffers, and holds the locks
 * for as long as it lives.
 */
#include "engine/model/ModelRef.h"

#include "core/Box.h"
#include "core/Plane.h"
#include "core/Polygon.h"
#include "core/Ray.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/RayTriangle.h"
#include "engine/model/SceneData.h"

#include <cstring>
#include <span>

namespace {

// The triangles of a picking shape, one after the other: of a hit shape
// (index triples into its positions, or position triples without indices),
// or of a model instance's mesh (index triples into its vertices, locked
// read-only while the cursor lives). Triangles with a corner outside the
// positions are skipped.
class cTriangleCursor {
public:
    explicit cTriangleCursor(const cSceneHitShape& shape) {
        // Each early return leaves the count at 0, so a shape that cannot be read simply has no
        // triangles and the ray misses it.
        if (!shape.scene)
            return;
        const sSceneArrays& arrays = shape.scene->GetArrays();
        if (!shape.positions.FitsIn(arrays.float3s.size()) || !shape.indices.FitsIn(arrays.hitIndices.size()))
            return;
        m_positions = SceneSlice(arrays.float3s, shape.positions);
        m_indices = SceneSlice(arrays.hitIndices, shape.indices);
        // Left-over entries are dropped by the division: 8 positions without indices make 2
        // triangles, and the last 2 positions are unused.
        m_count = static_cast<uint32_t>((m_indices.empty() ? m_positions.size() : m_indices.size()) / 3);
    }

    explicit cTriangleCursor(cModelInstance& instance) {
        const cSceneMesh* mesh = instance.GetMesh();
        const cDirectXVertexBuffer* buffer = instance.GetVertexBuffer();
        if (!mesh || !buffer)
            return;
        m_stride = buffer->GetStride();
        m_positionOffset = GetVertexElementOffset(*buffer, kSelectPosition);
        // The three floats must end within the vertex, or reading the last one would run past the
        // buffer. With a stride of 32, an offset of 20 just fits (20 + 12 = 32) and 24 does not.
        if (m_positionOffset + sizeof(float) * 3 > m_stride)
            return;
        m_vertices = static_cast<const uint8_t*>(instance.LockVertices(eBufferLockKind::ReadOnly));
        const uint16_t* indices = instance.LockIndices(eBufferLockKind::ReadOnly);
        // One lock may succeed while the other fails. The one that is held is given back here,
        // because the destructor does nothing until m_instance is set.
        if (!m_vertices || !indices) {
            if (m_vertices)
                instance.UnlockVertices();
            if (indices)
                instance.UnlockIndices();
            m_vertices = nullptr;
            return;
        }
        // Set only once both locks are held; the destructor takes it as the sign that both must be
        // released.
        m_instance = &instance;
        // The locked pointer starts at the mesh's first vertex, so the limit is the length of the
        // range and not its end in the buffer.
        m_vertexCount = instance.GetEndVertex() - instance.GetFirstVertex();
        m_indices = std::span<const uint16_t>(indices, mesh->indices.Size());
        m_count = static_cast<uint32_t>(m_indices.size() / 3);
    }

    ~cTriangleCursor() {
        if (m_instance) {
            m_instance->UnlockVertices();
            m_instance->UnlockIndices();
        }
    }

    // A second cursor with the same instance would unlock the buffers twice.
    cTriangleCursor(const cTriangleCursor&) = delete;
    cTriangleCursor& operator=(const cTriangleCursor&) = delete;

    uint32_t GetCount() const { return m_count; }

    // False when a corner lies outside the positions.
    bool GetTriangle(uint32_t triangle, cVector3 (&corners)[3]) const {
        // Triangle 2 uses slots 6, 7 and 8. The triangle must be below GetCount, since the slot is
        // not checked against the indices. When this returns false, some corners may already have
        // been overwritten.
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t slot = triangle * 3 + k;
            const uint32_t vertex = m_indices.empty() ? slot : m_indices[slot];
            if (!Corner(vertex, corners[k]))
                return false;
        }
        return true;
    }

private:
    bool Corner(uint32_t vertex, cVector3& out) const {
        // The locked pointer tells a mesh from a hit shape, which leaves it null.
        if (m_vertices) {
            if (vertex >= m_vertexCount)
                return false;
            float xyz[3];
            // Copied as bytes because the position sits inside a raw interleaved vertex. Vertex 3
            // with a stride of 32 and an offset of 0 starts at byte 96; widening to size_t first
            // keeps the product from wrapping at 32 bits.
            std::memcpy(xyz, m_vertices + size_t(vertex) * m_stride + m_positionOffset, sizeof(xyz));
            out = cVector3(xyz[0], xyz[1], xyz[2]);
            return true;
        }
        if (vertex >= m_positions.size())
            return false;
        out = m_positions[vertex];
        return true;
    }

    // Hit shape.
    std::span<const cVector3> m_positions;
    // Also serves a mesh, where it views the locked index buffer and is valid only until the
    // destructor unlocks it.
    std::span<const uint16_t> m_indices;
    // Mesh.
    cModelInstance* m_instance = nullptr;
    const uint8_t* m_vertices = nullptr;
    uint32_t m_vertexCount = 0;
    uint32_t m_stride = 0;
    uint32_t m_positionOffset = 0;

    uint32_t m_count = 0;
};

// The outline's corners (at least three for a hit).
std::span<const cVector3> OutlineCorners(const cSceneHitShape& shape) {
    if (!shape.scene)
        return {};
    const auto& positions = shape.scene->GetArrays().float3s;
    if (!shape.positions.FitsIn(positions.size()))
        return {};
    return SceneSlice(positions, shape.positions);
}

// The ray meets the plane of the first three corners in front of the origin
// (t > 0) at a point inside the outline in x and y, its edges and corners
// included. t is given whenever the plane is met.
bool RayOutlineTest(std::span<const cVector3> corners, const sRay& ray, float& t) {
    // The plane needs three corners; this also turns away the empty span OutlineCorners gives for
    // a range that does not fit.
    if (corners.size() < 3)
        return false;
    const cPlane plane(corners[0], corners[1], corners[2]);
    if (!plane.IntersectRay(ray, t))
        return false;
    return PointInPolygon(corners.data(), static_cast<int>(corners.size()), ray.PointAt(t), true);
}

}  // namespace

bool IsBetween(float value, float low, float high) {
    // Both ends belong to the range. With low above high, or with a NaN, the answer is false.
    return low <= value && value <= high;
}

void cModelRef::SetModel(const std::string& text) {
    m_custom = nullptr;
    m_geometry = nullptr;
    if (text.empty()) {
        m_scene.Set(nullptr);
        m_hitShape = nullptr;
        return;
    }
    std::string resourceName, objectName;
    SplitModelName(text, resourceName, objectName);
    m_scene.SetByName(resourceName);
    const cSceneData* scene = m_scene.GetSceneData();
    // An unknown object leaves the resource held but no shape, so HasShape is false and rays miss.
    m_hitShape = scene ? scene->FindHitShape(objectName) : nullptr;
}

void cModelRef::SetScene(const std::string& resourceName) {
    // Kept for comparison alone: the old resource may be gone after SetByName, so neither pointer
    // may be followed afterwards.
    cGSceneResource* previous = m_scene.Get();
    const cSceneData* previousData = m_scene.GetSceneData();
    m_scene.SetByName(resourceName);
    // A hit shape lives in its resource's scene data: it stays only while
    // that is still what the held resource has.
    if (m_scene.Get() != previous || m_scene.GetSceneData() != previousData)
        m_hitShape = nullptr;
}

void cModelRef::SetGeometry(cModelInstanceHolder* holder) {
    m_scene.Set(nullptr);
    m_hitShape = nullptr;
    m_custom = nullptr;
    m_geometry = holder;
}

void cModelRef::SetHitShape(cCustomHitShape* shape) {
    m_scene.Set(nullptr);
    m_hitShape = nullptr;
    m_geometry = nullptr;
    m_custom = shape;
}

const cSceneMesh* cModelRef::GeometryMesh() const {
    // Asked anew at each call, so a model set later on the held instance takes effect here without
    // another SetGeometry. An instance without a mesh counts as no shape.
    return m_geometry ? m_geometry->GetInstance().GetMesh() : nullptr;
}

bool cModelRef::HasShape() const {
    return m_custom || m_hitShape || GeometryMesh();
}

cBox cModelRef::GetBoundingBox() const {
    if (m_custom)
        return m_custom->GetBoundingBox();
    if (m_hitShape)
        return cBox(m_hitShape->boxMin, m_hitShape->boxMax);
    if (const cSceneMesh* mesh = GeometryMesh())
        return cBox(mesh->boxMin, mesh->boxMax);
    return cBox();
}

bool cModelRef::PassesBoxTest(const sRay& ray) const {
    // HasShape comes first so that the default box of an empty reference is not tested.
    return HasShape() && GetBoundingBox().Intersects(ray);
}

bool cModelRef::HitTest(const sRay& ray) const {
    if (!PassesBoxTest(ray))
        return false;
    if (m_custom)
        return m_custom->HitTest(ray);
    if (m_hitShape && m_hitShape->IsOutline()) {
        float t = 0.0f;
        return RayOutlineTest(OutlineCorners(*m_hitShape), ray, t);
    }
    // The geometry pointer can be used unchecked: the box test passed, so some shape exists, and
    // the other two kinds are ruled out by now. The conditional builds the cursor in place, which
    // is why this works although copying is deleted.
    const cTriangleCursor cursor =
        m_hitShape ? cTriangleCursor(*m_hitShape) : cTriangleCursor(m_geometry->GetInstance());
    cVector3 corners[3];
    for (uint32_t i = 0; i < cursor.GetCount(); ++i) {
        // The first hit settles the answer; which triangle is nearest does not matter here, unlike
        // in RayTest.
        if (cursor.GetTriangle(i, corners) && RayTriangleHit(corners[0], corners[1], corners[2], ray))
            return true;
    }
    return false;
}

bool cModelRef::RayTest(const sRay& ray, cVector3& hitPoint) const {
    // A miss at the box leaves hitPoint untouched, while the later paths may write it even when
    // they return false. Callers should read it only after true.
    if (!PassesBoxTest(ray))
        return false;
    if (m_custom)
        return m_custom->RayTest(ray, hitPoint);
    if (m_hitShape && m_hitShape->IsOutline()) {
        float t = 0.0f;
        const bool hit = RayOutlineTest(OutlineCorners(*m_hitShape), ray, t);
        // The outline test also sets t when the ray meets the plane outside the outline, so the
        // point can be a place on the plane although hit is false.
        hitPoint = ray.PointAt(t);
        return hit;
    }
    const cTriangleCursor cursor =
        m_hitShape ? cTriangleCursor(*m_hitShape) : cTriangleCursor(m_geometry->GetInstance());
    // Triangles come in no order of distance, so all of them are tried: hits at 7 and then 4 leave
    // 4. Without a hit this start value remains, and hitPoint ends up that far along the ray.
    float nearest = kFarSearchDistance;
    bool hit = false;
    cVector3 corners[3];
    for (uint32_t i = 0; i < cursor.GetCount(); ++i) {
        float distance = 0.0f;
        if (cursor.GetTriangle(i, corners) &&
            RayTriangleDistance(corners[0], corners[1], corners[2], ray, distance)) {
            hit = true;
            if (distance < nearest)
                nearest = distance;
        }
    }
    // The direction is brought to unit length so that nearest counts as a length: with direction
    // (0, 0, 2) and nearest 4, the point is the origin plus (0, 0, 4), not (0, 0, 8).
    hitPoint = ray.origin + ray.direction.Normalized() * nearest;
    return hit;
}
