// Mounts the input as a resource pack and reads every entry: damaged packs
// must be refused or read without harm, never crash or allocate gigabytes.

#include "core/MemoryStream.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& PackPath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "pack_fuzz_XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = PackPath();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    cResourceManager* manager = GetResourceManager();
    manager->AddFile(path);
    if (cResourceFile* file = manager->GetFile(path)) {
        for (cResource* resource : file->GetResources()) {
            {
                // Dropped before the load below reads the entry again: an
                // entry may decode to a few hundred MiB, and two copies at
                // once would double what one entry can cost.
                cMemoryStream bytes;
                resource->GetSource().Read(bytes, resource->GetName());
            }
            // Loading goes through each type's own reader (binary XML for "xml").
            resource->AddRef();
            resource->Release();
        }
    }
    manager->RemoveFile(path);
    return 0;
}
