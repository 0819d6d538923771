// Feeds text XML to what the engine builds from it. The first byte picks the
// consumer, the rest is the document:
//   0 text files (TextManager, with and without a platform filter)
//   1 "game_config.xml"
//   2 the per-user settings file: read at start-up, saved, read again
//   3 a resource list: its declared resources loaded and written as a pack
//   4 the ".rscene" compiler
//   5 a font's declared form
//   6 a text resource's declared form
// Everything must be refused or accepted without harm. Where a consumer
// writes what it read (settings, compiled scene models, fonts and text
// tables in their binary forms), reading that back must give the same.
//
// Graphics run on the recording device, so declared fonts resolve their
// textures as in the game, without a GL context.

#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "engine/resources/Config.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/scene/SceneCompiler.h"
#include "engine/scene/SceneModel.h"
#include "engine/scene/SceneModelReader.h"
#include "engine/scene/SceneModelWriter.h"
#include "engine/scene/SceneResource.h"
#include "engine/text/FontResource.h"
#include "engine/text/GraphicsResourceTypes.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Texts(const cXmlNode& root) {
    TextManager* texts = GetTextManager();
    texts->Clear();
    texts->Load(&root, "");
    texts->Load(&root, "common, pc");
    // Every stored text is found again by its path.
    for (const auto& [section, groups] : texts->GetTable())
        for (const auto& [group, names] : groups)
            for (const auto& [name, text] : names)
                Check(&texts->Lookup(section, group, name) == &text);
    texts->Clear();
}

void GameConfig(const cXmlNode& root) {
    if (cFrameworkUtils::IsCreated())
        delete cFrameworkUtils::Instance();
    GetFrameworkUtils()->ReadGameConfig(root, "pc");
    delete cFrameworkUtils::Instance();
}

// A fresh settings store that reads the file at its place in the per-user
// folder (XDG_DATA_HOME points into the work folder).
cConfig* FreshConfig() {
    if (cConfig::IsCreated())
        delete cConfig::Instance();
    cConfig* config = GetConfig();
    config->SetText("short_name", "fuzz");
    return config;
}

void SettingsFile(const uint8_t* data, size_t size) {
    const char* const kKeys[] = {"low_quality", "music_volume", "sound_volume", "video_width", "fullscreen"};
    cConfig* config = FreshConfig();
    std::string settings =
        JoinPath(JoinPath(JoinPath(JoinPath(WorkFolder(), "data"), cConfig::kPublisherFolder),
                          cConfig::kDeveloperFolder),
                 "fuzz/fuzz.xml");
    WriteWholeFile(settings, data, size);
    Check(config->Load());
    Check(config->GetSettingsFile() == settings);
    std::map<std::string, std::string> values;
    for (const char* key : kKeys) {
        config->AddSavedKey(key);
        config->GetByName(key, values[key]);
    }
    // What was saved reads back the same.
    if (config->Save()) {
        config = FreshConfig();
        Check(config->Load());
        for (const char* key : kKeys) {
            config->AddSavedKey(key);
            std::string again;
            config->GetByName(key, again);
            Check(again == values[key]);
        }
    }
    delete cConfig::Instance();
}

void ResourceList(const uint8_t* data, size_t size) {
    const std::string folder = JoinPath(WorkFolder(), "list");
    WriteWholeFile(JoinPath(folder, "fuzz.resource"), data, size);
    cResourceManager* manager = GetResourceManager();
    manager->AddFile(folder);
    if (cResourceFile* file = manager->GetFile(folder)) {
        for (cResource* resource : file->GetResources()) {
            resource->AddRef();
            resource->Release();
        }
        cMemoryStream pack;
        file->WritePack(pack, PACK_MODE_STORE);
    }
    manager->RemoveFile(folder);
}

void SceneSource(const cXmlNode& root) {
    std::unique_ptr<cSceneModel> model = CompileSceneModel(root, "fuzz", "fuzz.rscene");
    Check(model != nullptr);
    // The compiled form maps back and writes the same bytes again.
    const std::vector<uint8_t> bytes = SceneModelToBytes(*model);
    std::unique_ptr<cSceneModel> mapped = MapSceneModel(bytes, "fuzz.scene");
    Check(mapped != nullptr);
    Check(SceneModelToBytes(*mapped) == bytes);
}

void DeclaredFont(cXmlNode& root) {
    cFontResource font("fuzz", cResourceSource());
    font.LoadFromNode(root);
    cMemoryStream binary;
    Check(font.WriteBinary(binary));
    // The packed form reads back whole and writes the same bytes (compared
    // as bytes: an advance may be "nan").
    cFontResource packed("packed", cResourceSource());
    Check(packed.ReadBinary(binary.GetData(), binary.GetSize()));
    cMemoryStream again;
    Check(packed.WriteBinary(again));
    Check(again.GetSize() == binary.GetSize() &&
          std::equal(binary.GetData(), binary.GetData() + binary.GetSize(), again.GetData()));
    Check(packed.GetCellHeight() == font.GetCellHeight());
}

void DeclaredTexts(cXmlNode& root) {
    cTextResource texts("fuzz", cResourceSource());
    texts.LoadFromNode(root);
    cMemoryStream binary;
    Check(cTextResource::WriteTable(binary, texts.GetTable()));
    TextTable table;
    Check(cTextResource::ReadTable(binary.GetData(), binary.GetSize(), "fuzz.text", table));
    Check(table == texts.GetTable());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("XDG_DATA_HOME", JoinPath(WorkFolder(), "data").c_str(), 1);
    StartRecordingGraphics();
    GetTextManager();
    RegisterGraphicsResourceTypes();
    RegisterSceneResourceType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t consumer = data[0] % 7;
    ++data;
    --size;
    if (consumer == 2) {
        SettingsFile(data, size);
        return 0;
    }
    if (consumer == 3) {
        ResourceList(data, size);
        return 0;
    }
    cXmlDocument document;
    if (!document.LoadFromMemory(data, size, "fuzz.xml"))
        return 0;
    cXmlNode& root = document.GetRoot();
    switch (consumer) {
    case 0:
        Texts(root);
        break;
    case 1:
        GameConfig(root);
        break;
    case 4:
        SceneSource(root);
        break;
    case 5:
        DeclaredFont(root);
        break;
    default:
        DeclaredTexts(root);
        break;
    }
    return 0;
}
