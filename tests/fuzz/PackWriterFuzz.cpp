// Runs the pack writer on a hostile data folder. The input describes the
// folder as records:
//   u8 kind (low 4 bits: the extension, from the table below; bit 4: the
//        file goes into a subfolder), u8 name length, name, u16 data length
//        (little-endian), data
// Names are cut down to lower-case letters, digits and '_'. The folder is
// mounted as the pack command mounts content and written as a pack (the
// first byte of the input picks compression and the byte order); a pack
// written in the reader's byte order must mount again with every entry,
// and each of its entries must load without harm.
//
// Graphics run on the recording device, so textures and fonts load as in
// the game.

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/MemoryStream.h"
#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundResource.h"
#include "engine/text/GraphicsResourceTypes.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const char* const kExtensions[] = {"resource", "xml",  "png",  "wav", "ogg", "rscene", "gscene", "jpg",
                                   "dds",      "aimg", "jimg", "tga", "bin", "pvr",    "gim",    "txt"};

std::string CleanName(const uint8_t* bytes, size_t length) {
    std::string name;
    for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            name += c;
        else if (c >= 'A' && c <= 'Z')
            name += static_cast<char>(c - 'A' + 'a');
    }
    return name.empty() ? "f" : name;
}

// Writes the described files into folder; the number of files written.
size_t MakeFolder(const std::string& folder, const uint8_t* data, size_t size) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/sub");
    size_t at = 0, files = 0;
    while (at + 2 <= size) {
        const uint8_t kind = data[at];
        const size_t nameLength = data[at + 1];
        at += 2;
        if (nameLength > size - at)
            break;
        const std::string name = CleanName(data + at, nameLength);
        at += nameLength;
        if (size - at < 2)
            break;
        size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (length > size - at)
            length = size - at;
        const std::string path =
            folder + ((kind & 0x10) ? "/sub/" : "/") + name + "." + kExtensions[kind & 0x0F];
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
        at += length;
        ++files;
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartRecordingGraphics();
    GetTextManager();
    RegisterGraphicsResourceTypes();
    RegisterSceneResourceType();
    RegisterGSceneResourceType();
    RegisterSoundTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool compress = (data[0] & 1) != 0;
    const bool swap = (data[0] & 2) != 0;
    const std::string folder = WorkFolder() + "/data";
    const std::string packPath = WorkFolder() + "/data.pack";
    MakeFolder(folder, data + 1, size - 1);

    cResourceManager* manager = GetResourceManager();
    manager->AddFile(folder);
    cResourceFile* source = manager->GetFile(folder);
    Check(source != nullptr);
    const size_t count = source->GetResources().size();
    SetByteSwap(swap);
    bool written = false;
    {
        cFileStream pack(packPath, FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
        written = pack.IsOpen() && source->WritePack(pack, compress ? PACK_MODE_DEFAULT : PACK_MODE_STORE);
    }
    SetByteSwap(false);
    manager->RemoveFile(folder);
    Check(written);
    if (swap)
        return 0;

    manager->AddFile(packPath);
    cResourceFile* pack = manager->GetFile(packPath);
    Check(pack != nullptr && pack->GetResources().size() == count);
    for (cResource* resource : pack->GetResources()) {
        resource->AddRef();
        resource->Release();
    }
    manager->RemoveFile(packPath);
    return 0;
}
