/*
 * Gathers the texture names behind a list of model names and hands them to the decoder before the
 * models are built. The constructor splits each model name, finds or loads its gscene resource,
 * looks up the mesh and adds its materials' texture names to one list. That list is also kept,
 * because UploadFinished passes the same names on later.
 */
#include "engine/model/ModelTexturesAhead.h"

#include "engine/image/TextureResource.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"

#include <algorithm>

void AddMeshTextureNames(const cSceneData& scene, const cSceneMesh& mesh, std::vector<std::string>& names) {
    const sSceneArrays& arrays = scene.GetArrays();
    // A range reaching past the material array gives no names, so the slice below stays within
    // bounds.
    if (!mesh.materials.FitsIn(arrays.materials.size()))
        return;
    for (const cSceneMaterial& material : SceneSlice(arrays.materials, mesh.materials)) {
        if (!material.textures.FitsIn(arrays.textureNames.size()))
            continue;
        for (uint32_t index : SceneSlice(arrays.textureNames, material.textures)) {
            std::string name = scene.GetName(index);
            // Materials often share pictures; the linear search keeps each name once, in the order
            // first met.
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
}

cModelTexturesAhead::cModelTexturesAhead(std::span<const std::string> models) {
    std::vector<std::string> textures;
    std::string resourceName, objectName;
    for (const std::string& model : models) {
        SplitModelName(model, resourceName, objectName);
        const cGSceneResource* resource = nullptr;
        for (const auto& held : m_scenes)
            if (held->Get()->GetName() == resourceName)
                resource = held->Get();
        if (!resource) {
            auto held = std::make_unique<cResourceRef<cGSceneResource>>(resourceName);
            if (!*held)
                continue;  // not a gscene: whoever builds the model reports it
            resource = held->Get();
            m_scenes.push_back(std::move(held));
        }
        const cSceneData* scene = resource->GetSceneData();
        // A resource without scene data or without that mesh adds nothing, but stays held.
        if (const cSceneMesh* mesh = scene ? scene->FindMesh(objectName) : nullptr)
            AddMeshTextureNames(*scene, *mesh, textures);
    }
    m_handed = DecodeTexturesAhead(textures);
    m_textures = std::move(textures);
}

uint64_t cModelTexturesAhead::UploadFinished(uint64_t byteBudget) const {
    return UploadTexturesAhead(m_textures, byteBudget);
}
