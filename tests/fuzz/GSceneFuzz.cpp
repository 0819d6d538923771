// Feeds arbitrary bytes to the gscene loader and converter. Scene data it
// accepts must be safe to use as the model code does: every record found by
// name, every mesh's vertices and indices locked, every range walked. An
// accepted file must convert to itself without the byte-swap flag and back
// to itself after two conversions with it. The animated meshes of an
// accepted file are bound to model instances whose controllers play every
// clip of their mesh, forward and backward, with and without fades, and
// write their poses, as do copies of those instances.
//
// The graphics service runs on the recording device, so buffers keep their
// processor copy and lock as they do in the game, without a GL context.

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/model/AnimationController.h"
#include "engine/model/GSceneResource.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneConvert.h"
#include "engine/model/SceneData.h"
#include "engine/resources/ResourceManager.h"
#include "platform/gpu/GpuBuffer.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> Convert(const uint8_t* data, size_t size, bool swap, bool& ok) {
    SetByteSwap(swap);
    cMemoryStream input, output;
    input.Write(data, static_cast<uint32_t>(size));
    input.Seek(0, eSeekOrigin::Start);
    ok = ConvertSceneFile(input, output, "fuzz");
    SetByteSwap(false);
    return std::vector<uint8_t>(output.GetData(), output.GetData() + output.GetSize());
}

// Touches what the model code reads through the records.
size_t Walk(const cSceneData& scene) {
    const sSceneArrays& a = scene.GetArrays();
    size_t touched = 0;
    for (const cSceneMesh& listed : a.meshes) {
        const cSceneMesh* mesh = scene.FindMesh(listed.GetName());
        Check(mesh != nullptr);
        cDirectXVertexBuffer* buffer = mesh->GetVertexBuffer();
        Check(buffer != nullptr && mesh->GetIndexBuffer() != nullptr);
        const uint32_t stride = buffer->GetStride();
        if (const auto* vertices =
                static_cast<const uint8_t*>(mesh->LockVertices(eBufferLockKind::ReadOnly))) {
            touched += vertices[size_t(mesh->GetVertexCount()) * stride - 1];
            mesh->UnlockVertices();
        }
        if (const uint16_t* indices = mesh->LockIndices(eBufferLockKind::ReadOnly)) {
            for (uint32_t i = 0; i < mesh->indices.Size(); ++i)
                Check(indices[i] < mesh->GetVertexCount());
            mesh->UnlockIndices();
        }
        for (const cSceneMaterial& material : SceneSlice(a.materials, mesh->materials))
            for (uint32_t texture : SceneSlice(a.textureNames, material.textures))
                touched += scene.GetName(texture)[0];
        for (uint32_t selector : {kSelectPosition, kSelectNormal, kSelectDiffuse, SelectTextureSet(1)})
            Check(GetVertexElementOffset(*buffer, selector) <= stride);
        if (std::unique_ptr<cDirectXVertexBuffer> copy = mesh->CloneVertices(false))
            Check(copy->GetCount() == mesh->GetVertexCount());
    }
    for (const cSceneHitShape& shape : a.hitShapes) {
        Check(scene.FindHitShape(shape.GetName()) != nullptr);
        const auto positions = SceneSlice(a.float3s, shape.positions);
        for (uint16_t index : SceneSlice(a.hitIndices, shape.indices))
            touched += static_cast<size_t>(positions[index].x != 0.0f);
    }
    for (const cSceneObjectAnimation& animation : a.objectAnimations) {
        Check(scene.FindObjectAnimation(animation.GetName()) != nullptr);
        touched += SceneSlice(a.keyTimes, animation.keyTimes).size();
    }
    return touched;
}

// Plays every clip of the instance's controller through the steps a visual
// takes, writing the pose after each.
void Drive(cModelInstance& instance) {
    cAnimationController* controller = instance.GetAnimationController();
    const cSceneMesh* mesh = instance.GetMesh();
    if (!controller || !mesh)
        return;
    const sSceneArrays& a = mesh->scene->GetArrays();
    int key = 0;
    for (const sSceneMeshClip& clip : SceneSlice(a.clips, mesh->clips)) {
        cAnimationPlayParams params;
        params.clipName = mesh->scene->GetName(clip.name);
        params.fadeIn = (key & 1) ? 0.25f : 0.0f;
        params.fadeOut = (key & 2) ? 0.25f : 0.0f;
        controller->SetClipLength(params.clipName, (key & 4) ? 0.0f : 0.5f);
        controller->Play(key++ & 1, params);
        for (const float dt : {0.0f, 0.2f, 0.45f, 3.0f}) {
            controller->Update(dt);
            controller->ApplyToVertices(nullptr);
        }
        controller->m_forward = false;
        controller->Update(0.7f);
        controller->Seek(9.0f);
        controller->Stop(0);
        controller->Update(0.1f);
        controller->ApplyToVertices(nullptr);
        controller->m_forward = true;
        controller->Resume(1);
        Check(controller->GetLength(0) >= 0.0f);
        controller->GetBoneMatrix(params.clipName);
    }
}

// Binds every animated mesh of the bytes, loaded as the gscene resource
// "fuzz", to instances and drives their controllers.
void Animate(const uint8_t* data, size_t size) {
    auto stream = std::make_shared<cMemoryStream>();
    stream->Write(data, static_cast<uint32_t>(size));
    stream->Seek(0, eSeekOrigin::Start);
    cResource* resource =
        GetResourceManager()->CreateResource("gscene", "fuzz", cResourceSource(stream, std::string()));
    auto* scene = dynamic_cast<cGSceneResource*>(resource);
    Check(scene != nullptr);
    scene->AddRef();
    if (const cSceneData* loaded = scene->GetSceneData()) {
        for (const cSceneMesh& mesh : loaded->GetArrays().meshes) {
            if (mesh.animationKind == GSCENE_ANIMATION_NONE)
                continue;
            cModelInstance instance(std::string("fuzz.") + mesh.GetName());
            Drive(instance);
            cModelInstance copy(instance);
            Drive(copy);
        }
    }
    scene->Release();
    delete scene;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartRecordingGraphics();
    RegisterGSceneResourceType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cSceneData scene;
    const bool loaded = scene.Load(std::span<const uint8_t>(data, size), "fuzz");
    if (loaded) {
        Walk(scene);
        Animate(data, size);
    }

    bool plainOk = false, onceOk = false, twiceOk = false;
    const std::vector<uint8_t> plain = Convert(data, size, false, plainOk);
    const std::vector<uint8_t> once = Convert(data, size, true, onceOk);
    // The loader and the converter agree on little-endian files.
    if (loaded)
        Check(plainOk && onceOk);
    if (plainOk) {
        // The packed form of what was read: it converts to itself.
        bool again = false;
        Check(Convert(plain.data(), plain.size(), false, again) == plain && again);
    }
    if (onceOk) {
        // Reversing every field twice gives the packed form again.
        const std::vector<uint8_t> twice = Convert(once.data(), once.size(), true, twiceOk);
        Check(twiceOk && twice.size() == once.size());
        if (plainOk)
            Check(twice == plain);
    }
    return 0;
}
