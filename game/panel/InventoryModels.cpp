/*
 * Keeps the loaded models that hold item pictures and answers which of them has an object of a
 * given name. Add puts a model either among the held ones or among the unreadable ones, never
 * both, and the lookups and the listing walk the held ones only.
 */
#include "game/panel/InventoryModels.h"

#include "core/Log.h"
#include "engine/model/SceneData.h"
#include "engine/resources/ResourceManager.h"

cInventoryModels::cInventoryModels() {
    GetResourceManager();
}

cInventoryModels::~cInventoryModels() = default;

void cInventoryModels::Add(const std::string& modelName) {
    auto handle = std::make_unique<cGSceneHandle>();
    handle->SetByName(modelName);
    // A name without a resource changes nothing: a model held under it earlier stays.
    if (!*handle)
        return;
    // A refused file still leaves its resource registered, without scene
    // data: holding it would make every item of that model look unknown.
    if (!handle->GetSceneData()) {
        LOG_ERROR("inventory: the item model \"%s\" could not be read; its items are kept, not dropped",
                  modelName.c_str());
        // A copy loaded earlier goes too, so its items count as unknown.
        m_models.erase(modelName);
        m_unreadable.insert(modelName);
        return;
    }
    m_unreadable.erase(modelName);
    m_models[modelName] = std::move(handle);
}

std::string cInventoryModels::FindModelOf(const std::string& name) const {
    if (name.empty())
        return std::string();
    // The map's order decides between duplicates: a picture in both "inventory" and "inventory_vx"
    // is reported from "inventory".
    for (const auto& [modelName, handle] : m_models) {
        const cSceneData* scene = handle->GetSceneData();
        if (scene && scene->FindMesh(name))
            return modelName;
    }
    return std::string();
}

std::string cInventoryModels::GetPath(const std::string& name) const {
    const std::string model = FindModelOf(name);
    return model.empty() ? std::string() : model + "." + name;
}

void cInventoryModels::ListItems(std::vector<std::string>& names) const {
    for (const auto& entry : m_models) {
        const cSceneData* scene = entry.second->GetSceneData();
        if (!scene)
            continue;
        for (const cSceneMesh& mesh : scene->GetArrays().meshes) {
            const std::string name = scene->GetName(mesh.name);
            // Names are appended without a check for repeats, so one found in two models is listed
            // twice.
            if (!name.empty() && !name.ends_with(kLargePictureSuffix))
                names.push_back(name);
        }
    }
}

void cInventoryModels::Clear() {
    m_models.clear();
    m_unreadable.clear();
}

cInventoryModels& GetInventoryModels() {
    return *cInventoryModels::Get();
}
