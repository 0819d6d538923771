#pragma once
// A drawable copy of one mesh object of a gscene file, made from a name of
// the form resource name, ".", object name ("room.door"; a name without a
// dot means the object "dummy" of the resource of that name). Instances of
// one mesh share the scene's vertex and index buffers; an instance gets its
// own copy of the vertices only when its animation controller rewrites them.
//
// An instance holds one reference on its gscene resource while bound, which
// keeps the mesh record and the scene buffers it points at alive.
//
// Main thread only (drawing); instances may be built on loader threads.

#include "core/MathUtils.h"
#include "engine/model/GSceneHandle.h"
#include "engine/model/MaterialController.h"
#include "engine/model/ModelInstanceHolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cAnimationController;
class cDirectXIndexBuffer;
class cDirectXVertexBuffer;
enum class eBufferLockKind : int;  // engine/graphics/DeviceBuffer.h
class cResource;
struct cSceneMesh;

// Change-mask bits: what moved since the reader (the target geometry) last
// cleared them.
constexpr uint8_t kModelChangedPositions = 0x01;
constexpr uint8_t kModelChangedNormals = 0x02;
constexpr uint8_t kModelChangedTextureCoordinates = 0x04;

// Splits "resource.object" at the first dot; without a dot the whole text is
// the resource and the object is "dummy".
void SplitModelName(const std::string& text, std::string& resource, std::string& object);

class cModelInstance {
public:
    // Empty: no mesh, no buffers, no materials, change mask 0xFF, textures
    // counted as bound.
    cModelInstance();
    // Empty, then SetModel (text, textures bound at once).
    explicit cModelInstance(const std::string& text);
    // Empty, then CopyFrom (other).
    cModelInstance(const cModelInstance& other);
    cModelInstance& operator=(const cModelInstance&) = delete;
    virtual ~cModelInstance();

    // Draws every material's part of the mesh with its pass, in material
    // order, with colour as the texture factor, under the current world
    // matrix and render states. Nothing without vertices or materials.
    virtual void Draw(const cColor& colour);

    // Binds the mesh, its materials and the animation controller of its kind.
    // An empty text, an unknown resource or an unknown object leaves an
    // instance that draws nothing. With bindTexturesNow false every stage
    // starts empty until BindMaterialTextures. A new mesh sets every
    // change-mask bit.
    void SetModel(const std::string& text, bool bindTexturesNow = true);
    // Takes the other's mesh, resource, materials (sharing their passes) and
    // a fresh clone of its controller. An own vertex copy is never shared:
    // when either instance had one, this one makes its own from the scene.
    // Sets every change-mask bit.
    void CopyFrom(const cModelInstance& other);
    // Binds the textures SetModel skipped; once.
    void BindMaterialTextures();

    // Texture translation of every material; sets the texture-coordinate
    // change bit.
    void SetTextureOffset(float u, float v);
    // The effect resource of the first material's pass, or null.
    cResource* GetEffect() const;
    // Puts the effect into the pass of every material (each pass holds a
    // reference); drawn only while the effect path is on.
    void SetEffect(cResource* effect);

    // The instance's own copy of the mesh's vertices, made on first use (the
    // instance then draws from it); null without a mesh.
    cDirectXVertexBuffer* GetOwnVertexBuffer();
    // The drawn vertices locked (lock kinds of VertexBuffer.h): the whole own
    // copy when there is one, else the mesh's range of the scene buffer.
    // Null without a mesh or when the lock fails.
    void* LockVertices(eBufferLockKind lockKind);
    void UnlockVertices();
    // The mesh's indices locked; their values count from the first drawn
    // vertex. Null without a mesh or when the lock fails.
    uint16_t* LockIndices(eBufferLockKind lockKind);
    void UnlockIndices();

    const cSceneMesh* GetMesh() const { return m_mesh; }
    cGSceneResource* GetScene() const { return m_scene.Get(); }
    cDirectXVertexBuffer* GetVertexBuffer() const { return m_vertices; }
    cDirectXIndexBuffer* GetIndexBuffer() const { return m_indices; }
    uint32_t GetFirstVertex() const { return m_firstVertex; }
    uint32_t GetEndVertex() const { return m_endVertex; }
    bool HasOwnVertices() const { return m_ownVertices != nullptr; }

    std::vector<cMaterialController>& GetMaterials() { return m_materials; }
    const std::vector<cMaterialController>& GetMaterials() const { return m_materials; }
    // Null for meshes without animation.
    cAnimationController* GetAnimationController() const { return m_animation.get(); }

    uint8_t GetChangeMask() const { return m_changeMask; }
    void SetChangeMask(uint8_t mask) { m_changeMask = mask; }
    bool AreTexturesBound() const { return m_texturesBound; }

private:
    // No mesh and nothing to draw from; materials and resource stay.
    void ClearMesh();
    void ReleaseOwnVertices();

    cGSceneHandle m_scene;
    const cSceneMesh* m_mesh = nullptr;
    // Made for this instance alone; never drawn from by another one.
    std::unique_ptr<cDirectXVertexBuffer> m_ownVertices;
    uint32_t m_firstVertex = 0;
    uint32_t m_endVertex = 0;
    cDirectXVertexBuffer* m_vertices = nullptr;  // the scene's buffer or the own copy
    cDirectXIndexBuffer* m_indices = nullptr;    // the scene's buffer
    std::vector<cMaterialController> m_materials;
    std::unique_ptr<cAnimationController> m_animation;
    uint8_t m_changeMask = 0xFF;
    bool m_texturesBound = true;
};
