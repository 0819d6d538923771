// Builds objects from scene models that name other models: the input is up
// to eight ".rscene" sources ("m0" to "m7") separated by lines "----", each
// then loaded as a screen. The object types that build a model by name as
// they load (subscenes, playlist entries) may name any of them, the model
// they sit in included; every load must end, refusing a model that leads
// back to one being built, and leave the chain of models empty for the
// next.
//
// Textures stay unloaded (the manager's model textures off); the graphics
// service runs on the recording device.

#include "engine/resources/ResourceManager.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/extras/Playlist.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxModels = 8;

std::vector<std::string_view> SplitModels(std::string_view input) {
    std::vector<std::string_view> parts;
    constexpr std::string_view kSeparator = "\n----\n";
    while (parts.size() + 1 < kMaxModels) {
        const size_t at = input.find(kSeparator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kSeparator.size());
    }
    parts.push_back(input);
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartRecordingGraphics();
    RegisterSceneResourceType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = WorkFolder() + "/models";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::vector<std::string_view> models =
        SplitModels(std::string_view(reinterpret_cast<const char*>(data), size));
    for (size_t i = 0; i < models.size(); ++i) {
        std::ofstream file(folder + "/m" + std::to_string(i) + ".rscene", std::ios::binary);
        file.write(models[i].data(), static_cast<std::streamsize>(models[i].size()));
    }
    cObjectManager* objects = GetObjectManager();
    objects->SetLoadModelTextures(false);
    RegisterWidgetTypes(objects->GetRegistry());
    RegisterPlaylistEntryType(objects->GetRegistry());
    GetResourceManager()->AddFile(folder);
    for (size_t i = 0; i < models.size(); ++i) {
        auto* screen = new cGameObject("screen", objects->GetRoot());
        LoadFormModel(*screen, "m" + std::to_string(i));
        delete screen;
    }
    delete cObjectManager::Instance();
    delete cResourceManager::Instance();
    return 0;
}
