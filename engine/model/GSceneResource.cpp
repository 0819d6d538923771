#include "engine/model/GSceneResource.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/image/TextureResource.h"
#include "engine/model/SceneConvert.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// How messages about a file name it.
std::string Describe(const std::string& name) {
    return "gscene \"" + name + "\"";
}

// Every texture name the scene's materials use, once each.
std::vector<std::string> SceneTextureNames(const cSceneData& scene) {
    std::vector<std::string> names;
    for (uint32_t index : scene.GetArrays().textureNames) {
        std::string name = scene.GetName(index);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

cGSceneResource::cGSceneResource(std::string name, cResourceSource source)
    : cRegisteredResource(std::move(name), std::move(source)) {}

cGSceneResource::~cGSceneResource() = default;

bool cGSceneResource::Load() {
    cMemoryStream data;
    if (!GetSource().Read(data, GetName())) {
        LOG_ERROR("%s: its data could not be read", Describe(GetName()).c_str());
        return false;
    }
    // The new scene data is built before the old one goes; a refused file
    // leaves none.
    auto scene = std::make_unique<cSceneData>();
    if (!scene->Load(std::span<const uint8_t>(data.GetData(), data.GetSize()), Describe(GetName()))) {
        m_scene.reset();
        return false;
    }
    m_scene = std::move(scene);
    return true;
}

bool cGSceneResource::Unload() {
    // Pictures decoded ahead for models that were never made are not kept.
    if (m_scene)
        DropTexturesAhead(SceneTextureNames(*m_scene));
    m_scene.reset();
    return true;
}

void cGSceneResource::Save(cStream& stream) {
    if (!IsByteSwap()) {
        cResource::Save(stream);
        return;
    }
    cMemoryStream data;
    if (!GetSource().Read(data, GetName()))
        return;
    // The converter logs a refused file and writes nothing for it.
    ConvertSceneFile(data, stream, Describe(GetName()));
}

void RegisterGSceneResourceType() {
    cResourceManager* manager = GetResourceManager();
    manager->RegisterType("gscene", [](const std::string& name, const cResourceSource& source) -> cResource* {
        return new cGSceneResource(name, source);
    });
    manager->RegisterExtension("gscene", "gscene");
}
