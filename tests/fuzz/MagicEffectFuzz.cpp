// Feeds arbitrary bytes to our particle library's effect file reader and to
// the magic emitter's state loader. The first byte chooses: even, the bytes
// are an effect file, which (when accepted) is run for a few frames, drawn as
// vertex lists and its running state saved and read back exactly; odd, the
// bytes are a saved magic emitter state loaded into a running emitter, which
// must be taken or refused without harm.

#include "core/MemoryStream.h"
#include "core/Singleton.h"
#include "engine/particles/MagicEmitter.h"
#include "platform/particles/EffectFormat.h"
#include "platform/particles/MagicApi.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

std::vector<uint8_t> SavedState(HM_EMITTER emitter) {
    HM_STREAM stream = Magic_StreamOpenMemory(nullptr, 0, MAGIC_STREAM_WRITE);
    Check(Magic_SaveArrayToStream(emitter, stream) == MAGIC_SUCCESS);
    std::vector<uint8_t> bytes(Magic_StreamGetPosition(stream));
    Magic_StreamSetMode(stream, MAGIC_STREAM_READ);
    Magic_StreamSetPosition(stream, 0);
    Check(Magic_StreamRead(stream, bytes.data(), uint32_t(bytes.size())) == MAGIC_SUCCESS);
    Magic_StreamClose(stream);
    return bytes;
}

void RunEffect(std::span<const uint8_t> bytes) {
    HM_FILE file = Magic_OpenFileInMemory(bytes.data(), bytes.size());
    if (!file)
        return;
    sMagicFindData find;
    const std::string name = Magic_FindFirst(file, &find, kMagicFindEmitters);
    HM_EMITTER emitter = Magic_LoadEmitter(file, name);
    Check(emitter != 0);
    Magic_Restart(emitter);
    for (int frame = 0; frame < 4; ++frame)
        Magic_Update(emitter, 50.0);
    sMagicRenderList list;
    sMagicVertexes quad;
    for (Magic_CreateFirstRenderedParticlesList(emitter, &list); list.particlesCount != 0;
         Magic_CreateNextRenderedParticlesList(&list)) {
        int drawn = 0;
        while (Magic_GetNextParticleVertexes(&list, &quad))
            ++drawn;
        Check(drawn == list.particlesCount);
    }
    const std::vector<uint8_t> state = SavedState(emitter);
    HM_EMITTER copy = Magic_DuplicateEmitter(emitter);
    HM_STREAM in = Magic_StreamOpenMemory(state.data(), uint32_t(state.size()), MAGIC_STREAM_READ);
    Check(Magic_LoadArrayFromStream(copy, in) == MAGIC_SUCCESS);
    Magic_StreamClose(in);
    Check(SavedState(copy) == state);
    Magic_UnloadEmitter(copy);
    Magic_UnloadEmitter(emitter);
    Magic_CloseFile(file);
}

// One small effect, registered once, that the state input is loaded into.
void RunState(std::span<const uint8_t> bytes) {
    static cMagicEmitterResource* resource = [] {
        sEffectEmitter e;
        e.name = "fuzz";
        e.textures = {"fuzz.png"};
        sEffectFile file;
        file.emitters = {e};
        const std::vector<uint8_t> data = WriteEffectFile(file);
        auto* r = new cMagicEmitterResource("fuzz", cResourceSource());
        Check(r->LoadBytes(data));
        r->Register();
        r->AddRef();
        return r;
    }();
    (void)resource;
    cMagicEmitter object("fx", nullptr);
    object.GetProperties().SetByName("emitter", "fuzz");
    cMagicEmitterVisual& visual = object.GetMagicVisual();
    visual.Play("fuzz");
    visual.Update(0.05f);
    visual.Update(0.05f);
    cMemoryStream in;
    in.Write(bytes.data(), uint32_t(bytes.size()));
    in.Seek(0, eSeekOrigin::Start);
    visual.LoadState(in);
    visual.Update(0.05f);
    cMemoryStream out;
    visual.SaveState(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { return ::setenv("GAME_LOG_QUIET", "1", 1) == 0; }();
    (void)quiet;
    if (size == 0)
        return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    if (data[0] % 2 == 0)
        RunEffect(bytes);
    else
        RunState(bytes);
    const size_t live = Magic_CountHandles();
    Check(live <= 3);  // the state target's resource: its file and emitter
    return 0;
}
