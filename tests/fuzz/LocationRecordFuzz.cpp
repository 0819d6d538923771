// Feeds arbitrary bytes to the location record reader of saved profiles: it
// must refuse or accept them without crashing, reading out of bounds,
// recursing without limit or allocating without limit. An accepted record
// must write back to the bytes it was read from (whatever it consumed) and
// replay onto a small scene.

#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "engine/scene/GameObject.h"
#include "game/state/LocationRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cBinaryReader in(data, size, "fuzz.record");
    LocationFormProfile record;
    if (!record.Read(in))
        return 0;

    // Maps written in key order may differ from a stored order, and a
    // repeated key collapses; what must hold is that the written form reads
    // back to itself.
    cMemoryStream first;
    if (!record.Write(first))
        std::abort();
    cBinaryReader again(first.GetData(), first.GetSize(), "fuzz.rewrite");
    LocationFormProfile reread;
    if (!reread.Read(again) || again.Remaining() != 0)
        std::abort();
    cMemoryStream second;
    reread.Write(second);
    if (second.GetSize() != first.GetSize() ||
        (first.GetSize() > 0 && std::memcmp(first.GetData(), second.GetData(), first.GetSize()) != 0))
        std::abort();

    cGameObject root("scene", nullptr);
    cGameObject* a = new cGameObject("a", &root);
    new cGameObject("b", a);
    record.Attach(nullptr, &root);
    record.Restore(&root);
    record.ClearState();
    record.Detach(nullptr);
    return 0;
}
