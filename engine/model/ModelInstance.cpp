/*
 * Binds a named mesh to what is needed to draw it: vertex and index buffers, one material
 * controller for each material record, and an animation controller. SetModel resolves the name
 * through the scene resource and fills these in order; CopyFrom takes them from another instance.
 * Draw then selects the buffers, lets the controller work on the vertices and issues one indexed
 * draw for each material that has a pass. The vertex pointer and its range change together, since
 * they describe either a part of the scene's buffer or the instance's own copy. Code that locks
 * vertices must unlock them before that choice changes.
 */
#include "engine/model/ModelInstance.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/model/FrameController.h"
#include "engine/model/MorphController.h"
#include "engine/model/SceneData.h"
#include "engine/model/SkinController.h"
#include "platform/gpu/GpuDevice.h"

#include <algorithm>

namespace {

// The controller for a mesh's animation kind; null for a mesh without
// animation (or of a kind no controller knows).
std::unique_ptr<cAnimationController> CreateAnimationController(uint32_t kind, cModelInstance* owner) {
    switch (kind) {
    case GSCENE_ANIMATION_MORPH:
        return std::make_unique<cMorphController>(owner);
    case GSCENE_ANIMATION_FRAMES:
        return std::make_unique<cFrameController>(owner);
    case GSCENE_ANIMATION_SKINNED:
        return std::make_unique<cSkinController>(owner);
    default:
        return nullptr;
    }
}

}  // namespace

// "room.door.left" gives the resource "room" and the object "door.left"; "room." gives an empty
// object, not "dummy". The resource argument must not be the same string as text, because it is
// written before the object part is read from text.
void SplitModelName(const std::string& text, std::string& resource, std::string& object) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos) {
        resource = text;
        object = "dummy";
    } else {
        resource = text.substr(0, dot);
        object = text.substr(dot + 1);
    }
}

cModelInstance::cModelInstance() = default;

cModelInstance::cModelInstance(const std::string& text) {
    SetModel(text, true);
}

cModelInstance::cModelInstance(const cModelInstance& other) {
    CopyFrom(other);
}

cModelInstance::~cModelInstance() {
    // The controller may read the instance while it goes.
    m_animation.reset();
    m_materials.clear();
    ReleaseOwnVertices();
}

// The null buffers are enough to stop Draw, so what is left in the materials and the vertex range
// does no drawing.
void cModelInstance::ClearMesh() {
    m_mesh = nullptr;
    m_vertices = nullptr;
    m_indices = nullptr;
}

void cModelInstance::ReleaseOwnVertices() {
    // SetModel has already pointed m_vertices at the new scene buffer when it calls this, so the
    // pointer is cleared only if it would be left dangling.
    if (m_ownVertices && m_vertices == m_ownVertices.get())
        m_vertices = nullptr;
    m_ownVertices.reset();
}

void cModelInstance::SetModel(const std::string& text, bool bindTexturesNow) {
    if (text.empty()) {
        ClearMesh();
        return;
    }
    std::string resourceName, objectName;
    SplitModelName(text, resourceName, objectName);
    m_scene.SetByName(resourceName);
    const cSceneData* scene = m_scene.GetSceneData();
    const cSceneMesh* mesh = scene ? scene->FindMesh(objectName) : nullptr;
    // The handle has already moved to the new name, and the old mesh and buffers belong to the
    // scene it held before. On failure those pointers must go too.
    if (!mesh) {
        ClearMesh();
        return;
    }

    m_mesh = mesh;
    // Whatever copied the old model's vertices copies the new ones.
    m_changeMask = 0xFF;
    m_vertices = mesh->GetVertexBuffer();
    m_firstVertex = mesh->vertices.first;
    m_endVertex = mesh->vertices.end;
    m_indices = mesh->GetIndexBuffer();

    m_materials.clear();
    m_animation.reset();
    m_texturesBound = bindTexturesNow;
    const auto& materials = scene->GetArrays().materials;
    // A range that does not fit leaves the material list empty, and Draw then does nothing.
    if (mesh->materials.FitsIn(materials.size())) {
        for (const cSceneMaterial& material : SceneSlice(materials, mesh->materials))
            m_materials.emplace_back(*mesh, material, bindTexturesNow);
    }
    // Made after the mesh, buffers and materials are set, because the controller is handed this
    // instance and should find it complete.
    m_animation = CreateAnimationController(mesh->animationKind, this);

    // The old copy has to go first: GetOwnVertexBuffer makes a clone only when there is none and
    // would otherwise hand back the previous mesh's vertices.
    ReleaseOwnVertices();
    if (m_animation && m_animation->UsesOwnVertices())
        GetOwnVertexBuffer();
}

cDirectXVertexBuffer* cModelInstance::GetOwnVertexBuffer() {
    if (!m_ownVertices && m_mesh) {
        m_ownVertices = m_mesh->CloneVertices(false);
        if (m_ownVertices) {
            // The copy starts at its own vertex 0, and indices count from the first drawn vertex,
            // so they need no change. If the mesh began at 100 in the scene's buffer, index 5
            // meant vertex 105 there and means vertex 5 here. When cloning fails, the range and
            // the scene's buffer stay in use.
            m_firstVertex = 0;
            m_endVertex = m_ownVertices->GetCount();
            m_vertices = m_ownVertices.get();
        }
    }
    return m_ownVertices.get();
}

