// Feeds arbitrary bytes to the texture animation reader and to the resource
// that loads through it. An accepted file must keep every index inside the
// vertices and every frame inside the indices (what a draw reads); a refused
// one must leave the resource empty. Rescaling any sequence must not trap.

#include "core/MemoryStream.h"
#include "engine/image/TextureAnimationFile.h"
#include "engine/image/TextureAnimationResource.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { return ::setenv("GAME_LOG_QUIET", "1", 1) == 0; }();
    (void)quiet;
    sTextureAnimationData file;
    const bool accepted =
        ReadTextureAnimationFile(std::span<const uint8_t>(data, size), "fuzz.texanim", file);
    if (accepted) {
        for (uint16_t index : file.indices)
            Check(index < file.vertices.size());
        for (const sTextureAnimationFrame& frame : file.frames)
            Check(uint64_t(frame.firstIndex) + frame.indexCount <= file.indices.size());
    } else {
        Check(file.vertices.empty() && file.indices.empty() && file.frames.empty() &&
              file.sequences.empty() && file.textureNames.empty());
    }

    auto stream = std::make_shared<cMemoryStream>();
    stream->Write(data, uint32_t(size));
    stream->Seek(0, eSeekOrigin::Start);
    cTextureAnimationResource resource("fuzz", cResourceSource(stream, ""));
    resource.Load();
    Check(resource.GetFrames().size() == file.frames.size());
    Check(resource.GetSequences().size() == file.sequences.size());
    for (const auto& [name, sequence] : file.sequences) {
        resource.SetSequenceDuration(name, 2.0f);
        resource.SetSequenceDuration(name, 0.0f);
    }
    return 0;
}
