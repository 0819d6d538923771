#include "engine/model/GSceneResource.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/model/SceneConvert.h"
#include "engine/resources/ResourceManager.h"

namespace {

// How messages about a file name it.
std::string Describe(const std::string& name) {
    return "gscene \"" + name + "\"";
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