void cModelInstance::CopyFrom(const cModelInstance& other) {
    if (&other == this)
        return;
    const bool hadOwnVertices = m_ownVertices != nullptr;
    m_mesh = other.m_mesh;
    m_changeMask = 0xFF;
    m_firstVertex = other.m_firstVertex;
    m_endVertex = other.m_endVertex;
    m_vertices = other.m_vertices;
    // The new reference is taken before the old one goes.
    m_scene.Set(other.m_scene.Get());
    // The vertex pointer just copied may be the other instance's own buffer, which dies with that
    // instance. It is replaced by the scene's buffer and range, from which the new clone is made;
    // should cloning fail, the instance still has valid vertices to draw. Changes the other's
    // controller made to its copy are not taken over.
    if (hadOwnVertices || other.m_ownVertices) {
        m_ownVertices.reset();
        if (m_vertices == other.m_ownVertices.get())
            m_vertices = nullptr;
        if (m_mesh) {
            m_firstVertex = m_mesh->vertices.first;
            m_endVertex = m_mesh->vertices.end;
            m_vertices = m_mesh->GetVertexBuffer();
            GetOwnVertexBuffer();
        }
    }
    m_indices = other.m_indices;
    // The vector is copied but the passes behind it are not: a later SetEffect or SetTextureOffset
    // on one instance reaches the other as well.
    m_materials = other.m_materials;
    m_texturesBound = other.m_texturesBound;
    m_animation = other.m_animation ? other.m_animation->Clone(this) : nullptr;
}

void cModelInstance::Draw(const cColor& colour) {
    if (!m_vertices || !m_indices || m_materials.empty())
        return;
    cGraphics* graphics = GetGraphics();
    m_vertices->Select();
    m_indices->Select();
    graphics->m_stageColor = sGpuColor{colour.r, colour.g, colour.b, colour.a};

    cResource* effect = GetEffect();
    // The controller runs before the first pass, so all materials draw the same animated vertices.
    if (m_animation)
        m_animation->ApplyToVertices(effect);
    // For a range of 100 to 140 the draw gets base vertex 100 and 40 vertices; the end is one past
    // the last vertex.
    const uint32_t vertexCount = m_endVertex - m_firstVertex;
    for (cMaterialController& material : m_materials) {
        cRenderPass* pass = material.GetRenderPass().get();
        if (!pass)
            continue;
        pass->Begin();
        graphics->DrawIndexed(static_cast<int>(m_firstVertex), vertexCount, material.GetStartIndex(),
                              material.GetTriangleCount());
        pass->End();
    }
    // Skinned drawing may have left vertex blending on.
    cGpuDevice* device = graphics->GetDevice();
    // The state is read first so that blending is switched off only when it was left on. With an
    // effect set, this step is skipped.
    if (!effect && device && device->GetRenderState(GPU_RS_INDEXED_VERTEX_BLEND) != 0)
        graphics->SetVertexBlend(false);
}

void cModelInstance::BindMaterialTextures() {
    if (m_texturesBound)
        return;
    // Set before the checks below, so an instance that has no mesh at this moment is not tried
    // again; SetModel or CopyFrom sets the flag anew.
    m_texturesBound = true;
    if (!m_mesh || !m_mesh->scene)
        return;
    const auto& materials = m_mesh->scene->GetArrays().materials;
    if (!m_mesh->materials.FitsIn(materials.size()))
        return;
    auto records = SceneSlice(materials, m_mesh->materials);
    // SetModel appended the controllers in record order, so controller i and record i belong
    // together.
    const size_t count = std::min(records.size(), m_materials.size());
    for (size_t i = 0; i < count; ++i)
        m_materials[i].BindTextures(*m_mesh, records[i]);
}

void cModelInstance::SetTextureOffset(float u, float v) {
    m_changeMask |= kModelChangedTextureCoordinates;
    for (cMaterialController& material : m_materials)
        material.SetTextureOffset(u, v);
}

cResource* cModelInstance::GetEffect() const {
    if (m_materials.empty() || !m_materials.front().GetRenderPass())
        return nullptr;
    // SetEffect gives all passes the same effect, so the first one can answer for the instance.
    return m_materials.front().GetRenderPass()->GetEffect();
}

void cModelInstance::SetEffect(cResource* effect) {
    for (cMaterialController& material : m_materials) {
        if (material.GetRenderPass())
            material.GetRenderPass()->SetEffect(effect);
    }
}

void* cModelInstance::LockVertices(eBufferLockKind lockKind) {
    if (!m_mesh)
        return nullptr;
    // UnlockVertices makes the same choice again. Creating or dropping the own copy between the
    // two calls would unlock a buffer that was not locked and leave the other one locked.
    if (m_ownVertices)
        return m_ownVertices->Lock(0, 0, lockKind);
    return m_mesh->LockVertices(lockKind);
}

void cModelInstance::UnlockVertices() {
    if (m_ownVertices)
        m_ownVertices->Unlock();
    else if (m_mesh)
        m_mesh->UnlockVertices();
}

uint16_t* cModelInstance::LockIndices(eBufferLockKind lockKind) {
    // Indices have no copy per instance: writing through this pointer changes them for all
    // instances of the mesh.
    return m_mesh ? m_mesh->LockIndices(lockKind) : nullptr;
}

void cModelInstance::UnlockIndices() {
    if (m_mesh)
        m_mesh->UnlockIndices();
}
