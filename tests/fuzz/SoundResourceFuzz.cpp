// Loads hostile sounds the way the game meets them: as "sound" entries of a
// mounted pack. The first byte's low bit picks a stored entry (the sound
// streams from the pack file in place) or a "Zlib" one (decoded into memory
// first); the rest is the sound file. The loaded sound is played plainly,
// looping and after seeks: it must be refused or played without harm,
// never crash, spin or allocate without limit.

#include "core/File.h"
#include "core/MemoryStream.h"
#include "engine/resources/DataResource.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundResource.h"
#include "tests/fuzz/SoundReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Bytes given as they are, stored under the type "sound"; compressible, so
// the pack writer can also encode them (the game's own sounds are stored).
class cSoundBytes : public cDataResource {
public:
    cSoundBytes(std::string name, cResourceSource source, bool compress)
        : cDataResource(std::move(name), std::move(source)), m_compress(compress) {}
    const char* GetTypeName() const override { return "sound"; }
    bool IsCompressible() const override { return m_compress; }

private:
    bool m_compress;
};

const std::string& PackPath() {
    // Never destroyed: the exit handler below still reads it.
    static const std::string& path = *new std::string([] {
        std::string pattern = (std::filesystem::temp_directory_path() / "sound_pack_fuzz_XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        std::atexit([] { ::unlink(PackPath().c_str()); });
        return pattern;
    }());
    return path;
}

std::shared_ptr<cMemoryStream> MemoryOf(const uint8_t* data, size_t size) {
    auto stream = std::make_shared<cMemoryStream>();
    if (size > 0)
        stream->Write(data, static_cast<uint32_t>(size));
    stream->Seek(0, eSeekOrigin::Start);
    return stream;
}

// Writes a pack of a small entry and the sound to the pack file.
bool WritePack(const uint8_t* data, size_t size, bool compress) {
    cResourceManager* manager = GetResourceManager();
    manager->RemoveFile("sounds");
    cResourceFile* sounds = manager->NewFile("sounds");
    static const uint8_t kLead[] = {'l', 'e', 'a', 'd'};
    sounds->AddResource(
        new cDataResource("lead", cResourceSource(MemoryOf(kLead, sizeof kLead), std::string())));
    sounds->AddResource(
        new cSoundBytes("fuzz", cResourceSource(MemoryOf(data, size), std::string()), compress));
    cFileStream pack(PackPath(), FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
    const bool ok = pack.IsOpen() && sounds->WritePack(pack, PACK_MODE_DEFAULT);
    manager->RemoveFile("sounds");
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    RegisterSoundTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool compress = (data[0] & 1) != 0;
    if (!WritePack(data + 1, size - 1, compress))
        return 0;
    cResourceManager* manager = GetResourceManager();
    manager->AddFile(PackPath());
    if (cSoundResource* sound = FindResource<cSoundResource>("fuzz")) {
        if (cSoundFormatReader* reader = sound->GetReader())
            Exercise(*reader);
        sound->Release();
    }
    manager->RemoveFile(PackPath());
    return 0;
}
